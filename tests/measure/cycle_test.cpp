/*
 * The measurement cycle against the scripted fake board: the gates and the
 * period clock it picks, the texts and the flag of every worked reading and
 * boundary, and what it shows when the routines fail.
 */
#include "measure/cycle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "measure/ranging.h"
#include "measure/readout.h"
#include "measure/timer_wiring.h"
#include "tests/measure/fake_device.h"

namespace measuretest {
namespace {

constexpr DeviceHandle kHandle = 0x71;
constexpr int kNone = -1;

// The board's side of one cycle: the cycles channel 2 counts in the 5 ms
// gate and in the re-count, channel 0's captures, and the overflow-status
// byte the capture reads at its end.
struct Board {
    std::int32_t firstCycles;
    std::int32_t recountCycles;
    fakedevice::Capture capture;
    std::uint8_t overflowByte;
};

// The reads of channel 2 in one count: the read-back of the cleared
// captures, then the polls. A gate that counted cycles is seen at the first
// poll; with none counted the second value stays 0 and the count polls until
// its 50 ms are up, one fake millisecond a read, and reads once more.
void AddGateReads(std::deque<fakedevice::Capture>& reads, std::int32_t cycles) {
    reads.push_back({0, 0});
    if (cycles != 0)
        reads.push_back({0, cycles});
    else
        reads.insert(reads.end(), 51, fakedevice::Capture{0, 0});
}

fakedevice::Script BoardScript(const Board& board) {
    fakedevice::Script script;
    AddGateReads(script.captures[2], board.firstCycles);
    AddGateReads(script.captures[2], board.recountCycles);
    script.captures[0] = {board.capture};
    script.portReads = {0x00, board.overflowByte};
    return script;
}

// The clock codes the cycle set, as (channel, code): channel 1 for each
// gate, channel 0 for the capture; channel 2's external clock left out.
std::vector<std::pair<std::int64_t, std::int64_t>> ClocksSet() {
    std::vector<std::pair<std::int64_t, std::int64_t>> clocks;
    for (const fakedevice::Call& call : fakedevice::Calls())
        if (call.name == "TimerSetClk" && call.args[0] != 2)
            clocks.emplace_back(call.args[0], call.args[1]);
    return clocks;
}

struct Shown {
    std::int32_t frequencyHz;
    double periodSeconds;
    double highTimeSeconds;  // checked only while the period is above 0
    const char* mega;
    const char* kilo;
    const char* units;
    const char* duty;
    bool outOfRange;
};

void ExpectReading(const measure::Reading& r, const Shown& s) {
    EXPECT_EQ(r.frequencyHz, s.frequencyHz);
    EXPECT_EQ(r.periodSeconds, s.periodSeconds);
    if (s.periodSeconds > 0.0) {
        EXPECT_EQ(r.highTimeSeconds, s.highTimeSeconds);
    }
    EXPECT_EQ(r.megaText, s.mega);
    EXPECT_EQ(r.kiloText, s.kilo);
    EXPECT_EQ(r.unitsText, s.units);
    EXPECT_EQ(r.dutyText, s.duty);
    EXPECT_EQ(r.outOfRange, s.outOfRange);
    // The numbers behind the texts are the ones the texts were made of.
    const std::string shown = measure::FormatOneDecimal(r.shownHz, measure::kFrequencyWidth);
    EXPECT_EQ(measure::MegaText(shown) + measure::KiloText(shown) + measure::UnitsText(shown),
              std::string(s.mega) + s.kilo + s.units);
    EXPECT_EQ(r.dutyPercent.has_value(), *s.duty != '\0');
    if (r.dutyPercent) {
        EXPECT_EQ(measure::FormatOneDecimal(*r.dutyPercent, measure::kDutyWidth), s.duty);
    }
}

struct CycleCase {
    const char* what;
    Board board;
    int recountCode;  // kNone: no re-count
    int periodCode;   // kNone: no capture
    Shown shown;
};

TEST(RunMeasurementCycle, ReadsEveryWorkedSignalAndBoundary) {
    const CycleCase cases[] = {
        {"no input signal",
         {0, 0, {0, 0}, 0x01},
         3,
         3,
         {0, -1.0, 0.0, " ", "   ", "  0.0", "", true}},
        {"1 kHz square wave",
         {5, 20, {12499, 24999}, 0x00},
         3,
         0,
         {1000, 0.001, 0.0005, " ", "  1", "000.0", " 50.0", false}},
        {"60 Hz at 25 %: the period beats the count",
         {0, 1, {13020, 52082}, 0x00},
         3,
         3,
         {50, 0.01666656, 0.00416672, " ", "   ", " 60.0", " 25.0", false}},
        {"100 kHz at 30 %: the count is shown",
         {500, 2000, {74, 249}, 0x00},
         3,
         0,
         {100000, 0.00001, 0.000003, " ", "100", "000.0", " 30.0", false}},
        {"4 MHz",
         {20000, 40000, {}, 0x00},
         2,
         kNone,
         {4000000, 0.0, 0.0, "4", "000", "000.0", "", false}},
        {"9 MHz",
         {45000, 0, {}, 0x00},
         kNone,
         kNone,
         {9000000, 0.0, 0.0, "9", "000", "000.0", "", true}},
        {"12 MHz: a digit falls out of the fields",
         {60000, 0, {}, 0x00},
         kNone,
         kNone,
         {12000000, 0.0, 0.0, "1", "200", "000.0", "", true}},
        {"40 Hz: below the range, the capture overflows",
         {0, 1, {0, 0}, 0x01},
         3,
         3,
         {50, -1.0, 0.0, " ", "   ", " 50.0", "", true}},

        // The re-count's boundaries.
        {"3,000,000 re-counts in 20 ms",
         {15000, 60000, {}, 0x00},
         3,
         kNone,
         {3000000, 0.0, 0.0, "3", "000", "000.0", "", false}},
        {"3,000,200 re-counts in 10 ms",
         {15001, 30002, {}, 0x00},
         2,
         kNone,
         {3000200, 0.0, 0.0, "3", "000", "200.0", "", false}},
        {"6,000,000 re-counts in 10 ms",
         {30000, 60000, {}, 0x00},
         2,
         kNone,
         {6000000, 0.0, 0.0, "6", "000", "000.0", "", false}},
        {"6,000,200 is not re-counted",
         {30001, 0, {}, 0x00},
         kNone,
         kNone,
         {6000200, 0.0, 0.0, "6", "000", "200.0", "", false}},

        // The period clock's boundaries; the shown value is the period's.
        {"100 Hz takes code 3",
         {0, 2, {15624, 31249}, 0x00},
         3,
         3,
         {100, 0.01, 0.005, " ", "   ", "100.0", " 50.0", false}},
        {"150 Hz takes code 2; 156.25 Hz rounds up",
         {0, 3, {9999, 39999}, 0x00},
         3,
         2,
         {150, 0.0064, 0.0016, " ", "   ", "156.3", " 25.0", false}},
        {"200 Hz takes code 2",
         {1, 4, {15624, 31249}, 0x00},
         3,
         2,
         {200, 0.005, 0.0025, " ", "   ", "200.0", " 50.0", false}},
        {"250 Hz takes code 1",
         {1, 5, {24999, 49999}, 0x00},
         3,
         1,
         {250, 0.004, 0.002, " ", "   ", "250.0", " 50.0", false}},
        {"400 Hz takes code 1",
         {2, 8, {15624, 31249}, 0x00},
         3,
         1,
         {400, 0.0025, 0.00125, " ", "   ", "400.0", " 50.0", false}},
        {"450 Hz takes code 0",
         {2, 9, {27777, 55555}, 0x00},
         3,
         0,
         {450, 0.00222224, 0.00111112, " ", "   ", "450.0", " 50.0", false}},
        {"250,000 takes code 0",
         {1250, 5000, {49, 99}, 0x00},
         3,
         0,
         {250000, 0.000004, 0.000002, " ", "250", "000.0", " 50.0", false}},
        {"250,050 takes no capture",
         {1250, 5001, {49, 99}, 0x00},
         3,
         kNone,
         {250050, 0.0, 0.0, " ", "250", "050.0", "", false}},

        // The shown value's boundary.
        {"29,950 shows the period's reciprocal",
         {149, 599, {417, 834}, 0x00},
         3,
         0,
         {29950, 835.0 / 25000000, 418.0 / 25000000, " ", " 29", "940.1", " 50.1", false}},
        {"30,000 shows the count, the duty still from the period",
         {150, 600, {416, 832}, 0x00},
         3,
         0,
         {30000, 833.0 / 25000000, 417.0 / 25000000, " ", " 30", "000.0", " 50.1", false}},

        // The flag's boundary, in the 200 Hz steps of the 5 ms count.
        {"8,333,200 is in range",
         {41666, 0, {}, 0x00},
         kNone,
         kNone,
         {8333200, 0.0, 0.0, "8", "333", "200.0", "", false}},
        {"8,333,400 is out of range",
         {41667, 0, {}, 0x00},
         kNone,
         kNone,
         {8333400, 0.0, 0.0, "8", "333", "400.0", "", true}},

        // Exact halves round up in both texts.
        {"3906.25 Hz from 6,400 ticks",
         {19, 78, {3199, 6399}, 0x00},
         3,
         0,
         {3900, 0.000256, 0.000128, " ", "  3", "906.3", " 50.0", false}},
        {"a duty of 12.25 %",
         {312, 1250, {48, 399}, 0x00},
         3,
         0,
         {62500, 0.000016, 0.00000196, " ", " 62", "500.0", " 12.3", false}},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(c.what);
        fakedevice::Reset(BoardScript(c.board));
        const measure::Reading reading = measure::RunMeasurementCycle(kHandle);
        ExpectReading(reading, c.shown);

        std::vector<std::pair<std::int64_t, std::int64_t>> clocks = {{1, 1}};
        if (c.recountCode != kNone) clocks.emplace_back(1, c.recountCode);
        if (c.periodCode != kNone) clocks.emplace_back(0, c.periodCode);
        EXPECT_EQ(ClocksSet(), clocks);
        for (const fakedevice::Call& call : fakedevice::Calls()) {
            if (call.name != "Sleep") {
                EXPECT_EQ(call.handle, kHandle);
            }
        }
    }
}

TEST(RunMeasurementCycle, ShowsWhatTheRoutinesLeftWhenTheyFail) {
    // Call positions on the board: the first count makes 12 calls (0 to 11),
    // the re-count 12 more (12 to 23), the capture 11 (24 to 34).
    struct FailureCase {
        const char* what;
        std::vector<std::int64_t> failing;
        std::int32_t firstCycles, recountCycles;  // for the counts that run
        std::uint8_t overflowByte;
        Shown shown;
    };
    std::vector<std::int64_t> everyCall;
    for (std::int64_t i = 0; i < 64; ++i) everyCall.push_back(i);
    // Channel 0 always captures a 1 kHz square wave here.
    const FailureCase cases[] = {
        // Nothing could be counted: no in-range 0 Hz.
        {"a board that fails every call",
         everyCall,
         0,
         0,
         0x00,
         {0, 0.0, 0.0, " ", "   ", "  0.0", "", true}},
        // The failed first count's 0 Hz takes the 20 ms re-count, which
        // counts; the capture then runs at that count's clock.
        {"the first count fails",
         {0},
         20,
         0,
         0x00,
         {1000, 0.001, 0.0005, " ", "  1", "000.0", " 50.0", false}},
        {"the re-count fails: the first count stands",
         {12},
         5,
         0,
         0x00,
         {1000, 0.001, 0.0005, " ", "  1", "000.0", " 50.0", false}},
        // The period is good but no count is: still no reading. The 0 Hz
        // picks the slowest clock, so the same captures read 125 Hz.
        {"both counts fail, the capture works",
         {0, 1},
         0,
         0,
         0x00,
         {0, 0.008, 0.004, " ", "   ", "125.0", " 50.0", true}},
        {"the capture fails at its read",
         {24 + 9},
         5,
         20,
         0x01,
         {1000, 0.0, 0.0, " ", "  1", "000.0", "", false}},
        // Channel 0 overflowed, but the failed final read cannot say so:
        // the capture counts as failed, not as a good period.
        {"the capture's final status read fails",
         {24 + 10},
         5,
         20,
         0x01,
         {1000, 0.0, 0.0, " ", "  1", "000.0", "", false}},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        fakedevice::Script script;
        // A failed count reads nothing; only the counts that run get reads.
        if (c.firstCycles != 0) AddGateReads(script.captures[2], c.firstCycles);
        if (c.recountCycles != 0) AddGateReads(script.captures[2], c.recountCycles);
        script.captures[0] = {{12499, 24999}};
        script.portReads = {0x00, c.overflowByte};
        script.failAtCalls = c.failing;
        fakedevice::Reset(script);
        ExpectReading(measure::RunMeasurementCycle(kHandle), c.shown);
    }
}

TEST(RunMeasurementCycle, FallsBackFromValuesNoSixteenBitRegisterHolds) {
    // A faulty library that says it succeeded with such values: the
    // reading falls back as for a failed call, never a duty of 114 % or a
    // period of minutes shown in range.
    fakedevice::Script capture = BoardScript({5, 20, {12499, 200000}, 0x00});
    fakedevice::Reset(capture);
    ExpectReading(measure::RunMeasurementCycle(kHandle),
                  {1000, 0.0, 0.0, " ", "  1", "000.0", "", false});

    // The first count's poll gives a negative value: the 20 ms re-count
    // stands in for it.
    fakedevice::Script count;
    count.captures[2] = {{0, 0}, {0, -5}};
    AddGateReads(count.captures[2], 20);
    count.captures[0] = {{12499, 24999}};
    count.portReads = {0x00, 0x00};
    fakedevice::Reset(count);
    ExpectReading(measure::RunMeasurementCycle(kHandle),
                  {1000, 0.001, 0.0005, " ", "  1", "000.0", " 50.0", false});
}

// Two measurements of one signal a few milliseconds apart that disagree by
// more than both resolve mark the reading: a recount against the 5 ms
// count, two of its 200 Hz steps; a period against the count that chose its
// clock, two of the count's steps beyond the frequencies of periods two
// ticks longer and shorter; one side of each boundary, for each gate and
// each period clock.
TEST(CycleChoices, MarkMeasurementsThatContradictEachOther) {
    struct RecountCase {
        std::int32_t first, recount;
        bool contradicts;
    };
    for (const RecountCase& c :
         {RecountCase{1000000, 1000400, false}, RecountCase{1000000, 1000450, true},
          RecountCase{1000000, 999600, false}, RecountCase{1000000, 999550, true},
          RecountCase{4000000, 4000400, false}, RecountCase{4000000, 4000500, true},
          RecountCase{0, 50, false}, RecountCase{0, 723200, true},
          RecountCase{std::numeric_limits<std::int32_t>::min(),
                      std::numeric_limits<std::int32_t>::max(), true}}) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.recount));
        EXPECT_EQ(measure::RecountContradicts(c.first, c.recount), c.contradicts);
    }

    struct PeriodCase {
        std::int32_t countHz;
        ClockCode countCode;
        std::int32_t ticks;  // the period, in ticks of the capture's clock
        ClockCode periodCode;
        bool contradicts;
    };
    const PeriodCase cases[] = {
        // Clock 0 at 100 ticks, 250 kHz: 102 ticks are 245,098 Hz, so a
        // 20 ms count of 245,000 agrees and 244,850 does not; 118 ticks
        // are 211,864 Hz, the upper bound at 120 ticks.
        {245000, 3, 100, 0, false},
        {244850, 3, 100, 0, true},
        {211950, 3, 120, 0, false},
        {212000, 3, 120, 0, true},
        // Clock 0 at 1 kHz beside the 5 ms count (the re-count failed): 400 Hz.
        {1400, 1, 25000, 0, false},
        {1600, 1, 25000, 0, true},
        // Clock 1: 400 Hz and 403.2 Hz beside a count of 300; 800 and 833.3
        // beside a 5 ms count of 400.
        {300, 3, 31250, 1, false},
        {300, 3, 31000, 1, true},
        {400, 1, 15625, 1, false},
        {400, 1, 15000, 1, true},
        // Clock 2: 250 Hz and 260.4 Hz beside 150; 595.2 and 601.0 beside 200.
        {150, 3, 25000, 2, false},
        {150, 3, 24000, 2, true},
        {200, 1, 10500, 2, false},
        {200, 1, 10400, 2, true},
        // Clock 3: 148.8 Hz and 150.2 Hz beside 50; 395.6 and 400.6 beside 0.
        {50, 3, 21000, 3, false},
        {50, 3, 20800, 3, true},
        {0, 1, 7900, 3, false},
        {0, 1, 7800, 3, true},
        // A period's reciprocal of 3.125 MHz beside a count of 50 Hz; a
        // period of two ticks or less has no upper bound.
        {50, 3, 1, 3, true},
        {13000000, 1, 2, 0, false},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.countHz) + " Hz, " + std::to_string(c.ticks) +
                     " ticks at clock " + std::to_string(int{c.periodCode}));
        const double period = measure::CaptureToSeconds(c.ticks - 1, c.periodCode);
        EXPECT_EQ(measure::PeriodContradicts(c.countHz, c.countCode, period, c.periodCode),
                  c.contradicts);
    }
    // No measured period contradicts nothing.
    EXPECT_FALSE(measure::PeriodContradicts(50, 3, 0.0, 3));
    EXPECT_FALSE(measure::PeriodContradicts(50, 3, measure::kOverflowPeriod, 3));
}

