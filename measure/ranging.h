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
#include <limits>
#include <optional>

#include "device/tolvanio.h"
#include "measure/frequency.h"
#include "measure/period.h"

namespace measure {

/* The first count's gate: 5 ms (code 1), short enough to count up to
 * 13 MHz within 16 bits. */
constexpr ClockCode kFirstCountClockCode = 1;

/* A count's step, the hertz one counted cycle stands for, at gate clock
 * code `code` (0 to 3): 400, 200, 100 or 50 Hz. */
constexpr std::int32_t CountStepHz(ClockCode code) {
    return kHzPerCountAtCode0 >> (code & kHighestInternalClockCode);
}

/*
 * Which gates a cycle counts with after its first, 5 ms count. The window's
 * plan, the default everywhere: the longest gate that holds fewer than
 * 65,536 cycles. The 20 ms plan (ostrevan-cli --gate 20): the 20 ms gate
 * at every frequency, its count's 16-bit wrap resolved from the first
 * count (ResolveWrappedRecount), so that a count stands for 50 Hz at
 * 8 MHz as at 1 MHz, not 200.
 */
enum class GatePlan { kWindow, kTwentyMs };

/* The 20 ms gate's clock code. */
constexpr ClockCode kLongestGateClockCode = 3;

/*
 * The longer gate to count again with after the first, 5 ms count. In the
 * window's plan 20 ms (code 3) up to 3 MHz, 10 ms (code 2) up to 6 MHz,
 * where one gate still holds fewer than 65,536 cycles; above that the
 * first count stands. A negative count is taken as the low end. In the
 * 20 ms plan, 20 ms always.
 */
constexpr std::optional<ClockCode> RecountClockCode(std::int32_t firstCountHz,
                                                    GatePlan plan = GatePlan::kWindow) {
    if (plan == GatePlan::kTwentyMs || firstCountHz <= 3000000) return kLongestGateClockCode;
    if (firstCountHz <= 6000000) return ClockCode{2};
    return std::nullopt;
}

/* The hertz one whole 16-bit wrap of a gate count at code `code` stands
 * for: 65,536 counts of CountStepHz(code), 3,276,800 Hz at 20 ms. */
constexpr std::int64_t WrapSpanHz(ClockCode code) {
    return std::int64_t{65536} * CountStepHz(code);
}

/*
 * A recount at code `code` whose gate may have held 65,536 cycles or more,
 * read modulo a wrap (GateCountToHz), resolved by the first, 5 ms count:
 * the whole number of wraps that brings it nearest the first count. It is
 * right while the first count lies within half a wrap (1,638,400 Hz at
 * 20 ms) of the truth, far beyond what a 5 ms count of 200 Hz steps misses
 * by; a recount it leaves further from the first count than the two
 * resolve is a contradiction RecountContradicts marks. Formed in 64 bits
 * and held within what a reading's int32 holds, so that no pair of
 * counts a library may deliver overflows it.
 */
constexpr std::int32_t ResolveWrappedRecount(std::int32_t firstHz, std::int32_t wrappedHz,
                                             ClockCode code) {
    const std::int64_t span = WrapSpanHz(code);
    const std::int64_t apart = std::int64_t{firstHz} - wrappedHz;
    // The nearest whole number of wraps, halves away from zero.
    const std::int64_t wraps = (apart >= 0 ? apart + span / 2 : apart - span / 2) / span;
    const std::int64_t resolved = wrappedHz + wraps * span;
    if (resolved < 0) return 0;
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    if (resolved > kMost) return kMost;
    return static_cast<std::int32_t>(resolved);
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

/* One tick of channel 0's clock at code `code` (0 to 3): 2^code / 25 MHz. */
constexpr double PeriodTickSeconds(ClockCode code) {
    return static_cast<double>(std::int32_t{1} << (code & kHighestInternalClockCode)) /
           static_cast<double>(kCountClockHz);
}

/*
 * The step of a period's reciprocal `hz` captured at clock code `code`:
 * about the change one tick of the clock makes in it, hz^2 x tick.
 */
constexpr double PeriodStepHz(double hz, ClockCode code) {
    return hz * hz * PeriodTickSeconds(code);
}

/*
 * Whether two measurements of one reading contradict each other. The cycle
 * takes its counts and its period within a few tens of milliseconds of one
 * signal, so each agrees with the other within what the two resolve. One
 * that does not was made wrong (a program held up just after a poll, a
 * faulty library: a recount that wrapped after a short first count, a
 * period of one signal beside a count of another) or of a signal that
 * changed between them (a sweep). Either way the reading is no value of
 * the signal to give as measured.
 *
 * The recount against the first count, both taken: within two of the first
 * count's steps (2 x 200 Hz), since each may be off by one of its own.
 */
constexpr bool RecountContradicts(std::int32_t firstHz, std::int32_t recountHz) {
    const std::int64_t apart = std::int64_t{recountHz} - firstHz;
    return (apart < 0 ? -apart : apart) > 2 * std::int64_t{CountStepHz(kFirstCountClockCode)};
}

/*
 * A measured period, captured at clock code `periodCode`, against the
 * count that chose its clock, taken with the gate of `countCode`: the
 * frequencies of periods two ticks longer and two ticks shorter bound what
 * the period says (a period of two ticks or less has no upper bound), and
 * the count must lie within them or within two of its steps of them. No
 * measured period (none, or the overflow marker) contradicts nothing.
 */
constexpr bool PeriodContradicts(std::int32_t countHz, ClockCode countCode, double periodSeconds,
                                 ClockCode periodCode) {
    if (!HasPeriod(periodSeconds)) return false;
    const double twoTicks = 2.0 * PeriodTickSeconds(periodCode);
    const double slack = 2.0 * CountStepHz(countCode);
    const double count = static_cast<double>(countHz);
    if (count + slack < 1.0 / (periodSeconds + twoTicks)) return true;
    return periodSeconds > twoTicks && count - slack > 1.0 / (periodSeconds - twoTicks);
}

/* The highest count shown in range. */
constexpr std::int32_t kHighestInRangeHz = 8333333;

/*
 * Whether the reading lies outside the measuring range of 47 Hz to
 * 8.333 MHz, or cannot be trusted to lie within it: the capture overflowed,
 * the count is above 8,333,333 Hz, no count could be taken at all (so that
 * its 0 Hz is no reading), or its measurements contradict each other
 * (above).
 */
constexpr bool IsOutOfRange(double periodSeconds, std::int32_t countHz, bool anyCountTaken,
                            bool contradictory) {
    return periodSeconds == kOverflowPeriod || countHz > kHighestInRangeHz || !anyCountTaken ||
           contradictory;
}

}  // namespace measure

#endif
