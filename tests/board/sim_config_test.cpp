/*
 * TOLVANIO_SIM as the simulated board reads it: what each key sets, and the
 * one-line complaint for each way of getting it wrong.
 */
#include "board/sim_config.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using board::ParseSimConfig;
using device::Function;

TEST(SimConfig, UnsetOrEmptyGivesTheDefaults) {
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        const text::Outcome<board::SimConfig> r = ParseSimConfig(text);
        ASSERT_TRUE(r) << r.Why();
        EXPECT_EQ(r->frequencyHz, 1000.0);
        EXPECT_EQ(r->dutyPercent, 50.0);
        EXPECT_TRUE(r->boardPresent);
        EXPECT_EQ(r->boardName, "");
        EXPECT_TRUE(r->wiring.channel0Capture);
        EXPECT_TRUE(r->wiring.channel2Clock);
        EXPECT_TRUE(r->wiring.gate);
        EXPECT_FALSE(r->unplugAfterSeconds.has_value());
        EXPECT_TRUE(r->failures.empty());
        EXPECT_TRUE(r->tracePath.empty());
        EXPECT_FALSE(r->traceTimes);
        EXPECT_FALSE(r->seed.has_value());
    }
}

TEST(SimConfig, EveryKeyTogether) {
    const text::Outcome<board::SimConfig> r = ParseSimConfig(
        "freq=8333333.5,duty=12.5,board=absent,unwired=0,unwired=gate,unwired=0,unplug=0.25,"
        "fail=Tolvan_TimerStop,"
        "fail=PortRead8@2,stall=TimerReadCaptureCnt@2:60,stall=Tolvan_Open@1:0,"
        "stall=TimerReadCaptureCnt@2:5,trace=/tmp/x y=z.log,trace_times=1,seed=42,clock_ppm=-12.5,"
        "drift_ppm_per_hour=-0.25,white_fm_ppm=0.5,rw_fm_ppm=2");
    ASSERT_TRUE(r) << r.Why();
    const board::SimConfig& c = *r;
    EXPECT_EQ(c.frequencyHz, 8333333.5);
    EXPECT_EQ(c.dutyPercent, 12.5);
    EXPECT_FALSE(c.boardPresent);
    EXPECT_FALSE(c.wiring.channel0Capture);
    EXPECT_TRUE(c.wiring.channel2Clock);
    EXPECT_FALSE(c.wiring.gate);
    EXPECT_EQ(c.unplugAfterSeconds, 0.25);
    EXPECT_EQ(c.tracePath, "/tmp/x y=z.log");  // the key ends at the first "="
    EXPECT_TRUE(c.traceTimes);
    EXPECT_EQ(c.seed, 42u);
    EXPECT_EQ(c.clockPpm, -12.5);
    EXPECT_EQ(c.noise.driftPpmPerHour, -0.25);
    EXPECT_EQ(c.noise.whiteFmPpm, 0.5);
    EXPECT_EQ(c.noise.rwFmPpm, 2.0);
    EXPECT_FALSE(c.noise.Steady());

    // fail=NAME fails every call, fail=NAME@N the Nth alone.
    EXPECT_TRUE(c.Fails(Function::kTimerStop, 1));
    EXPECT_TRUE(c.Fails(Function::kTimerStop, 7));
    EXPECT_FALSE(c.Fails(Function::kPortRead8, 1));
    EXPECT_TRUE(c.Fails(Function::kPortRead8, 2));
    EXPECT_FALSE(c.Fails(Function::kPortRead8, 3));
    EXPECT_FALSE(c.Fails(Function::kTimerStartA, 1));

    // stall=NAME@N:MS holds the Nth call alone; two rules for it add up.
    EXPECT_EQ(c.StallMs(Function::kTimerReadCaptureCnt, 2), 65u);
    EXPECT_EQ(c.StallMs(Function::kTimerReadCaptureCnt, 1), 0u);
    EXPECT_EQ(c.StallMs(Function::kTimerReadCaptureCnt, 3), 0u);
    EXPECT_EQ(c.StallMs(Function::kOpen, 1), 0u);
    EXPECT_EQ(c.StallMs(Function::kTimerStop, 2), 0u);
}

TEST(SimConfig, NoSignalAndTheRangeEnds) {
    for (const char* text :
         {"freq=0", "freq=1000000000", "duty=0", "duty=100", "unplug=0", "stall=TimerStop@1:0",
          "stall=TimerStop@18446744073709551615:60000", "board=a",
          "board=0123456789-abcdefghijklmnopqrst_", "unwired=2,unwired=2", "clock_ppm=-100000",
          "clock_ppm=100000", "drift_ppm_per_hour=-1000000", "drift_ppm_per_hour=1000000",
          "white_fm_ppm=0", "white_fm_ppm=100000", "rw_fm_ppm=100000"})
        EXPECT_TRUE(ParseSimConfig(text)) << text;
}

