/*
 * The measurement cycle's ranging policy: what it decides from a count.
 * Which longer gate to count again with, which clock the period capture
 * uses, which value the readout shows, the duty ratio, and when a reading
 * is out of range. Pure functions, so they are tested by tables of cases;
 * the cycle applies them in order.
 */
#ifndef OSTREVAN_MEASURE_RANGING_H
#define OSTREVAN_MEASURE_RANGING_H

#include <cstdint>
#include <optional>

#include "device/tolvanio.h"
#include "measure/period.h"

namespace measure {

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

/* Whether a period was measured: neither none (0.0) nor the overflow
 * marker. Only then do the duty ratio and the period's reciprocal mean
 * anything. */
constexpr bool HasPeriod(double periodSeconds) { return periodSeconds > 0.0; }

/*
 * Whether the readout shows the reciprocal of the period rather than the
 * count: below 30 kHz a measured period resolves far finer than a gate
 * count of 50 Hz steps.
 */
constexpr bool ShowsThePeriod(std::int32_t countHz, double periodSeconds) {
    return HasPeriod(periodSeconds) && countHz < 30000;
}

/* The value the readout shows: the period's reciprocal where
 * ShowsThePeriod, otherwise the count itself. */
constexpr double ShownValueHz(std::int32_t countHz, double periodSeconds) {
    if (ShowsThePeriod(countHz, periodSeconds)) return 1.0 / periodSeconds;
    return static_cast<double>(countHz);
}

/* The duty ratio in percent, multiplied first and divided second; not
 * limited to 0 to 100. Meaningful only where HasPeriod(periodSeconds). */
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

}  // namespace measure

#endif
