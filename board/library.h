/*
 * The simulated TOLVANIO.dll as a library: the statuses its calls return.
 * The timer unit's model, the TOLVANIO_SIM parser and the exports all
 * speak of these, so they stand here once, apart from any of them; the 14
 * functions themselves are the interface's (device/functions.h).
 */
#ifndef OSTREVAN_BOARD_LIBRARY_H
#define OSTREVAN_BOARD_LIBRARY_H

#include <cstdint>

namespace board {

/* Statuses of the simulated board's calls. 16 is never used, so that a
 * measurement routine's own argument error is told apart from the board's. */
enum Status : std::int32_t {
    kOk = 0,
    kBadHandle = 1,        // unknown or closed handle
    kBadChannel = 2,       // channel other than 0, 1 or 2
    kBadClockCode = 3,     // clock code above 4
    kBadMask = 4,          // channel mask with bits above channel 2
    kBadAddress = 5,       // device address beyond 0xFFFFFF
    kNullPointer = 6,      // a null output pointer
    kBadValue = 7,         // a count, capture value, condition, level or pulse out of range
    kUnplugged = 8,        // the board was unplugged (TOLVANIO_SIM unplug=)
    kInjectedFailure = 9,  // the call was made to fail (TOLVANIO_SIM fail=)
};

}  // namespace board

#endif
