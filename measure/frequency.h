/*
 * The gate-time frequency count: channel 1 makes a gate of 2.5 ms x 2^code,
 * channel 2 counts the input's cycles within it, and the difference of
 * channel 2's two captures gives the frequency in whole hertz.
 */
#ifndef OSTREVAN_MEASURE_FREQUENCY_H
#define OSTREVAN_MEASURE_FREQUENCY_H

#include <cstdint>

#include "device/tolvanio.h"
#include "measure/timer_wiring.h"

namespace measure {

/*
 * Counts the input for one gate at clock code `code` (0 to 3) and stores
 * the frequency in hertz in *frequencyHz. Returns 0 on success,
 * kErrorBadArgument for a null output or a code above 3 (no device call),
 * or the first failing library call's status unchanged. *frequencyHz is
 * written only on success. Blocks for up to 50 ms waiting for the gate,
 * and where the wait ends by that limit reads the capture once more, so
 * that the count is of a gate that has closed.
 */
DeviceStatus MeasureFrequency(DeviceHandle handle, std::int32_t* frequencyHz, ClockCode code);

/* Hertz per counted cycle at clock code 0: kCountClockHz / kGateTicks. */
constexpr std::int32_t kHzPerCountAtCode0 = kCountClockHz / kGateTicks;

/*
 * Frequency in hertz from channel 2's two capture values at the given gate
 * clock code (0 to 3). The cycles counted are the difference modulo 65,536,
 * since the channel is a 16-bit counter that may wrap between the captures;
 * so any gate holding fewer than 65,536 cycles counts right, and the result
 * lies between 0 and 65,535 x 400. The difference is formed in unsigned
 * 32 bits, so no pair of values a library may deliver overflows it.
 */
constexpr std::int32_t GateCountToHz(std::int32_t first, std::int32_t second, ClockCode code) {
    const std::uint32_t cycles =
        (static_cast<std::uint32_t>(second) - static_cast<std::uint32_t>(first)) & 0xFFFFu;
    return static_cast<std::int32_t>(cycles * static_cast<std::uint32_t>(kHzPerCountAtCode0)) /
           (std::int32_t{1} << (code & kHighestInternalClockCode));
}

}  // namespace measure

#endif
