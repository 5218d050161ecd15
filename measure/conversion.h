/*
 * The counter's arithmetic, apart from the routines that talk to the board:
 * the timer unit's fixed values and the conversion of raw counts into hertz.
 * Pure functions, so they are tested by tables of cases.
 */
#ifndef OSTREVAN_MEASURE_CONVERSION_H
#define OSTREVAN_MEASURE_CONVERSION_H

#include <cstdint>

#include "device/tolvanio.h"

/* The timer unit's internal count clock. */
constexpr std::int32_t kCountClockHz = 25000000;
/* Length of the gate pulse in ticks of channel 1: 2.5 ms x 2^code. */
constexpr std::int32_t kGateTicks = 62500;
/* Hertz per counted cycle at clock code 0: kCountClockHz / kGateTicks. */
constexpr std::int32_t kHzPerCountAtCode0 = kCountClockHz / kGateTicks;
/* The highest clock code the measurement routines accept. */
constexpr ClockCode kHighestInternalClockCode = 3;

/*
 * Frequency in hertz from channel 2's two capture values at the given gate
 * clock code (0 to 3). The cycles counted are the difference modulo 65,536,
 * since the channel is a 16-bit counter that may wrap between the captures;
 * so any gate holding fewer than 65,536 cycles counts right, and the result
 * lies between 0 and 65,535 x 400.
 */
constexpr std::int32_t GateCountToHz(std::int32_t first, std::int32_t second, ClockCode code) {
    const std::uint32_t cycles =
        (static_cast<std::uint32_t>(second) - static_cast<std::uint32_t>(first)) & 0xFFFFu;
    return static_cast<std::int32_t>(cycles * static_cast<std::uint32_t>(kHzPerCountAtCode0)) /
           (std::int32_t{1} << (code & 3u));
}

#endif
