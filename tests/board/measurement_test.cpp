/*
 * The measurement routines and the measurement cycle against the simulated
 * board on the real clock, on Windows through TOLVANIO.dll itself: the
 * worked readings of the counter, each within the quantisation a real
 * counter shows (one count of the gate, one tick of the period), and the
 * readings a failing or unplugged board leaves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "measure/cycle.h"
#include "measure/frequency.h"
#include "measure/period.h"
#include "platform/kernel.h"
#include "tests/board/board_session.h"

namespace {

using boardtest::Session;

void ExpectWithin(std::int32_t value, std::int32_t expected, std::int32_t bound) {
    EXPECT_LE(std::abs(value - expected), bound) << value << " vs " << expected;
}

// A value and how far a reading may stand from it; a tolerance of 0 asks
// for the value itself, to the last bits of a double.
struct Near {
    double value;
    double tolerance;
};

void ExpectNear(double value, const Near& expected, const char* what) {
    if (expected.tolerance == 0.0)
        EXPECT_DOUBLE_EQ(value, expected.value) << what;
    else
        EXPECT_NEAR(value, expected.value, expected.tolerance) << what;
}

constexpr double kUnchecked = std::numeric_limits<double>::quiet_NaN();

// What one cycle on the real clock may read: the count within its
// quantisation (a whole number of counts of `hzStep` from `hzLow` to
// `hzHigh`), the period and the high time within a tick of their clock,
// and the texts exactly. A null `shown` stands for the count itself shown
// ("%9.1f" of a whole number, split 1 + 3 + 5); a NaN high time is not
// looked at. Where the period may be one of two whole numbers of ticks,
// `periodTick` asks for a whole number of that tick besides the tolerance.
struct Expected {
    std::int32_t hzLow;
    std::int32_t hzHigh;
    std::int32_t hzStep;
    Near period;
    Near high;
    const char* shown;  // the MHz, kHz and Hz fields together, 9 characters
    const char* duty;
    bool outOfRange;
    double periodTick = 0.0;
};

void ExpectReading(const measure::Reading& r, const Expected& e) {
    EXPECT_GE(r.frequencyHz, e.hzLow);
    EXPECT_LE(r.frequencyHz, e.hzHigh);
    EXPECT_EQ((r.frequencyHz - e.hzLow) % e.hzStep, 0) << r.frequencyHz;
    ExpectNear(r.periodSeconds, e.period, "period");
    if (e.periodTick > 0.0) {
        const double ticks = r.periodSeconds / e.periodTick;
        EXPECT_LT(std::fabs(ticks - std::round(ticks)), 1e-6) << ticks << " ticks";
    }
    if (!std::isnan(e.high.value)) ExpectNear(r.highTimeSeconds, e.high, "high time");
    std::string shown = e.shown != nullptr ? e.shown : "";
    if (e.shown == nullptr) {
        char count[32];
        std::snprintf(count, sizeof count, "%9.1f", static_cast<double>(r.frequencyHz));
        shown = count;
    }
    ASSERT_EQ(shown.size(), 9u) << shown;
    EXPECT_EQ(r.megaText, shown.substr(0, 1));
    EXPECT_EQ(r.kiloText, shown.substr(1, 3));
    EXPECT_EQ(r.unitsText, shown.substr(4, 5));
    EXPECT_EQ(r.dutyText, e.duty);
    EXPECT_EQ(r.outOfRange, e.outOfRange);
}

// One tick of the period's clock at codes 0 and 3.
constexpr double kTick0 = 40e-9;
constexpr double kTick3 = 320e-9;

// A setting of the board and what one cycle on it reads.
struct BoardCase {
    const char* what;
    const char* sim;
    Expected expected;
};

// A failing case names itself, not its bytes.
void PrintTo(const BoardCase& c, std::ostream* out) { *out << c.what << " (" << c.sim << ")"; }

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& p) {
    return p.param.what;
}

void ExpectOneCycle(const std::string& sim, const Expected& expected) {
    Session board(sim);
    ASSERT_NE(board.handle(), 0);
    ExpectReading(measure::RunMeasurementCycle(board.handle()), expected);
}

class WorkedReadings : public ::testing::TestWithParam<BoardCase> {};

TEST_P(WorkedReadings, OneCycle) { ExpectOneCycle(GetParam().sim, GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkedReadings,
    ::testing::Values(
        BoardCase{
            "no_input", "freq=0", {0, 0, 1, {-1.0, 0}, {0.00000032, 0}, "      0.0", "", true}},
        // The count is within one 50 Hz count of the 20 ms gate, but the
        // period is exactly 25,000 ticks whatever the phase, so the shown
        // reciprocal is exact.
        BoardCase{"1kHz_50pct",
                  "freq=1000,duty=50",
                  {950, 1050, 50, {0.001, 0}, {0.0005, 0}, "   1000.0", " 50.0", false}},
        // 1.2 cycles in the 20 ms gate count as one or two; the period of
        // 52,083.3 ticks at code 3 as 52,083 or 52,084, either of which
        // shows 60.0 and a duty of 25.0.
        BoardCase{"60Hz_25pct",
                  "freq=60,duty=25",
                  {50,
                   100,
                   50,
                   {52083.5 * kTick3, 0.5 * kTick3 + 1e-12},
                   {1.0 / 240.0, kTick3},
                   "     60.0",
                   " 25.0",
                   false,
                   kTick3}},
        BoardCase{"100kHz_30pct",
                  "freq=100000,duty=30",
                  {99950, 100050, 50, {0.00001, 0}, {0.000003, 0}, nullptr, " 30.0", false}},
        BoardCase{"4MHz",
                  "freq=4000000",
                  {3999900, 4000100, 50, {0.0, 0}, {kUnchecked, 0}, nullptr, "", false}},
        BoardCase{"9MHz",
                  "freq=9000000",
                  {8999800, 9000200, 50, {0.0, 0}, {kUnchecked, 0}, nullptr, "", true}},
        // 8,333,333 Hz is 41,666.7 cycles of the 5 ms gate: a count of
        // 8,333,200 (in range) or 8,333,400 (out of it), so a signal at the
        // top alternates; this one sits clearly below it.
        BoardCase{"top_of_the_range",
                  "freq=8333000",
                  {8332800, 8333200, 200, {0.0, 0}, {kUnchecked, 0}, nullptr, "", false}},
        // Ten million needs eight digits before the point: the MHz field
        // shows the first and the second is shown nowhere.
        BoardCase{"10MHz_loses_a_digit",
                  "freq=10000000",
                  {10000000, 10000000, 1, {0.0, 0}, {kUnchecked, 0}, "1000000.0", "", true}},
        // 0.8 cycles in the 20 ms gate: a count of 50, or 0 when the gate
        // falls between two edges; 78,125 ticks overflow the capture.
        BoardCase{"40Hz", "freq=40", {0, 50, 50, {-1.0, 0}, {kUnchecked, 0}, nullptr, "", true}},
        // The bottom of the range: a period of exactly 65,536 ticks at code
        // 3 fills the 16-bit capture to its last value and still reads; one
        // tick more (and a hair, so that no phase of the wave fits a period
        // in fewer) overflows it.
        BoardCase{"lowest_65536_ticks",
                  "freq=47.6837158203125,duty=50",
                  {0,
                   50,
                   50,
                   {65536 * kTick3, 0},
                   {32768 * kTick3, kTick3},
                   "     47.7",
                   " 50.0",
                   false}},
        BoardCase{"first_below_65537_ticks",
                  "freq=47.682988,duty=50",
                  {0, 50, 50, {-1.0, 0}, {kUnchecked, 0}, nullptr, "", true}},
        // High phases shorter than a tick of the period's clock: the capture
        // holds none of it, as a real capture unit does, so the duty reads
        // one tick of the period and the period stays exact.
        BoardCase{"250kHz_high_half_a_tick",
                  "freq=250000,duty=0.5,seed=3",
                  {249950, 250050, 50, {0.000004, 0}, {kTick0, 0}, nullptr, "  1.0", false}},
        BoardCase{"1kHz_high_under_a_tick",
                  "freq=1000,duty=0.003,seed=3",
                  {950, 1050, 50, {0.001, 0}, {kTick0, 0}, "   1000.0", "  0.0", false}},
        // Too short for the real clock's doubles to tell its edges apart.
        BoardCase{"1kHz_duty_1e_13",
                  "freq=1000,duty=0.0000000000001,seed=3",
                  {950, 1050, 50, {0.001, 0}, {kTick0, 0}, "   1000.0", "  0.0", false}},
        // Nothing at channel 0: no period, so the count stands, out of range
        // since the capture overflowed.
        BoardCase{"channel_0_unwired",
                  "freq=1000,unwired=0",
                  {950, 1050, 50, {-1.0, 0}, {kUnchecked, 0}, nullptr, "", true}},
        // Nothing counted on channel 2, or no gate to capture its count: a
        // count of 0, then the period at code 3 (3,125 ticks) shown, which
        // that count contradicts.
        BoardCase{"channel_2_unwired",
                  "freq=1000,duty=50,unwired=2",
                  {0, 0, 1, {0.001, 1e-12}, {0.0005, kTick3}, "   1000.0", " 50.0", true}},
        BoardCase{"gate_unwired",
                  "freq=1000,duty=50,unwired=gate",
                  {0, 0, 1, {0.001, 1e-12}, {0.0005, kTick3}, "   1000.0", " 50.0", true}},
        // Below 100 Hz a count of 0 is within two of its steps of the period,
        // so the reading stands, as right as with the count.
        BoardCase{"60Hz_25pct_channel_2_unwired",
                  "freq=60,duty=25,unwired=2",
                  {0,
                   0,
                   1,
                   {52083.5 * kTick3, 0.5 * kTick3 + 1e-12},
                   {1.0 / 240.0, kTick3},
                   "     60.0",
                   " 25.0",
                   false,
                   kTick3}}),
    CaseName<BoardCase>);

// At exactly 8,333,333 Hz the 5 ms gate holds 41,666 or 41,667 cycles as
// its start falls on the signal, so the readings alternate between
// 8,333,200 Hz in range and 8,333,400 Hz out of it; both come within a few
// dozen cycles.
TEST(WorkedReadings, TheTopOfTheRangeAlternates) {
    Session board("freq=8333333");
    ASSERT_NE(board.handle(), 0);
    int inRange = 0;
    int outOfRange = 0;
    for (int i = 0; i < 60 && (inRange == 0 || outOfRange == 0); ++i) {
        const measure::Reading r = measure::RunMeasurementCycle(board.handle());
        if (r.frequencyHz == 8333200 && !r.outOfRange) {
            ++inRange;
        } else {
            EXPECT_EQ(r.frequencyHz, 8333400);
            EXPECT_TRUE(r.outOfRange);
            ++outOfRange;
        }
    }
    EXPECT_GT(inRange, 0);
    EXPECT_GT(outOfRange, 0);
}

// Above 13.1 MHz the 16-bit count wraps: 13.2 MHz counts 66,000 cycles in
// the 5 ms gate and 264,000 in the 20 ms one, both 92,800 Hz once wrapped.
// The capture of a signal far faster than its clock then takes a period of
// a tick or two, which contradicts the count: the reading is marked. Where
// the wrapped count is above 250 kHz no period is taken, and nothing can
// tell it from a reading (20 MHz reads 6,892,800 Hz in range).
TEST(WorkedReadings, AboveTheCountersReachTheWrappedCountIsMarkedWhereAPeriodIsTaken) {
    {
        Session board("freq=13200000");
        ASSERT_NE(board.handle(), 0);
        const measure::Reading r = measure::RunMeasurementCycle(board.handle());
        ExpectWithin(r.frequencyHz, 92800, 50);
        EXPECT_TRUE(r.outOfRange);
        EXPECT_FALSE(r.dutyText.empty());
    }
    Session board("freq=20000000");
    ASSERT_NE(board.handle(), 0);
    const measure::Reading r = measure::RunMeasurementCycle(board.handle());
    ExpectWithin(r.frequencyHz, 6892800, 200);
    EXPECT_FALSE(r.outOfRange);
}

TEST(Routines, GateCountWithinOneCountAtEveryClockCode) {
    Session board("freq=123456");
    ASSERT_NE(board.handle(), 0);
    for (ClockCode code = 0; code <= 3; ++code) {
        std::int32_t hz = -1;
        ASSERT_EQ(measure::MeasureFrequency(board.handle(), &hz, code), 0);
        const std::int32_t perCount = 400 >> code;
        ExpectWithin(hz, 123456, perCount);
        EXPECT_EQ(hz % perCount, 0) << hz;
    }
}

// A period capture at one clock code: the period, or -1 when it overflows
// the capture, and the high time where it is looked at (the capture is
// then asked for it; else it is given no place for it).
struct PeriodCase {
    const char* what;
    const char* sim;
    ClockCode code;
    Near period;
    Near high;
};

void PrintTo(const PeriodCase& c, std::ostream* out) { *out << c.what << " (" << c.sim << ")"; }

class PeriodCaptures : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodCaptures, OneCapture) {
    const PeriodCase& c = GetParam();
    Session board(c.sim);
    ASSERT_NE(board.handle(), 0);
    double period = 0.0;
    double high = 0.0;
    const bool withHigh = !std::isnan(c.high.value);
    ASSERT_EQ(measure::MeasurePeriod(board.handle(), &period, withHigh ? &high : nullptr, c.code),
              0);
    if (c.period.value < 0.0)
        EXPECT_EQ(period, c.period.value);  // the overflow's mark, exactly
    else
        ExpectNear(period, c.period, "period");
    if (withHigh) ExpectNear(high, c.high, "high time");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodCaptures,
    ::testing::Values(
        PeriodCase{"1kHz_code0", "freq=1000,duty=20", 0, {0.001, 0}, {0.0002, 0}},
        // A slower clock holds the same period in fewer, longer ticks.
        PeriodCase{"1kHz_code2", "freq=1000,duty=20", 2, {0.001, 0}, {kUnchecked, 0}},
        PeriodCase{"40Hz_overflows_below_the_range", "freq=40", 3, {-1.0, 0}, {kUnchecked, 0}},
        // 300 Hz is 83,333 ticks at code 0, 41,667 at code 1.
        PeriodCase{"300Hz_code0_overflows", "freq=300", 0, {-1.0, 0}, {kUnchecked, 0}},
        PeriodCase{"300Hz_code1", "freq=300", 1, {1.0 / 300.0, 80e-9}, {kUnchecked, 0}}),
    CaseName<PeriodCase>);

// What the cycle shows when the board fails, with the routines' mends, on
// 1 kHz at 50 % (a count of about 1000 Hz, a period of exactly 1 ms): a
// cycle whose two counts both failed is out of range; a failed capture
// leaves no period.
constexpr Expected kNothingMeasured = {0, 0, 1, {0.0, 0}, {kUnchecked, 0}, "      0.0", "", true};
// With both counts failed the period is taken at code 3, whose tick the
// high time may be off by.
constexpr Expected kCountsFailed = {0,           0,       1,   {0.001, 0}, {0.0005, kTick3},
                                    "   1000.0", " 50.0", true};
constexpr Expected kCaptureFailed = {950, 1050, 50, {0.0, 0}, {kUnchecked, 0}, nullptr, "", false};
constexpr Expected kGood = {950, 1050, 50, {0.001, 0}, {0.0005, 0}, "   1000.0", " 50.0", false};

class FailingBoard : public ::testing::TestWithParam<BoardCase> {};

TEST_P(FailingBoard, ShowsWhatTheRoutinesLeft) {
    ExpectOneCycle(std::string("freq=1000,duty=50,") + GetParam().sim, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingBoard,
    ::testing::Values(BoardCase{"unplugged_at_once", "unplug=0", kNothingMeasured},
                      // Calls both routines make: everything fails.
                      BoardCase{"TimerStop", "fail=TimerStop", kNothingMeasured},
                      BoardCase{"TimerStartA", "fail=TimerStartA", kNothingMeasured},
                      BoardCase{"TimerSetClk", "fail=TimerSetClk", kNothingMeasured},
                      BoardCase{"TimerSetCapture", "fail=TimerSetCapture", kNothingMeasured},
                      BoardCase{"TimerSetCaptureCnt", "fail=TimerSetCaptureCnt", kNothingMeasured},
                      BoardCase{"TimerReadCaptureCnt", "fail=TimerReadCaptureCnt",
                                kNothingMeasured},
                      // Calls of the gate count alone: the capture still measures.
                      BoardCase{"TimerSetLevel", "fail=TimerSetLevel", kCountsFailed},
                      BoardCase{"TimerSetCnt", "fail=TimerSetCnt", kCountsFailed},
                      BoardCase{"TimerSetSinglePulse", "fail=TimerSetSinglePulse", kCountsFailed},
                      // Calls of the capture alone, including only its last status read.
                      BoardCase{"PortRead8", "fail=PortRead8", kCaptureFailed},
                      BoardCase{"PortWrite8", "fail=PortWrite8", kCaptureFailed},
                      BoardCase{"PortRead8_final", "fail=PortRead8@2", kCaptureFailed},
                      // A failed first count is made good by the re-count.
                      BoardCase{"first_count_stop", "fail=Tolvan_TimerStop@1", kGood},
                      BoardCase{"first_count_read", "fail=TimerReadCaptureCnt@3", kGood},
                      // The counter does not look at the status of Tolvan_Initialize.
                      BoardCase{"Initialize", "fail=Initialize", kGood}),
    CaseName<BoardCase>);

TEST(UnpluggedBoard, MeasuresUntilUnpluggedThenNothing) {
    Session board("freq=1000,unplug=0.3");
    ASSERT_NE(board.handle(), 0);
    const std::uint32_t opened = GetTickCount();
    const measure::Reading before = measure::RunMeasurementCycle(board.handle());
    EXPECT_DOUBLE_EQ(before.periodSeconds, 0.001);
    EXPECT_FALSE(before.outOfRange);
    while (static_cast<std::uint32_t>(GetTickCount() - opened) < 350) Sleep(10);
    ExpectReading(measure::RunMeasurementCycle(board.handle()), kNothingMeasured);
    EXPECT_EQ(Tolvan_TimerStop(board.handle(), 1, -1, 0, 1), 8);
}

}  // namespace
