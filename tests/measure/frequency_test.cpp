/*
 * The gate-time frequency count against the scripted fake board: the calls
 * it makes and their values, its argument checks, a failure at every call,
 * the gate wait, and the worked figures of the count.
 */
#include "measure/frequency.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measure/timer_wiring.h"
#include "tests/measure/fake_device.h"

namespace measuretest {
namespace {

constexpr DeviceHandle kHandle = 0x5A17;
constexpr std::int32_t kPreset = -12345;

// Capture values for channel 2: the read-back after SetCaptureCnt, then
// the polls of the wait, in order.
fakedevice::Script GateScript(std::vector<fakedevice::Capture> reads) {
    fakedevice::Script script;
    script.captures[2] = std::deque<fakedevice::Capture>(reads.begin(), reads.end());
    return script;
}

struct Measured {
    DeviceStatus status;
    std::int32_t hz;
};

Measured Measure(ClockCode code) {
    Measured m{0, kPreset};
    m.status = measure::MeasureFrequency(kHandle, &m.hz, code);
    return m;
}

TEST(MeasureFrequency, MakesTheGateCallsInOrderWithTheirValues) {
    fakedevice::Reset(GateScript({{0, 0}, {3, 0}, {3, 1003}}));
    const Measured m = Measure(1);
    ASSERT_EQ(m.status, 0);
    EXPECT_EQ(m.hz, 200000);

    struct Expected {
        const char* name;
        std::vector<std::int64_t> args;
    };
    const std::vector<Expected> expected = {
        {"TimerStop", {6, -1, 0, 1}},
        {"TimerSetCaptureCnt", {2, 0, 0}},
        {"TimerReadCaptureCnt", {2, 1, 1}},
        {"TimerSetClk", {2, 4}},
        {"TimerSetClk", {1, 1}},
        {"TimerSetLevel", {4}},
        {"TimerSetCapture", {2, 5, 4}},
        {"TimerSetCnt", {2, 0}},
        {"TimerSetSinglePulse", {1, 1, 62500, 0}},
        {"TimerStartA", {6, -1, 0, 1}},
        {"TimerReadCaptureCnt", {2, 1, 1}},
        {"TimerReadCaptureCnt", {2, 1, 1}},
        {"TimerStop", {6, -1, 0, 1}},
    };
    const auto& calls = fakedevice::Calls();
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        EXPECT_EQ(calls[i].name, expected[i].name);
        EXPECT_EQ(calls[i].handle, kHandle);
        EXPECT_EQ(calls[i].args, expected[i].args);
    }
}

TEST(MeasureFrequency, PassesTheGateClockCodeToChannelOne) {
    for (ClockCode code = 0; code <= 3; ++code) {
        fakedevice::Reset(GateScript({{0, 0}, {0, 1}}));
        ASSERT_EQ(Measure(code).status, 0);
        EXPECT_EQ(fakedevice::Calls()[4].args, (std::vector<std::int64_t>{1, code}));
    }
}

TEST(MeasureFrequency, RejectsBadArgumentsWithoutAnyDeviceCall) {
    for (int code = 4; code <= 255; ++code) {
        fakedevice::Reset();
        const Measured m = Measure(static_cast<ClockCode>(code));
        EXPECT_EQ(m.status, kErrorBadArgument) << "code " << code;
        EXPECT_EQ(m.hz, kPreset);
        EXPECT_EQ(fakedevice::DeviceCallCount(), 0u);
    }
    for (int code : {0, 1, 3, 4, 255}) {
        fakedevice::Reset();
        EXPECT_EQ(measure::MeasureFrequency(kHandle, nullptr, static_cast<ClockCode>(code)),
                  kErrorBadArgument);
        EXPECT_EQ(fakedevice::DeviceCallCount(), 0u);
        EXPECT_EQ(fakedevice::GetTickCountCalls(), 0u);
    }
}

TEST(MeasureFrequency, StopsAtTheFirstFailingCallWithItsStatus) {
    // A success run makes 13 calls here: 10 set-up, two polls, the stop.
    const std::vector<fakedevice::Capture> reads = {{0, 0}, {3, 0}, {3, 1003}};
    for (std::int64_t position = 0; position < 13; ++position) {
        SCOPED_TRACE("failing call " + std::to_string(position));
        fakedevice::Script script = GateScript(reads);
        script.failAtCalls = {position};
        script.failStatus = static_cast<DeviceStatus>(0x100 + position);
        fakedevice::Reset(script);
        const Measured m = Measure(1);
        EXPECT_EQ(m.status, 0x100 + position);
        EXPECT_EQ(m.hz, kPreset);
        EXPECT_EQ(fakedevice::DeviceCallCount(), static_cast<std::size_t>(position + 1));
    }
}

TEST(MeasureFrequency, TakesAValueNoSixteenBitRegisterHoldsAsAFailedRead) {
    // At the read-back and at a poll, either value: the count stops there
    // and keeps its output, as at a failed call.
    struct Case {
        const char* what;
        std::vector<fakedevice::Capture> reads;
        std::size_t calls;
    };
    const Case cases[] = {
        {"a negative count at the poll", {{0, 0}, {3, -5}}, 11},
        {"a first value above 65,535", {{0, 0}, {200000, 1003}}, 11},
        {"at the read-back", {{65536, 0}, {3, 1003}}, 3},
        {"a negative read-back", {{0, -1}, {3, 1003}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakedevice::Reset(GateScript(c.reads));
        const Measured m = Measure(1);
        EXPECT_EQ(m.status, measure::kErrorImpossibleValue);
        EXPECT_EQ(m.hz, kPreset);
        EXPECT_EQ(fakedevice::DeviceCallCount(), c.calls);
    }
    // The register's own ends are values like any other.
    fakedevice::Reset(GateScript({{0, 0}, {65535, 1003}}));
    EXPECT_EQ(Measure(1).status, 0);
}

TEST(MeasureFrequency, NegativeStatusesComeBackUnchanged) {
    fakedevice::Script script = GateScript({{0, 0}, {0, 20}});
    script.failFunction = "TimerStop";
    script.failStatus = -2147483647 - 1;
    fakedevice::Reset(script);
    EXPECT_EQ(Measure(3).status, -2147483647 - 1);
    EXPECT_EQ(fakedevice::DeviceCallCount(), 1u);
}

// Where the wait's limit ends the poll with the second value still 0, one
// read after the limit gives the values that count: the last poll may have
// come long before the limit, from a gate still open, if the program was held
// up just after it. Every gate is over by the limit.
TEST(MeasureFrequency, ReadsOnceMoreWhenTheLimitEndsTheWait) {
    struct Case {
        const char* what;
        std::vector<fakedevice::Capture> reads;  // read-back, polls, the read after
        std::uint32_t msPerGetTickCount;
        ClockCode code;
        std::int32_t hz;
        std::size_t polls;  // the reads after the read-back
    };
    const Case cases[] = {
        // Held up 60 ms at the first poll of the 5 ms gate: without the
        // read after the limit, 65,533 cycles (a wrap less 3).
        {"held up after an early poll", {{0, 0}, {3, 0, 60}, {3, 1003}}, 0, 1, 200000, 2},
        {"held up at the 20 ms re-count",
         {{0, 0}, {1, 0}, {1, 0, 55}, {1, 20001}},
         0,
         3,
         1000000,
         3},
        // The limit passes before the first poll: the read after it is the
        // only one, not the read-back of the cleared captures.
        {"the limit before the first poll", {{0, 0}, {12, 1012}}, 50, 3, 50000, 1},
        // A count that wrapped to exactly 0 reads 0 after the limit too: the
        // values of that read stand.
        {"a count that wrapped to 0", {{0, 0}, {7, 0, 60}, {7, 0}}, 0, 1, 65529 * 200, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakedevice::Script script = GateScript(c.reads);
        script.msPerGetTickCount = c.msPerGetTickCount;
        fakedevice::Reset(script);
        const Measured m = Measure(c.code);
        EXPECT_EQ(m.status, 0);
        EXPECT_EQ(m.hz, c.hz);
        const std::vector<std::string> names = fakedevice::CallNames();
        ASSERT_EQ(names.size(), 11 + c.polls);
        EXPECT_EQ(names[9], "TimerStartA");
        for (std::size_t i = 10; i < names.size() - 1; ++i)
            EXPECT_EQ(names[i], "TimerReadCaptureCnt");
        EXPECT_EQ(names.back(), "TimerStop");
    }

    // The read after the limit fails as any read does: its status, the
    // channels left running, the output untouched.
    fakedevice::Script failing = GateScript({{0, 0}, {3, 0, 60}, {3, 1003}});
    failing.failAtCalls = {11};
    failing.failStatus = 0x55;
    fakedevice::Reset(failing);
    const Measured m = Measure(1);
    EXPECT_EQ(m.status, 0x55);
    EXPECT_EQ(m.hz, kPreset);
    EXPECT_EQ(fakedevice::CallNames().back(), "TimerReadCaptureCnt");
    fakedevice::Reset(GateScript({{0, 0}, {3, 0, 60}, {3, 70000}}));
    EXPECT_EQ(Measure(1).status, measure::kErrorImpossibleValue);
}

TEST(MeasureFrequency, PollsBackToBackUntilTheSecondCaptureIsNonZero) {
    fakedevice::Reset(GateScript({{0, 0}, {7, 0}, {7, 0}, {7, 0}, {7, 0}, {7, 27}, {99, 99}}));
    const Measured m = Measure(3);
    EXPECT_EQ(m.hz, 20 * 50);
    std::size_t polls = 0;
    for (std::size_t i = 10; i < fakedevice::Calls().size(); ++i)
        if (fakedevice::Calls()[i].name == "TimerReadCaptureCnt") ++polls;
    EXPECT_EQ(polls, 5u);  // left at the first non-zero second value
    for (const std::string& name : fakedevice::CallNames()) EXPECT_NE(name, "Sleep");
}

TEST(MeasureFrequency, GivesUpAfterFiftyMillisecondsAcrossATickWrap) {
    struct Case {
        std::uint32_t start;
        std::uint32_t msPerRead;
        std::size_t polls;
    };
    const Case cases[] = {
        {1000u, 1, 50},
        {0xFFFFFFF0u, 1, 50},
        {0xFFFFFFFFu, 1, 50},
        {0xFFFFFFE0u, 7, 8},  // 0, 7, ..., 49 pass the test; 56 does not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        fakedevice::Script script;  // no capture: the second value stays 0
        script.startTicks = c.start;
        script.msPerCaptureRead = c.msPerRead;
        fakedevice::Reset(script);
        const Measured m = Measure(1);
        EXPECT_EQ(m.status, 0);
        EXPECT_EQ(m.hz, 0);
        // One read-back before the wait, then the polls and the read after
        // the limit.
        std::size_t reads = 0;
        for (const std::string& name : fakedevice::CallNames())
            if (name == "TimerReadCaptureCnt") ++reads;
        EXPECT_EQ(reads, 1 + c.polls + 1);
        EXPECT_EQ(fakedevice::CallNames().back(), "TimerStop");
    }
}

TEST(MeasureFrequency, ConvertsTheCountAsTheWorkedFiguresSay) {
    struct Case {
        std::int32_t first, second;
        ClockCode code;
        std::int32_t hz;
    };
    const Case cases[] = {
        {3, 1003, 1, 200000},
        {12, 1012, 3, 50000},
        {12, 1012, 2, 100000},
        {12, 1012, 0, 400000},
        {0, 1, 1, 200},
        {0, 1, 2, 100},
        {0, 1, 3, 50},
        {0, 65535, 0, 26214000},
        // Channel 2 wrapped between the captures: still the true count.
        {65000, 464, 3, 1000 * 50},
        {65535, 1, 1, 2 * 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
        fakedevice::Reset(GateScript({{0, 0}, {c.first, c.second}}));
        const Measured m = Measure(c.code);
        EXPECT_EQ(m.status, 0);
        EXPECT_EQ(m.hz, c.hz);
        EXPECT_EQ(m.hz % (400 >> c.code), 0);
    }
    // The count never sees values beyond 16 bits (a read that gives one has
    // failed), but the arithmetic stays defined for them: no overflow.
    EXPECT_EQ(measure::GateCountToHz(-2147483647 - 1, 2147483647, 0), 65535 * 400);
    EXPECT_EQ(measure::GateCountToHz(2147483647, -2147483647 - 1, 3), 1 * 50);
}

}  // namespace
}  // namespace measuretest