// End to end on the fake board: a count held up after an early poll reads
// right, and a reading whose measurements contradict each other is marked,
// its texts as the cycle's rules make them.
TEST(RunMeasurementCycle, GivesEveryReadingRightOrMarked) {
    struct Case {
        const char* what;
        std::vector<fakedevice::Capture> countReads;  // both counts', in order
        fakedevice::Capture capture;
        Shown shown;
    };
    const Case cases[] = {
        // 1 MHz, the program held up 60 ms after the re-count's first poll.
        {"held up at the re-count",
         {{0, 0}, {0, 5000}, {0, 0}, {1, 0, 60}, {1, 20001}},
         {},
         {1000000, 0.0, 0.0, "1", "000", "000.0", "", false}},
        // 4 MHz, held up at the 5 ms gate's first poll: without the read
        // after the limit the count is 0 and the 20 ms re-count wraps.
        {"held up at the 5 ms gate",
         {{0, 0}, {0, 0, 60}, {0, 20000}, {0, 0}, {0, 40000}},
         {},
         {4000000, 0.0, 0.0, "4", "000", "000.0", "", false}},
        // A short first count (a faulty library) and a 20 ms re-count of a
        // 4 MHz signal, which wraps.
        {"a re-count far from the first",
         {{0, 0}, {0, 10000}, {0, 0}, {0, 14464}},
         {},
         {723200, 0.0, 0.0, " ", "723", "200.0", "", true}},
        // One tick of the slowest clock beside a count of 50 Hz.
        {"a period of another signal than the count's",
         {{0, 0}, {0, 0, 60}, {0, 0}, {0, 0}, {0, 1}},
         {0, 0},
         {50, 1.0 / 3125000, 1.0 / 3125000, "3", "125", "000.0", "100.0", true}},
        // A high time longer than its period fails the capture.
        {"an impossible capture",
         {{0, 0}, {0, 5}, {0, 0}, {0, 20}},
         {24999, 12499},
         {1000, 0.0, 0.0, " ", "  1", "000.0", "", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakedevice::Script script;
        script.captures[2] =
            std::deque<fakedevice::Capture>(c.countReads.begin(), c.countReads.end());
        script.captures[0] = {c.capture};
        script.portReads = {0x00, 0x00};
        fakedevice::Reset(script);
        ExpectReading(measure::RunMeasurementCycle(kHandle), c.shown);
    }
}

TEST(RunMeasurementCycle, GivesTheShownValueAndTheDutyAsNumbers) {
    struct ShownCase {
        const char* what;
        Board board;
        double shownHz;
        bool fromPeriod;
        std::optional<double> duty;
    };
    const ShownCase cases[] = {
        // Below 30 kHz the period's reciprocal, not the count of 50.
        // 13,021 ticks of a 52,083-tick period.
        {"60 Hz at 25 %", {0, 1, {13020, 52082}, 0x00}, 1.0 / 0.01666656, true, 1302100.0 / 52083},
        {"100 kHz at 30 %: the count", {500, 2000, {74, 249}, 0x00}, 100000.0, false, 30.0},
        {"30,000: the count, the duty from the period",
         {150, 600, {416, 832}, 0x00},
         30000.0,
         false,
         (417.0 / 25000000 * 100.0) / (833.0 / 25000000)},
        // An overflowed capture: the count is shown, there is no duty.
        {"40 Hz, below the range", {0, 1, {0, 0}, 0x01}, 50.0, false, std::nullopt},
        {"4 MHz, no capture", {20000, 40000, {}, 0x00}, 4000000.0, false, std::nullopt},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.what);
        fakedevice::Reset(BoardScript(c.board));
        const measure::Reading reading = measure::RunMeasurementCycle(kHandle);
        EXPECT_DOUBLE_EQ(reading.shownHz, c.shownHz);
        EXPECT_EQ(reading.shownFromPeriod, c.fromPeriod);
        ASSERT_EQ(reading.dutyPercent.has_value(), c.duty.has_value());
        if (c.duty) {
            EXPECT_DOUBLE_EQ(*reading.dutyPercent, *c.duty);
        }
    }
}

TEST(CycleChoices, CompareNegativeAndExtremeCountsAsSigned) {
    // The gate count no longer gives negative values, but the choices
    // still take them as the low end of the range.
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    for (std::int32_t hz : {kMin, -400, -1}) {
        SCOPED_TRACE(hz);
        EXPECT_EQ(measure::RecountClockCode(hz), ClockCode{3});
        EXPECT_EQ(measure::PeriodClockCode(hz), ClockCode{3});
        EXPECT_EQ(measure::ShownValueHz(hz, 0.0), static_cast<double>(hz));
        EXPECT_EQ(measure::ShownValueHz(hz, 0.001), 1000.0);
        EXPECT_FALSE(measure::IsOutOfRange(0.0, hz, true, false));
    }
    EXPECT_EQ(measure::RecountClockCode(kMax), std::nullopt);
    EXPECT_EQ(measure::PeriodClockCode(kMax), std::nullopt);
    EXPECT_TRUE(measure::IsOutOfRange(0.0, kMax, true, false));
}

// Where the guides say the period's clock and the shown value change. The
// choices follow the 20 ms count, which moves in 50 Hz steps: a signal
// between two steps reads as either, so the clock changes over a stretch of
// 50 Hz (between counts of 100 and 150, 200 and 250, 400 and 450: about
// 125, 225 and 425 Hz), and between 29,950 and 30,000 Hz some readings show
// the period and others the count. From 30,000 Hz every count is shown.
TEST(CycleChoices, SwitchAtTheCountsFiftyHertzStepsAroundAGuidesPoint) {
    struct Row {
        double signalHz;
        std::optional<ClockCode> lowerClock, upperClock;  // at the count below, above
        bool lowerShowsPeriod, upperShowsPeriod;
    };
    const Row rows[] = {
        {90.0, 3, 3, true, true},
        {110.0, 3, 2, true, true},
        {140.0, 3, 2, true, true},
        {160.0, 2, 2, true, true},
        {210.0, 2, 1, true, true},
        {240.0, 2, 1, true, true},
        {260.0, 1, 1, true, true},
        {410.0, 1, 0, true, true},
        {440.0, 1, 0, true, true},
        {460.0, 0, 0, true, true},
        {29940.0, 0, 0, true, true},
        {29960.0, 0, 0, true, false},
        {29990.0, 0, 0, true, false},
        {30010.0, 0, 0, false, false},
        {250010.0, 0, std::nullopt, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.signalHz);
        const std::int32_t step = measure::CountStepHz(ClockCode{3});
        const double cycles = row.signalHz / step;
        const auto lower = static_cast<std::int32_t>(std::floor(cycles)) * step;
        const auto upper = static_cast<std::int32_t>(std::ceil(cycles)) * step;
        const double period = 1.0 / row.signalHz;
        EXPECT_EQ(measure::PeriodClockCode(lower), row.lowerClock);
        EXPECT_EQ(measure::PeriodClockCode(upper), row.upperClock);
        EXPECT_EQ(measure::ShowsThePeriod(lower, period), row.lowerShowsPeriod);
        EXPECT_EQ(measure::ShowsThePeriod(upper, period), row.upperShowsPeriod);
    }
}

// The 20 ms plan's wrap: the recount read modulo 65,536 counts of 50 Hz
// (3,276,800 Hz), put back by the first count while that lies within half
// a wrap of the truth, and marked as a contradiction where it does not.
TEST(CycleChoices, TheTwentyMsPlanResolvesItsWrapFromTheFirstCount) {
    constexpr std::int32_t kSpan = 3276800;
    EXPECT_EQ(measure::WrapSpanHz(3), kSpan);
    for (const std::int32_t hz : {47, 3000000, 6000000, 8333333, 13107000})
        EXPECT_EQ(measure::RecountClockCode(hz, measure::GatePlan::kTwentyMs), ClockCode{3}) << hz;
    struct Row {
        const char* what;
        std::int32_t firstHz;
        std::int32_t trueHz;  // a multiple of 50: what the 20 ms gate counted
        bool resolved;        // whether the first count puts it back
    };
    for (const Row& row : {
             Row{"1 MHz, no wrap", 1000000, 1000050, true},
             Row{"4 MHz, one wrap", 4000000, 4000050, true},
             Row{"8 MHz, two wraps", 8000200, 7999950, true},
             Row{"just below a wrap, the first count just above", 3277000, 3276750, true},
             Row{"just above a wrap, the first count just below", 3276600, 3276850, true},
             Row{"the first count 13.1 MHz, its highest", 13107000, 13106950, true},
             Row{"the first count low by half a wrap less a step", 8000000 - 1638350, 8000000,
                 true},
             Row{"the first count low by just over half a wrap", 8000000 - 1638450, 8000000, false},
             Row{"the first count high by just over half a wrap", 4000000 + 1638450, 4000000,
                 false},
         }) {
        SCOPED_TRACE(row.what);
        const std::int32_t wrapped = row.trueHz % kSpan;
        const std::int32_t resolved = measure::ResolveWrappedRecount(row.firstHz, wrapped, 3);
        EXPECT_EQ(resolved == row.trueHz, row.resolved) << resolved;
        // Resolved or not, it lies within half a wrap of the first count.
        EXPECT_LE(std::abs(std::int64_t{resolved} - row.firstHz), kSpan / 2);
        // Any first count more than two of its steps from the truth is marked.
        EXPECT_EQ(measure::RecountContradicts(row.firstHz, resolved),
                  std::abs(std::int64_t{row.trueHz} - row.firstHz) > 400 || !row.resolved);
    }
    // Counts no gate gives stay within what a reading holds.
    EXPECT_EQ(measure::ResolveWrappedRecount(std::numeric_limits<std::int32_t>::max(), 0, 3),
              std::numeric_limits<std::int32_t>::max() / kSpan * kSpan);
    EXPECT_EQ(measure::ResolveWrappedRecount(std::numeric_limits<std::int32_t>::min(), 3276750, 3),
              0);
}

// The cycle on the 20 ms plan: the 20 ms gate at 8 MHz, its wrapped count
// resolved, a count of it 50 Hz; the window's plan on the same board takes
// the first count alone.
TEST(RunMeasurementCycle, TheTwentyMsPlanCountsTwentyMsAtEightMegahertz) {
    // 8,000,050 Hz: 40,000 cycles in 5 ms, 160,001 in 20 ms, read 28,929.
    const Board board{40000, 160001 % 65536, {}, 0x00};
    fakedevice::Reset(BoardScript(board));
    const measure::Reading twenty =
        measure::RunMeasurementCycle(kHandle, measure::GatePlan::kTwentyMs);
    EXPECT_EQ(twenty.frequencyHz, 8000050);
    EXPECT_EQ(twenty.countClockCode, 3);
    EXPECT_FALSE(twenty.outOfRange);
    EXPECT_EQ((ClocksSet()), (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 1}, {1, 3}}));

    fakedevice::Reset(BoardScript(board));
    const measure::Reading window = measure::RunMeasurementCycle(kHandle);
    EXPECT_EQ(window.frequencyHz, 8000000);
    EXPECT_EQ(window.countClockCode, 1);
}

