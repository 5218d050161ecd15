/*
 * The timer unit model on a clock the test moves by hand and a phase the
 * test chooses, so every count and capture is exact. The set-ups are the
 * call sequences the measurement routines make: the gate on channels 1 and
 * 2, the period capture on channel 0; and then the model's other documented
 * behaviours, which those sequences never reach, as calls in and values out.
 */
#include "board/timer_unit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <ostream>
#include <vector>

namespace {

using board::InputSignal;
using board::TimerUnit;

constexpr std::int64_t kMs = 1000000;  // ns
constexpr std::uint32_t kStatusByte = 0xFFFF66;

class Bench {
public:
    explicit Bench(InputSignal signal, std::vector<double> phases = {0.5},
                   board::Wiring wiring = {})
        : phases_(phases.begin(), phases.end()),
          unit_(
              signal, [this] { return now_; },
              [this] {
                  const double p = phases_.front();
                  if (phases_.size() > 1) phases_.pop_front();
                  return p;
              },
              board::Oscillators{}, wiring) {}

    TimerUnit& unit() { return unit_; }
    void At(std::int64_t ns) { now_ = ns; }
    std::int64_t now() const { return now_; }

    // Channels 1 and 2 set up as the gate-time count does, started at now.
    void StartGate(std::int32_t code, std::int32_t startCount = 0) {
        ASSERT_EQ(unit_.Stop(6), 0);
        ASSERT_EQ(unit_.SetCaptureValues(2, 0, 0), 0);
        ASSERT_EQ(unit_.SetClock(2, 4), 0);
        ASSERT_EQ(unit_.SetClock(1, code), 0);
        ASSERT_EQ(unit_.SetLevel(4), 0);
        ASSERT_EQ(unit_.SetCapture(2, 5, 4), 0);
        ASSERT_EQ(unit_.SetCount(2, startCount), 0);
        ASSERT_EQ(unit_.SetSinglePulse(1, 1, 62500), 0);
        ASSERT_EQ(unit_.Start(6), 0);
    }

    // Channel 0 set up as the period capture does, started at now.
    void StartPeriod(std::int32_t code) {
        ASSERT_EQ(unit_.Stop(1), 0);
        std::uint8_t s = 0;
        ASSERT_EQ(unit_.ReadPort(kStatusByte, &s), 0);
        ASSERT_EQ(unit_.WritePort(kStatusByte, static_cast<std::uint8_t>(s & 0xFB)), 0);
        ASSERT_EQ(unit_.WritePort(kStatusByte, static_cast<std::uint8_t>(s & 0xFE)), 0);
        ASSERT_EQ(unit_.SetClock(0, code), 0);
        ASSERT_EQ(unit_.SetCaptureValues(0, 0, 0), 0);
        ASSERT_EQ(unit_.SetCapture(0, 5, 4), 0);
        ASSERT_EQ(unit_.Start(1), 0);
    }

