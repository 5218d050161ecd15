/*
 * The counter's arithmetic, apart from the routines that talk to the board:
 * the timer unit's fixed values, the conversion of raw counts into hertz and
 * seconds, and the choices the measurement cycle makes from a count (which
 * gate to count again with, which clock the period capture uses, what value
 * the readout shows and when it is out of range). Pure functions, so they
 * are tested by tables of cases.
 */
#ifndef OSTREVAN_MEASURE_CONVERSION_H
#define OSTREVAN_MEASURE_CONVERSION_H

#include <cstdint>
#include <optional>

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

/* Device address of the byte that carries channel 0's overflow flag. */
constexpr std::uint32_t kOverflowStatusAddress = 0xFFFF66;
/* Bit 0 of that byte: set by the board when channel 0 overflowed. */
constexpr std::uint8_t kOverflowFlagBit = 0x01;
/* The period reported when channel 0 overflowed during a capture. */
constexpr double kOverflowPeriod = -1.0;

/*
 * Seconds from a capture value of channel 0 at clock code `code` (0 to 3):
 * the value plus one is the number of count-clock ticks, and a tick lasts
 * 2^code / 25 MHz. The sum is taken in 64 bits, so no value a library may
 * deliver overflows it.
 */
constexpr double CaptureToSeconds(std::int32_t capture, ClockCode code) {
    const std::int32_t rate = kCountClockHz / (std::int32_t{1} << (code & 3u));
    return static_cast<double>(std::int64_t{capture} + 1) / static_cast<double>(rate);
}

/*
 * The longer gate to count again with after the first, 5 ms count: 20 ms
 * (code 3) up to 3 MHz, 10 ms (code 2) up to 6 MHz, where one gate still
 * holds fewer than 65,536 cycles; above that the first count stands. A
 * negative count is taken as the low end.
 */
constexpr std::optional<ClockCode> RecountClockCode(std::int32_t firstCountHz) {
    if (firstCountHz <= 3000000) return ClockCode{3};
    if (firstCountHz <= 6000000) return ClockCode{2};
    return std::nullopt;
}

/*
 * Channel 0's clock for the period capture: the fastest clock whose 16-bit
 * counter still holds one period of the counted frequency. Nothing above
 * 250 kHz, where a period is too few ticks to be worth taking.
 */
constexpr std::optional<ClockCode> PeriodClockCode(std::int32_t countHz) {
    if (countHz > 400 && countHz <= 250000) return ClockCode{0};
    if (countHz > 200 && countHz <= 400) return ClockCode{1};
    if (countHz > 100 && countHz <= 200) return ClockCode{2};
    if (countHz <= 100) return ClockCode{3};
    return std::nullopt;
}

/*
 * The value the readout shows: below 30 kHz the reciprocal of a measured
 * period resolves far finer than a gate count of 50 Hz steps; otherwise, or
 * with no period (0.0, or the overflow marker), the count itself.
 */
constexpr double ShownValueHz(std::int32_t countHz, double periodSeconds) {
    if (periodSeconds > 0.0 && countHz < 30000) return 1.0 / periodSeconds;
    return static_cast<double>(countHz);
}

/* The duty ratio in percent, multiplied first and divided second; not
 * limited to 0 to 100. Meaningful only for a period above 0.0. */
constexpr double DutyPercent(double highTimeSeconds, double periodSeconds) {
    return (highTimeSeconds * 100.0) / periodSeconds;
}

/*
 * Whether the reading lies outside the measuring range of 47 Hz to
 * 8.333 MHz: the capture overflowed, the count is above 8,333,333 Hz, or no
 * count could be taken at all, so that its 0 Hz is no reading.
 */
constexpr bool IsOutOfRange(double periodSeconds, std::int32_t countHz, bool anyCountTaken) {
    return periodSeconds == kOverflowPeriod || countHz > 8333333 || !anyCountTaken;
}

#endif