// The resolution the user's guide gives at its sample frequencies, from the
// cycle's own choices: below 30 kHz the shown step of one tick of the
// period's clock, above it one count of the last gate.
TEST(CycleChoices, GiveTheGuidesResolutionAtItsSampleFrequencies) {
    struct Row {
        std::int32_t hz;
        double resolutionHz;
    };
    for (const Row& row : {Row{1000, 0.04}, Row{10000, 4.0}, Row{29990, 36.0}, Row{100000, 50.0},
                           Row{1000000, 50.0}, Row{5000000, 100.0}, Row{8000000, 200.0}}) {
        SCOPED_TRACE(row.hz);
        double resolution = 0.0;
        const std::optional<ClockCode> periodClock = measure::PeriodClockCode(row.hz);
        const double tick =
            periodClock ? static_cast<double>(1 << *periodClock) / measure::kCountClockHz : 0.0;
        const double ticks = periodClock ? std::floor(1.0 / (row.hz * tick)) : 0.0;
        if (periodClock && measure::ShowsThePeriod(row.hz, ticks * tick)) {
            resolution = measure::ShownValueHz(row.hz, ticks * tick) -
                         measure::ShownValueHz(row.hz, (ticks + 1) * tick);
        } else {
            const ClockCode gate = measure::RecountClockCode(row.hz).value_or(ClockCode{1});
            // One count of the gate pulse of kGateTicks at that clock.
            resolution =
                static_cast<double>(measure::kCountClockHz) / (measure::kGateTicks << gate);
        }
        EXPECT_NEAR(resolution, row.resolutionHz, row.resolutionHz * 0.005);
    }
}

}  // namespace
}  // namespace measuretest