// A named board is present, and one of its own; each unwired pin is that
// pin alone.
TEST(SimConfig, ANamedBoardAndEachUnwiredPin) {
    const text::Outcome<board::SimConfig> named = ParseSimConfig("board=bench-2_a");
    ASSERT_TRUE(named) << named.Why();
    EXPECT_TRUE(named->boardPresent);
    EXPECT_EQ(named->boardName, "bench-2_a");
    const text::Outcome<board::SimConfig> present = ParseSimConfig("board=present");
    ASSERT_TRUE(present) << present.Why();
    EXPECT_EQ(present->boardName, "");

    const struct {
        const char* text;
        board::Wiring wiring;
    } pins[] = {{"unwired=0", {false, true, true}},
                {"unwired=2", {true, false, true}},
                {"unwired=gate", {true, true, false}},
                {"unwired=gate,unwired=2,unwired=0", {false, false, false}}};
    for (const auto& pin : pins) {
        const text::Outcome<board::SimConfig> r = ParseSimConfig(pin.text);
        ASSERT_TRUE(r) << r.Why();
        EXPECT_EQ(r->wiring.channel0Capture, pin.wiring.channel0Capture) << pin.text;
        EXPECT_EQ(r->wiring.channel2Clock, pin.wiring.channel2Clock) << pin.text;
        EXPECT_EQ(r->wiring.gate, pin.wiring.gate) << pin.text;
    }
}

TEST(SimConfig, EveryFunctionCanBeMadeToFail) {
    for (int i = 0; i < device::kFunctionCount; ++i) {
        const Function f = static_cast<Function>(i);
        const std::string text = std::string("fail=") + device::FunctionName(f) + "@3";
        const text::Outcome<board::SimConfig> r = ParseSimConfig(text.c_str());
        ASSERT_TRUE(r) << text << ": " << r.Why();
        EXPECT_TRUE(r->Fails(f, 3)) << text;
        EXPECT_FALSE(r->Fails(f, 2)) << text;
    }
}

TEST(SimConfig, AnyRunOfDigitsIsADecimalNumber) {
    // Below the smallest double: the nearest one, 0, which is no signal.
    const std::string tiny = "0." + std::string(399, '0') + "1";
    const text::Outcome<board::SimConfig> freq = ParseSimConfig(("freq=" + tiny).c_str());
    ASSERT_TRUE(freq) << freq.Why();
    EXPECT_EQ(freq->frequencyHz, 0.0);
    const text::Outcome<board::SimConfig> duty = ParseSimConfig(("duty=" + tiny).c_str());
    ASSERT_TRUE(duty) << duty.Why();
    EXPECT_EQ(duty->dutyPercent, 0.0);
    // A tiny number a double still holds stands as it is.
    const text::Outcome<board::SimConfig> subnormal =
        ParseSimConfig(("duty=0." + std::string(319, '0') + "1").c_str());
    ASSERT_TRUE(subnormal) << subnormal.Why();
    EXPECT_GT(subnormal->dutyPercent, 0.0);
    // Seconds beyond any double: never.
    const text::Outcome<board::SimConfig> never =
        ParseSimConfig(("unplug=1" + std::string(400, '0')).c_str());
    ASSERT_TRUE(never) << never.Why();
    EXPECT_GT(*never->unplugAfterSeconds, 1e300);
}

TEST(SimConfig, EveryKeyButFailAtMostOnce) {
    for (const char* item :
         {"freq=1", "duty=1", "board=present", "unplug=1", "trace=t.log", "seed=1"}) {
        const std::string key = std::string(item).substr(0, std::string(item).find('='));
        const std::string twice = std::string(item) + ",fail=Close," + item;
        const text::Outcome<board::SimConfig> r = ParseSimConfig(twice.c_str());
        EXPECT_FALSE(r) << twice;
        EXPECT_NE(r.Why().find(key + " given twice"), std::string::npos) << r.Why();
    }
    EXPECT_TRUE(ParseSimConfig("fail=Close,freq=1,fail=Open@2,fail=Close"));
    EXPECT_NE(ParseSimConfig("board=bench,board=absent").Why().find("board given twice"),
              std::string::npos);
}

// An unknown key's complaint names every key there is, in their order.
TEST(SimConfig, AnUnknownKeyIsToldTheKnownOnes) {
    std::string known;
    for (const std::string_view key : board::SimConfigKeys())
        known += (known.empty() ? "" : ", ") + std::string(key);
    // The table's first keys, as the list writes each: name, comma, space.
    EXPECT_EQ(known.rfind("freq, duty, board, ", 0), 0u) << known;
    EXPECT_EQ(ParseSimConfig("freq=1,frq=1000").Why(),
              "TOLVANIO_SIM: unknown key \"frq\" (known: " + known + ")");
}