    struct Captures {
        std::int32_t first = -7;
        std::int32_t second = -7;
    };
    Captures Read(std::int32_t channel) {
        Captures c;
        EXPECT_EQ(unit_.ReadCaptureValues(channel, &c.first, &c.second), 0);
        return c;
    }
    std::uint8_t StatusByte() {
        std::uint8_t b = 0xAA;
        EXPECT_EQ(unit_.ReadPort(kStatusByte, &b), 0);
        return b;
    }

private:
    std::int64_t now_ = 0;
    std::deque<double> phases_;
    TimerUnit unit_;
};

// Gate ends: opened on channel 1's first tick, closed 62,500 ticks later.
constexpr std::int64_t GateClose(std::int32_t code) { return (40LL << code) * 62501; }

struct GateCase {
    const char* what;
    double frequencyHz;
    std::int32_t code;
    double phase;
    std::int32_t startCount;
    std::int32_t first;
    std::int32_t second;
};

// A failing case names itself, not its bytes.
void PrintTo(const GateCase& c, std::ostream* out) { *out << c.what; }

class GateCount : public ::testing::TestWithParam<GateCase> {};

TEST_P(GateCount, CapturesTheCountAtGateOpenAndClose) {
    const GateCase& c = GetParam();
    Bench bench({c.frequencyHz, 50.0}, {c.phase});
    bench.At(3 * kMs);
    bench.StartGate(c.code, c.startCount);

    // Until the gate closes the second value stays as set, which is how the
    // poll knows to go on.
    bench.At(3 * kMs + GateClose(c.code) - 1);
    EXPECT_EQ(bench.Read(2).second, 0);
    bench.At(3 * kMs + GateClose(c.code));
    const Bench::Captures closed = bench.Read(2);
    EXPECT_EQ(closed.first, c.first);
    EXPECT_EQ(closed.second, c.second);

    // Nothing moves the captures once the gate is over.
    bench.At(3 * kMs + 3 * GateClose(c.code));
    EXPECT_EQ(bench.Read(2).second, c.second);
}

INSTANTIATE_TEST_SUITE_P(Cases, GateCount,
                         ::testing::Values(
                             // 1 kHz in the 5 ms gate: five rising edges, wherever the wave starts.
                             GateCase{"1kHz_code1", 1000.0, 1, 0.5, 0, 0, 5},
                             GateCase{"1kHz_code1_late_phase", 1000.0, 1, 0.999, 0, 0, 5},
                             // 1.1 kHz holds 5.5 cycles: the phase decides between 5 and 6.
                             GateCase{"1100Hz_phase0", 1100.0, 1, 0.0, 0, 0, 5},
                             GateCase{"1100Hz_phase_half", 1100.0, 1, 0.5, 0, 0, 6},
                             // The 20 ms gate of code 3.
                             GateCase{"1kHz_code3", 1000.0, 3, 0.25, 0, 0, 20},
                             // 9 MHz in 5 ms: 45,000 cycles, and one edge already before the
                             // gate opens 80 ns after the start.
                             GateCase{"9MHz_code1", 9.0e6, 1, 0.5, 0, 1, 45001},
                             // Counting from 65,530 the count wraps inside the gate; the low 16
                             // bits of the difference are still the 5,000 cycles.
                             GateCase{"1MHz_wrapping", 1.0e6, 1, 0.05, 65530, 65531, 4995},
                             // Every edge is counted however fast, so from 13,107,200 Hz the
                             // 5 ms gate's 65,536 cycles and more wrap the count, as on a board
                             // whose input followed that fast.
                             GateCase{"13_1MHz_wraps", 13107200.0 + 2000.0, 1, 0.5, 0, 1, 11},
                             GateCase{"no_signal", 0.0, 1, 0.5, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<GateCase>& p) { return p.param.what; });

TEST(GateCount, StoppedBeforeTheGateClosesNeverCapturesTheClose) {
    Bench bench({1000.0, 50.0});
    bench.StartGate(1);
    bench.At(2 * kMs);
    ASSERT_EQ(bench.unit().Stop(6), 0);
    bench.At(20 * kMs);
    EXPECT_EQ(bench.Read(2).second, 0);
}

TEST(GateCount, EachStartMeetsTheWaveAtANewPhase) {
    // Two counts of 1.1 kHz: the phases 0 and 0.5 drawn at the two starts
    // give the two neighbouring counts, as a real counter's readings jitter.
    Bench bench({1100.0, 50.0}, {0.0, 0.5});
    bench.StartGate(1);
    bench.At(GateClose(1));
    EXPECT_EQ(bench.Read(2).second, 5);
    bench.At(10 * kMs);
    bench.StartGate(1);
    bench.At(10 * kMs + GateClose(1));
    EXPECT_EQ(bench.Read(2).second, 6);
}

struct PeriodCase {
    const char* what;
    double frequencyHz;
    double dutyPercent;
    std::int32_t code;
    double phase;
    std::int32_t first;   // ticks to the end of the high phase, less one
    std::int32_t second;  // ticks of the period, less one
    bool overflow;
};

void PrintTo(const PeriodCase& c, std::ostream* out) { *out << c.what; }

class PeriodCapture : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodCapture, HoldsTheLastFullPeriodAndItsHighPhase) {
    const PeriodCase& c = GetParam();
    Bench bench({c.frequencyHz, c.dutyPercent}, {c.phase});
    bench.At(7 * kMs);
    bench.StartPeriod(c.code);
    bench.At(57 * kMs);
    const Bench::Captures captured = bench.Read(0);
    ASSERT_EQ(bench.unit().Stop(1), 0);
    EXPECT_EQ(captured.first, c.first);
    EXPECT_EQ(captured.second, c.second);
    EXPECT_EQ(bench.StatusByte() & 0x01, c.overflow ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodCapture,
    ::testing::Values(PeriodCase{"1kHz_50pct", 1000.0, 50.0, 0, 0.3, 12499, 24999, false},
                      PeriodCase{"100kHz_30pct", 100000.0, 30.0, 0, 0.77, 74, 249, false},
                      // 250 kHz at code 0: 100 ticks.
                      PeriodCase{"250kHz_50pct", 250000.0, 50.0, 0, 0.1, 49, 99, false},
                      // 60 Hz at code 3 is 52,083.3 ticks: with this phase the last
                      // period started just after a tick, so it holds 52,083 of them.
                      PeriodCase{"60Hz_25pct", 60.0, 25.0, 3, 0.01, 13020, 52082, false},
                      // 48 Hz at code 3 still fits (65,104 ticks), whatever the phase.
                      PeriodCase{"48Hz_phase0", 48.0, 50.0, 3, 0.0, 32551, 65103, false},
                      PeriodCase{"48Hz_phase_late", 48.0, 50.0, 3, 0.999, 32551, 65103, false},
                      // A high phase shorter than a tick holds no count event, so the
                      // first capture reads 0 as the cleared register does, never more
                      // than the period's.
                      PeriodCase{"250kHz_high_half_a_tick", 250000.0, 0.5, 0, 0.1, 0, 99, false},
                      PeriodCase{"1kHz_high_under_a_tick", 1000.0, 0.003, 0, 0.3, 0, 24999, false},
                      // Too short for the clock's doubles to keep its edges apart: still
                      // a pulse at the rising edge, not a whole period high.
                      PeriodCase{"1kHz_duty_1e_13", 1000.0, 1e-13, 0, 0.3, 0, 24999, false},
                      // No signal: nothing captured, and the count passes 65,535 after
                      // 21 ms.
                      PeriodCase{"no_signal", 0.0, 50.0, 3, 0.5, 0, 0, true},
                      PeriodCase{"duty_100_is_no_signal", 1000.0, 100.0, 0, 0.5, 0, 0, true}),
    [](const ::testing::TestParamInfo<PeriodCase>& p) { return p.param.what; });

TEST(PeriodCapture, APeriodLongerThanTheCounterOverflowsWhateverThePhase) {
    for (const double phase : {0.0, 0.2, 0.5, 0.8, 0.999}) {
        Bench bench({40.0, 50.0}, {phase});
        bench.StartPeriod(3);
        bench.At(50 * kMs);
        EXPECT_EQ(bench.StatusByte() & 0x01, 1) << "phase " << phase;
    }
}

TEST(PeriodCapture, NeverHoldsAHighPhaseLongerThanItsPeriod) {
    // High or low phases from nothing to under a tick, at every phase.
    for (const double duty : {1e-13, 0.003, 0.1, 99.9, 99.997, 100.0 - 1e-12}) {
        for (const double phase : {0.0, 0.1, 0.37, 0.5, 0.9, 0.999}) {
            Bench bench({1000.0, duty}, {phase});
            bench.At(7 * kMs);
            bench.StartPeriod(0);
            bench.At(57 * kMs);
            const Bench::Captures c = bench.Read(0);
            EXPECT_EQ(c.second, 24999) << "duty " << duty << " phase " << phase;
            EXPECT_LE(c.first, c.second) << "duty " << duty << " phase " << phase;
            EXPECT_GE(c.first, 0) << "duty " << duty << " phase " << phase;
        }
    }
}

TEST(PeriodCapture, SixtyHertzQuantisesToOneTickEitherSide) {
    for (const double phase : {0.0, 0.1, 0.37, 0.5, 0.9}) {
        Bench bench({60.0, 25.0}, {phase});
        bench.StartPeriod(3);
        bench.At(50 * kMs);
        const Bench::Captures c = bench.Read(0);
        EXPECT_TRUE(c.second == 52082 || c.second == 52083) << c.second;
        EXPECT_TRUE(c.first == 13019 || c.first == 13020) << c.first;
    }
}

TEST(OverflowFlag, SetsAtTheCountPast65535AndClearsOnlyByAZeroBit) {
    Bench bench({0.0, 50.0});
    bench.StartPeriod(0);  // 40 ns ticks from t = 0
    bench.At(std::int64_t{65536} * 40 - 1);
    EXPECT_EQ(bench.StatusByte(), 0x00);
    bench.At(std::int64_t{65536} * 40);
    EXPECT_EQ(bench.StatusByte(), 0x01);

    ASSERT_EQ(bench.unit().Stop(1), 0);
    // A 1 in bit 0 leaves the flag; the other bits are stored as written.
    ASSERT_EQ(bench.unit().WritePort(kStatusByte, 0x05), 0);
    EXPECT_EQ(bench.StatusByte(), 0x05);
    ASSERT_EQ(bench.unit().WritePort(kStatusByte, 0xFE), 0);
    EXPECT_EQ(bench.StatusByte(), 0xFE);
    ASSERT_EQ(bench.unit().WritePort(kStatusByte, 0xFF), 0);
    EXPECT_EQ(bench.StatusByte(), 0xFE);
}

TEST(OverflowFlag, ChannelZeroCountsFromZeroAtEveryStart) {
    Bench bench({0.0, 50.0});
    bench.StartPeriod(0);
    bench.At(2 * kMs);  // 50,000 ticks counted
    ASSERT_EQ(bench.unit().Stop(1), 0);
    bench.At(10 * kMs);
    bench.StartPeriod(0);
    // Had it gone on from 50,000 it would overflow 0.62 ms into this run.
    bench.At(10 * kMs + std::int64_t{65535} * 40);
    EXPECT_EQ(bench.StatusByte() & 0x01, 0);
    bench.At(10 * kMs + std::int64_t{65536} * 40);
    EXPECT_EQ(bench.StatusByte() & 0x01, 1);
}

TEST(OverflowFlag, OnlyChannelZeroSetsIt) {
    Bench bench({0.0, 50.0});
    ASSERT_EQ(bench.unit().SetClock(1, 0), 0);
    ASSERT_EQ(bench.unit().Start(2), 0);
    bench.At(10 * kMs);
    EXPECT_EQ(bench.StatusByte(), 0x00);
}

TEST(Ports, HoldEveryByteOfTheAddressSpaceUntilAReset) {
    Bench bench({1000.0, 50.0});
    ASSERT_EQ(bench.unit().WritePort(0x000000, 0x12), 0);
    ASSERT_EQ(bench.unit().WritePort(0xFFFFFF, 0x34), 0);
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    std::uint8_t unwritten = 0xAA;
    ASSERT_EQ(bench.unit().ReadPort(0x000000, &low), 0);
    ASSERT_EQ(bench.unit().ReadPort(0xFFFFFF, &high), 0);
    ASSERT_EQ(bench.unit().ReadPort(0x123456, &unwritten), 0);
    EXPECT_EQ(low, 0x12);
    EXPECT_EQ(high, 0x34);
    EXPECT_EQ(unwritten, 0x00);
    bench.unit().Reset();
    ASSERT_EQ(bench.unit().ReadPort(0xFFFFFF, &high), 0);
    EXPECT_EQ(high, 0x00);
}

TEST(Reset, StopsEveryChannel) {
    Bench bench({0.0, 50.0});
    bench.StartPeriod(0);
    bench.unit().Reset();
    bench.At(10 * kMs);  // a running channel 0 would have overflowed by now
    EXPECT_EQ(bench.StatusByte(), 0x00);
}

// The gate count from a start count of 100 and the period capture, side by
// side on 1 kHz, with each input left without its signal in turn: a pin
// with nothing on it gives no edge, and the others run on as wired.
struct WiringCase {
    const char* what;
    board::Wiring wiring;
    std::vector<std::int32_t> out;  // the gate's two values, the period's two, the overflow bit
};

void PrintTo(const WiringCase& c, std::ostream* out) { *out << c.what; }

class UnwiredInput : public ::testing::TestWithParam<WiringCase> {};

TEST_P(UnwiredInput, GivesNoEdgeAndLeavesTheOthersAsWired) {
    Bench bench({1000.0, 50.0}, {0.5}, GetParam().wiring);
    bench.StartGate(1, 100);
    bench.StartPeriod(0);
    bench.At(6 * kMs);
    const Bench::Captures gate = bench.Read(2);
    const Bench::Captures period = bench.Read(0);
    EXPECT_EQ((std::vector<std::int32_t>{gate.first, gate.second, period.first, period.second,
                                         bench.StatusByte() & 0x01}),
              GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Pins, UnwiredInput,
    ::testing::Values(
        // Rising edges at 0.5 ms and every 1 ms after: five in the 5 ms gate;
        // 25,000 ticks a period, high for half of it.
        WiringCase{"all_wired", {}, {100, 105, 12499, 24999, 0}},
        // Channel 0 captures nothing and, never cleared, overflows.
        WiringCase{"channel_0", {false, true, true}, {100, 105, 0, 0, 1}},
        // The gate still opens and closes channel 2's captures, on a count
        // that stays where it started.
        WiringCase{"channel_2", {true, false, true}, {100, 100, 12499, 24999, 0}},
        // No capture at all: channel 2's values stay as they were set.
        WiringCase{"gate", {true, true, false}, {0, 0, 12499, 24999, 0}}),
    [](const ::testing::TestParamInfo<WiringCase>& p) { return p.param.what; });

// A sequence of calls on the model and the values it reads back: status
// bits, captures and the statuses of the calls whose status is the point.
struct ModelCase {
    const char* what;
    InputSignal signal;
    std::vector<double> phases;
    std::function<std::vector<std::int32_t>(Bench&)> calls;
    std::vector<std::int32_t> out;
};

void PrintTo(const ModelCase& c, std::ostream* out) { *out << c.what; }

class Model : public ::testing::TestWithParam<ModelCase> {};

TEST_P(Model, ReadsWhatItDocuments) {
    Bench bench(GetParam().signal, GetParam().phases);
    EXPECT_EQ(GetParam().calls(bench), GetParam().out);
}

std::int32_t Overflowed(Bench& bench) { return bench.StatusByte() & 0x01; }

// A tick of code 0 and one of code 1.
constexpr std::int64_t kTick0Ns = 40;
constexpr std::int64_t kTick1Ns = 80;

INSTANTIATE_TEST_SUITE_P(
    Cases, Model,
    ::testing::Values(
        // 100 Hz meets its first rising edge, the first capture's clear,
        // 20 ns after the 65,536th tick of the start: the count passed
        // 65,535 on the way, though it was cleared long before it is read.
        ModelCase{"65536_ticks_before_the_first_edge_overflow",
                  {100.0, 50.0},
                  {0.262146},
                  [](Bench& b) {
                      b.StartPeriod(0);
                      b.At(4 * kMs);
                      return std::vector<std::int32_t>{Overflowed(b)};
                  },
                  {1}},
        ModelCase{"65535_ticks_before_the_first_edge_do_not",
                  {100.0, 50.0},
                  {0.262142},
                  [](Bench& b) {
                      b.StartPeriod(0);
                      b.At(4 * kMs);
                      return std::vector<std::int32_t>{Overflowed(b)};
                  },
                  {0}},
        // 1 kHz rises 300,010 ns after the start and falls 500 us later;
        // calls between every two edges leave the counts as they run.
        ModelCase{"calls_between_the_edges_change_no_capture",
                  {1000.0, 50.0},
                  {0.30001},
                  [](Bench& b) {
                      b.StartPeriod(0);
                      for (const std::int64_t us : {550, 1050, 1550}) {
                          b.At(us * 1000);
                          b.Read(0);
                      }
                      b.At(2 * kMs);
                      const Bench::Captures c = b.Read(0);
                      return std::vector<std::int32_t>{c.first, c.second};
                  },
                  {12499, 24999}},
        // Both values at the rising edge: the first takes the count as it
        // stands at the edge, before the second's clear, so both hold the
        // period's ticks less one.
        ModelCase{"equal_conditions_capture_the_period_twice",
                  {1000.0, 50.0},
                  {0.30001},
                  [](Bench& b) {
                      std::vector<std::int32_t> out = {
                          b.unit().SetClock(0, 0), b.unit().SetCapture(0, 4, 4), b.unit().Start(1)};
                      b.At(5 * kMs + 500000);
                      const Bench::Captures c = b.Read(0);
                      out.insert(out.end(), {c.first, c.second});
                      return out;
                  },
                  {0, 0, 0, 24999, 24999}},
        // Channel 0 started and stopped inside the gate: the gate closes on
        // time and its count is the gate's alone.
        ModelCase{"stopping_channel_0_leaves_the_gate_running",
                  {1000.0, 50.0},
                  {0.5},
                  [](Bench& b) {
                      b.StartGate(1);
                      b.At(1 * kMs);
                      b.StartPeriod(0);
                      b.At(2 * kMs);
                      const std::int32_t stopped = b.unit().Stop(1);
                      b.At(GateClose(1));
                      return std::vector<std::int32_t>{stopped, b.Read(2).second};
                  },
                  {0, 5}},
        // 1.1 kHz in the 5 ms gate counts 5 at phase 0; had channel 0's
        // start 1 ms in drawn the next phase, 0.1, the wave would rise 5
        // times more before the gate closes, after the one at 0.91 ms.
        ModelCase{"starting_channel_0_inside_the_gate_keeps_the_phase",
                  {1100.0, 50.0},
                  {0.0, 0.1},
                  [](Bench& b) {
                      b.StartGate(1);
                      b.At(1 * kMs);
                      b.StartPeriod(0);
                      b.At(GateClose(1));
                      return std::vector<std::int32_t>{b.Read(2).second};
                  },
                  {5}},
        // No signal, channel 0 at code 0: from 65,000 the count passes 65,535
        // at the 536th tick of the start; the next start counts from 0 again.
        ModelCase{
            "a_set_count_applies_to_the_next_start_once",
            {0.0, 50.0},
            {0.5},
            [](Bench& b) {
                std::vector<std::int32_t> out = {b.unit().SetCount(0, 65000), b.unit().Start(1)};
                b.At(535 * kTick0Ns);
                out.push_back(Overflowed(b));
                b.At(536 * kTick0Ns);
                out.push_back(Overflowed(b));
                b.At(1 * kMs);
                b.StartPeriod(0);  // stops, clears the flag, starts
                b.At(1 * kMs + 536 * kTick0Ns);
                out.push_back(Overflowed(b));
                return out;
            },
            {0, 0, 0, 1, 0}},
        // 25 ticks counted when, 20 ns after the last, the running channel
        // 0 is set to code 1: its ticks then fall 80 ns apart from there, and
        // the 65,511 still wanted end at 1,020 + 65,511 x 80 ns, not on the
        // old grid of the start 60 ns before.
        ModelCase{"setting_a_running_channel_s_clock_restarts_its_divider",
                  {0.0, 50.0},
                  {0.5},
                  [](Bench& b) {
                      b.StartPeriod(0);
                      b.At(1020);
                      std::vector<std::int32_t> out = {b.unit().SetClock(0, 1)};
                      b.At(1020 + 65511 * kTick1Ns - 1);
                      out.push_back(Overflowed(b));
                      b.At(1020 + 65511 * kTick1Ns);
                      out.push_back(Overflowed(b));
                      return out;
                  },
                  {0, 0, 1}},
        ModelCase{"levels_0_to_7",
                  {1000.0, 50.0},
                  {0.5},
                  [](Bench& b) {
                      return std::vector<std::int32_t>{b.unit().SetLevel(0), b.unit().SetLevel(7)};
                  },
                  {0, 0}},
        // On a running channel a set count takes effect there and then: 25
        // ticks in, the count is 65,000 and passes 65,535 536 ticks later.
        ModelCase{"a_set_count_on_a_running_channel_applies_at_once",
                  {0.0, 50.0},
                  {0.5},
                  [](Bench& b) {
                      b.StartPeriod(0);
                      b.At(1020);
                      std::vector<std::int32_t> out = {b.unit().SetCount(0, 65000)};
                      b.At((25 + 536) * kTick0Ns - 1);
                      out.push_back(Overflowed(b));
                      b.At((25 + 536) * kTick0Ns);
                      out.push_back(Overflowed(b));
                      return out;
                  },
                  {0, 0, 1}}),
    [](const ::testing::TestParamInfo<ModelCase>& p) { return p.param.what; });

struct BadCall {
    const char* what;
    std::function<std::int32_t(TimerUnit&)> call;
    std::int32_t status;
};

void PrintTo(const BadCall& c, std::ostream* out) { *out << c.what; }

class BadArguments : public ::testing::TestWithParam<BadCall> {};

TEST_P(BadArguments, GiveTheirStatusAndChangeNothing) {
    Bench bench({1000.0, 50.0});
    bench.StartGate(1);
    bench.At(GateClose(1));
    const Bench::Captures before = bench.Read(2);
    EXPECT_EQ(GetParam().call(bench.unit()), GetParam().status);
    EXPECT_EQ(bench.Read(2).first, before.first);
    EXPECT_EQ(bench.Read(2).second, before.second);
}

std::int32_t g_sink32 = 0;
std::uint8_t g_sink8 = 0;

INSTANTIATE_TEST_SUITE_P(
    Cases, BadArguments,
    ::testing::Values(
        BadCall{"stop_mask_bit3", [](TimerUnit& u) { return u.Stop(8); }, board::kBadMask},
        BadCall{"start_negative_mask", [](TimerUnit& u) { return u.Start(-1); }, board::kBadMask},
        BadCall{"clock_channel_3", [](TimerUnit& u) { return u.SetClock(3, 0); },
                board::kBadChannel},
        BadCall{"clock_channel_negative", [](TimerUnit& u) { return u.SetClock(-1, 0); },
                board::kBadChannel},
        BadCall{"clock_code_5", [](TimerUnit& u) { return u.SetClock(2, 5); },
                board::kBadClockCode},
        BadCall{"clock_code_255", [](TimerUnit& u) { return u.SetClock(2, 255); },
                board::kBadClockCode},
        BadCall{"level_8", [](TimerUnit& u) { return u.SetLevel(8); }, board::kBadValue},
        BadCall{"capture_condition_3", [](TimerUnit& u) { return u.SetCapture(2, 3, 4); },
                board::kBadValue},
        BadCall{"capture_value_65536", [](TimerUnit& u) { return u.SetCaptureValues(2, 0, 65536); },
                board::kBadValue},
        BadCall{"capture_value_negative", [](TimerUnit& u) { return u.SetCaptureValues(2, -1, 0); },
                board::kBadValue},
        BadCall{"read_channel_3",
                [](TimerUnit& u) { return u.ReadCaptureValues(3, &g_sink32, &g_sink32); },
                board::kBadChannel},
        BadCall{"read_null_first",
                [](TimerUnit& u) { return u.ReadCaptureValues(2, nullptr, &g_sink32); },
                board::kNullPointer},
        BadCall{"read_null_second",
                [](TimerUnit& u) { return u.ReadCaptureValues(2, &g_sink32, nullptr); },
                board::kNullPointer},
        BadCall{"count_65536", [](TimerUnit& u) { return u.SetCount(2, 65536); }, board::kBadValue},
        BadCall{"pulse_mode_2", [](TimerUnit& u) { return u.SetSinglePulse(1, 2, 100); },
                board::kBadValue},
        BadCall{"pulse_zero_ticks", [](TimerUnit& u) { return u.SetSinglePulse(1, 1, 0); },
                board::kBadValue},
        BadCall{"pulse_channel_4", [](TimerUnit& u) { return u.SetSinglePulse(4, 1, 1); },
                board::kBadChannel},
        BadCall{"port_read_past_end", [](TimerUnit& u) { return u.ReadPort(0x1000000, &g_sink8); },
                board::kBadAddress},
        BadCall{"port_read_null", [](TimerUnit& u) { return u.ReadPort(0xFFFF66, nullptr); },
                board::kNullPointer},
        BadCall{"port_write_past_end", [](TimerUnit& u) { return u.WritePort(0xFFFFFFFF, 0); },
                board::kBadAddress}),
    [](const ::testing::TestParamInfo<BadCall>& p) { return p.param.what; });

}  // namespace
