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
#include <functional>
#include <string>

#include "measure/cycle.h"
#include "measure/frequency.h"
#include "measure/period.h"
#include "platform/kernel.h"
#include "tests/board/board_session.h"

namespace {

using boardtest::Session;

// The texts the window shows for a reading that shows its count: "%9.1f" of
// a whole number, which no rounding question touches, split 1 + 3 + 5.
void ExpectCountShown(const Reading& r) {
    char t[32];
    std::snprintf(t, sizeof t, "%9.1f", static_cast<double>(r.frequencyHz));
    const std::string text = t;
    ASSERT_EQ(text.size(), 9u) << text;
    EXPECT_EQ(r.megaText, text.substr(0, 1));
    EXPECT_EQ(r.kiloText, text.substr(1, 3));
    EXPECT_EQ(r.unitsText, text.substr(4, 5));
}

void ExpectWithin(std::int32_t value, std::int32_t expected, std::int32_t bound) {
    EXPECT_LE(std::abs(value - expected), bound) << value << " vs " << expected;
}

struct WorkedReading {
    const char* what;
    const char* sim;
    std::function<void(const Reading&)> check;
};

class WorkedReadings : public ::testing::TestWithParam<WorkedReading> {};

TEST_P(WorkedReadings, OneCycle) {
    Session board(GetParam().sim);
    ASSERT_NE(board.handle(), 0);
    GetParam().check(RunMeasurementCycle(board.handle()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkedReadings,
    ::testing::Values(WorkedReading{"no_input", "freq=0",
                                    [](const Reading& r) {
                                        EXPECT_EQ(r.frequencyHz, 0);
                                        EXPECT_EQ(r.periodSeconds, -1.0);
                                        EXPECT_DOUBLE_EQ(r.highTimeSeconds, 0.00000032);
                                        EXPECT_EQ(r.megaText, " ");
                                        EXPECT_EQ(r.kiloText, "   ");
                                        EXPECT_EQ(r.unitsText, "  0.0");
                                        EXPECT_EQ(r.dutyText, "");
                                        EXPECT_TRUE(r.outOfRange);
                                    }},
                      // The count is within one 50 Hz count of the 20 ms gate, but the
                      // period is exactly 25,000 ticks whatever the phase, so the shown
                      // reciprocal is exact.
                      WorkedReading{"1kHz_50pct", "freq=1000,duty=50",
                                    [](const Reading& r) {
                                        ExpectWithin(r.frequencyHz, 1000, 50);
                                        EXPECT_DOUBLE_EQ(r.periodSeconds, 0.001);
                                        EXPECT_DOUBLE_EQ(r.highTimeSeconds, 0.0005);
                                        EXPECT_EQ(r.megaText, " ");
                                        EXPECT_EQ(r.kiloText, "  1");
                                        EXPECT_EQ(r.unitsText, "000.0");
                                        EXPECT_EQ(r.dutyText, " 50.0");
                                        EXPECT_FALSE(r.outOfRange);
                                    }},
                      // 1.2 cycles in the 20 ms gate count as one or two; the period of
                      // 52,083.3 ticks at code 3 as 52,083 or 52,084, either of which
                      // shows 60.0 and a duty of 25.0.
                      WorkedReading{"60Hz_25pct", "freq=60,duty=25",
                                    [](const Reading& r) {
                                        EXPECT_TRUE(r.frequencyHz == 50 || r.frequencyHz == 100)
                                            << r.frequencyHz;
                                        const double ticks = r.periodSeconds * 3125000.0;
                                        EXPECT_TRUE(std::fabs(ticks - 52083.0) < 1e-6 ||
                                                    std::fabs(ticks - 52084.0) < 1e-6)
                                            << ticks;
                                        EXPECT_EQ(r.megaText, " ");
                                        EXPECT_EQ(r.kiloText, "   ");
                                        EXPECT_EQ(r.unitsText, " 60.0");
                                        EXPECT_EQ(r.dutyText, " 25.0");
                                        EXPECT_FALSE(r.outOfRange);
                                    }},
                      WorkedReading{"100kHz_30pct", "freq=100000,duty=30",
                                    [](const Reading& r) {
                                        ExpectWithin(r.frequencyHz, 100000, 50);
                                        EXPECT_DOUBLE_EQ(r.periodSeconds, 0.00001);
                                        EXPECT_DOUBLE_EQ(r.highTimeSeconds, 0.000003);
                                        ExpectCountShown(r);
                                        EXPECT_EQ(r.dutyText, " 30.0");
                                        EXPECT_FALSE(r.outOfRange);
                                    }},
                      WorkedReading{"4MHz", "freq=4000000",
                                    [](const Reading& r) {
                                        ExpectWithin(r.frequencyHz, 4000000, 100);
                                        EXPECT_EQ(r.periodSeconds, 0.0);
                                        ExpectCountShown(r);
                                        EXPECT_EQ(r.dutyText, "");
                                        EXPECT_FALSE(r.outOfRange);
                                    }},
                      WorkedReading{"9MHz", "freq=9000000",
                                    [](const Reading& r) {
                                        ExpectWithin(r.frequencyHz, 9000000, 200);
                                        EXPECT_EQ(r.periodSeconds, 0.0);
                                        ExpectCountShown(r);
                                        EXPECT_EQ(r.dutyText, "");
                                        EXPECT_TRUE(r.outOfRange);
                                    }},
                      // 0.8 cycles in the 20 ms gate: a count of 50, or 0 when the gate
                      // falls between two edges; 78,125 ticks overflow the capture.
                      WorkedReading{"40Hz", "freq=40",
                                    [](const Reading& r) {
                                        EXPECT_TRUE(r.frequencyHz == 0 || r.frequencyHz == 50)
                                            << r.frequencyHz;
                                        EXPECT_EQ(r.periodSeconds, -1.0);
                                        ExpectCountShown(r);
                                        EXPECT_EQ(r.dutyText, "");
                                        EXPECT_TRUE(r.outOfRange);
                                    }}),
    [](const ::testing::TestParamInfo<WorkedReading>& p) { return p.param.what; });

TEST(Routines, GateCountWithinOneCountAtEveryClockCode) {
    Session board("freq=123456");
    ASSERT_NE(board.handle(), 0);
    for (ClockCode code = 0; code <= 3; ++code) {
        std::int32_t hz = -1;
        ASSERT_EQ(MeasureFrequency(board.handle(), &hz, code), 0);
        const std::int32_t perCount = 400 >> code;
        ExpectWithin(hz, 123456, perCount);
        EXPECT_EQ(hz % perCount, 0) << hz;
    }
}

TEST(Routines, PeriodCaptureAtOneKilohertz) {
    Session board("freq=1000,duty=20");
    ASSERT_NE(board.handle(), 0);
    double period = 0.0;
    double high = 0.0;
    ASSERT_EQ(MeasurePeriod(board.handle(), &period, &high, 0), 0);
    EXPECT_DOUBLE_EQ(period, 0.001);
    EXPECT_DOUBLE_EQ(high, 0.0002);
    // A slower clock holds the same period in fewer, longer ticks.
    ASSERT_EQ(MeasurePeriod(board.handle(), &period, &high, 2), 0);
    EXPECT_DOUBLE_EQ(period, 0.001);
}

TEST(Routines, PeriodCaptureOverflowsBelowTheRange) {
    Session board("freq=40");
    ASSERT_NE(board.handle(), 0);
    double period = 0.0;
    ASSERT_EQ(MeasurePeriod(board.handle(), &period, nullptr, 3), 0);
    EXPECT_EQ(period, -1.0);
}

TEST(Routines, PeriodTooLongForTheClockOverflows) {
    // 300 Hz is 83,333 ticks at code 0, 41,667 at code 1.
    Session board("freq=300");
    ASSERT_NE(board.handle(), 0);
    double period = 0.0;
    ASSERT_EQ(MeasurePeriod(board.handle(), &period, nullptr, 0), 0);
    EXPECT_EQ(period, -1.0);
    ASSERT_EQ(MeasurePeriod(board.handle(), &period, nullptr, 1), 0);
    EXPECT_NEAR(period, 1.0 / 300.0, 80e-9);
}

// What the cycle shows when the board fails, with the routines' mends: a
// cycle whose two counts both failed is out of range; a failed capture
// leaves no period.
enum class Expect { kEveryCallFailed, kCountsFailed, kCaptureFailed, kGood };

struct FailureCase {
    const char* what;
    const char* sim;
    Expect expect;
};

class FailingBoard : public ::testing::TestWithParam<FailureCase> {};

void ExpectNothingMeasured(const Reading& r) {
    EXPECT_EQ(r.frequencyHz, 0);
    EXPECT_EQ(r.periodSeconds, 0.0);
    EXPECT_EQ(r.megaText, " ");
    EXPECT_EQ(r.kiloText, "   ");
    EXPECT_EQ(r.unitsText, "  0.0");
    EXPECT_EQ(r.dutyText, "");
    EXPECT_TRUE(r.outOfRange);
}

TEST_P(FailingBoard, ShowsWhatTheRoutinesLeft) {
    // 1 kHz, 50 %: the count is ~1000 Hz, the period exactly 1 ms.
    Session board(std::string("freq=1000,duty=50,") + GetParam().sim);
    ASSERT_NE(board.handle(), 0);
    const Reading r = RunMeasurementCycle(board.handle());
    switch (GetParam().expect) {
        case Expect::kEveryCallFailed:
            ExpectNothingMeasured(r);
            break;
        case Expect::kCountsFailed:
            EXPECT_EQ(r.frequencyHz, 0);
            EXPECT_DOUBLE_EQ(r.periodSeconds, 0.001);
            EXPECT_EQ(r.unitsText, "000.0");
            EXPECT_EQ(r.kiloText, "  1");
            EXPECT_EQ(r.dutyText, " 50.0");
            EXPECT_TRUE(r.outOfRange);
            break;
        case Expect::kCaptureFailed:
            ExpectWithin(r.frequencyHz, 1000, 50);
            EXPECT_EQ(r.periodSeconds, 0.0);
            ExpectCountShown(r);
            EXPECT_EQ(r.dutyText, "");
            EXPECT_FALSE(r.outOfRange);
            break;
        case Expect::kGood:
            ExpectWithin(r.frequencyHz, 1000, 50);
            EXPECT_DOUBLE_EQ(r.periodSeconds, 0.001);
            EXPECT_EQ(r.unitsText, "000.0");
            EXPECT_EQ(r.dutyText, " 50.0");
            EXPECT_FALSE(r.outOfRange);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingBoard,
    ::testing::Values(
        FailureCase{"unplugged_at_once", "unplug=0", Expect::kEveryCallFailed},
        // Calls both routines make: everything fails.
        FailureCase{"TimerStop", "fail=TimerStop", Expect::kEveryCallFailed},
        FailureCase{"TimerStartA", "fail=TimerStartA", Expect::kEveryCallFailed},
        FailureCase{"TimerSetClk", "fail=TimerSetClk", Expect::kEveryCallFailed},
        FailureCase{"TimerSetCapture", "fail=TimerSetCapture", Expect::kEveryCallFailed},
        FailureCase{"TimerSetCaptureCnt", "fail=TimerSetCaptureCnt", Expect::kEveryCallFailed},
        FailureCase{"TimerReadCaptureCnt", "fail=TimerReadCaptureCnt", Expect::kEveryCallFailed},
        // Calls of the gate count alone: the capture still measures.
        FailureCase{"TimerSetLevel", "fail=TimerSetLevel", Expect::kCountsFailed},
        FailureCase{"TimerSetCnt", "fail=TimerSetCnt", Expect::kCountsFailed},
        FailureCase{"TimerSetSinglePulse", "fail=TimerSetSinglePulse", Expect::kCountsFailed},
        // Calls of the capture alone, including only its last status read.
        FailureCase{"PortRead8", "fail=PortRead8", Expect::kCaptureFailed},
        FailureCase{"PortWrite8", "fail=PortWrite8", Expect::kCaptureFailed},
        FailureCase{"PortRead8_final", "fail=PortRead8@2", Expect::kCaptureFailed},
        // A failed first count is made good by the re-count.
        FailureCase{"first_count_stop", "fail=Tolvan_TimerStop@1", Expect::kGood},
        FailureCase{"first_count_read", "fail=TimerReadCaptureCnt@3", Expect::kGood},
        // The counter does not look at the status of Tolvan_Initialize.
        FailureCase{"Initialize", "fail=Initialize", Expect::kGood}),
    [](const ::testing::TestParamInfo<FailureCase>& p) { return p.param.what; });

TEST(UnpluggedBoard, MeasuresUntilUnpluggedThenNothing) {
    Session board("freq=1000,unplug=0.3");
    ASSERT_NE(board.handle(), 0);
    const std::uint32_t opened = GetTickCount();
    const Reading before = RunMeasurementCycle(board.handle());
    EXPECT_DOUBLE_EQ(before.periodSeconds, 0.001);
    EXPECT_FALSE(before.outOfRange);
    while (static_cast<std::uint32_t>(GetTickCount() - opened) < 350) Sleep(10);
    ExpectNothingMeasured(RunMeasurementCycle(board.handle()));
    EXPECT_EQ(Tolvan_TimerStop(board.handle(), 1, -1, 0, 1), 8);
}

}  // namespace