struct BadCase {
    std::string text;
    const char* complaint;  // a piece of the line that must be there
};

// A failing case names itself, not its bytes.
void PrintTo(const BadCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class SimConfigErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(SimConfigErrors, SayWhatWasWrongInOneLine) {
    const text::Outcome<board::SimConfig> r = ParseSimConfig(GetParam().text.c_str());
    EXPECT_FALSE(r);
    EXPECT_NE(r.Why().find("TOLVANIO_SIM"), std::string::npos) << r.Why();
    EXPECT_NE(r.Why().find(GetParam().complaint), std::string::npos) << r.Why();
    EXPECT_EQ(r.Why().find('\n'), std::string::npos) << r.Why();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimConfigErrors,
    ::testing::Values(
        BadCase{"frq=1000", "unknown key \"frq\""},
        // The words say what is taken, and a number too large is said so.
        BadCase{"freq=1e3", "written as digits, with at most one point"},
        BadCase{"freq=1" + std::string(400, '0'),
                "above 1000000000 hertz, the highest the board simulates"},
        BadCase{"duty=100.000001", "for duty: above 100 percent"},
        BadCase{"seed=18446744073709551616", "above 18446744073709551615"},
        BadCase{"seed=0x10", "for seed: expected a whole number written as digits"},
        BadCase{"freq", "\"freq\" is not key=value"}, BadCase{"freq=", "bad value \"\" for freq"},
        BadCase{"freq=1e3", "bad value \"1e3\" for freq"},
        BadCase{"freq=-5", "bad value \"-5\" for freq"},
        BadCase{"freq=1.", "bad value \"1.\" for freq"},
        BadCase{"freq=.5", "bad value \".5\" for freq"},
        BadCase{"freq=1,5", "\"5\" is not key=value"}, BadCase{"freq=1000000001", "for freq"},
        BadCase{"freq=inf", "for freq"}, BadCase{"duty=100.5", "for duty"},
        BadCase{"board=Gone", "for board: expected absent, present or a board's name"},
        BadCase{"board=", "for board"}, BadCase{"board=a/b", "for board"},
        BadCase{"board=a.b", "for board"}, BadCase{"board=b\xC3\xA4nk", "for board"},
        BadCase{"board=" + std::string(33, 'a'), "for board"},
        BadCase{"unwired=1", "for unwired: expected 0 (channel 0's capture input), 2"},
        BadCase{"unwired=", "for unwired"}, BadCase{"unwired=GATE", "for unwired"},
        BadCase{"unwired=0,2", "\"2\" is not key=value"}, BadCase{"unplug=soon", "for unplug"},
        BadCase{"fail=Tolvan_Read", "for fail"}, BadCase{"fail=TimerStop@0", "for fail"},
        BadCase{"fail=TimerStop@", "for fail"}, BadCase{"fail=TimerStop@x", "for fail"},
        BadCase{"stall=TimerStop", "for stall: expected NAME@N:MS"},
        BadCase{"stall=TimerStop@2", "for stall"}, BadCase{"stall=TimerStop:60", "for stall"},
        BadCase{"stall=TimerStop@0:60", "for stall"}, BadCase{"stall=TimerStop@2:", "for stall"},
        BadCase{"stall=TimerStop@2:60001", "for stall"},
        BadCase{"stall=TimerStop@2:-1", "for stall"},
        BadCase{"stall=Tolvan_Stop@2:60", "for stall"}, BadCase{"trace=", "for trace"},
        BadCase{"trace_times=2", "for trace_times: expected 0 or 1"},
        BadCase{"trace_times=yes", "for trace_times"}, BadCase{"seed=-1", "for seed"},
        BadCase{"freq=1,freq=2", "freq given twice"}, BadCase{"freq=1,,duty=5", "empty entry"},
        BadCase{"freq=1,", "empty entry"},
        // The oscillators' ppm: a minus sign where an offset may be one.
        BadCase{"clock_ppm=100000.5", "for clock_ppm: expected ppm from -100000 to 100000"},
        BadCase{"clock_ppm=+5", "for clock_ppm"}, BadCase{"clock_ppm=--5", "for clock_ppm"},
        BadCase{"drift_ppm_per_hour=-1000001", "for drift_ppm_per_hour: expected ppm an hour"},
        BadCase{"white_fm_ppm=-1", "for white_fm_ppm: expected ppm from 0 to 100000"},
        BadCase{"rw_fm_ppm=100001", "for rw_fm_ppm"}, BadCase{"rw_fm_ppm=1e-3", "for rw_fm_ppm"},
        BadCase{"clock_ppm=1,clock_ppm=2", "clock_ppm given twice"}));

}  // namespace
