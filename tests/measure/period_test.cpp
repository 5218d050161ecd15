/*
 * The period and duty capture against the scripted fake board: the calls it
 * makes with their values, the overflow-status byte it writes, its argument
 * checks, a failure at every call, and the worked figures of the capture.
 */
#include "measure/period.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "measure/timer_wiring.h"
#include "tests/measure/fake_device.h"

namespace measuretest {
namespace {

constexpr DeviceHandle kHandle = 0x3C2;
constexpr double kPresetPeriod = 123.5;
constexpr double kPresetHigh = -77.25;

// Channel 0's capture values (high phase first, then the period) and the
// overflow-status byte as the capture's first read finds it. The second
// read sees what the routine wrote unless a byte is queued for it.
fakedevice::Script CaptureScript(std::int32_t high, std::int32_t period, std::uint8_t before,
                                 const std::vector<std::uint8_t>& laterReads = {}) {
    fakedevice::Script script;
    script.captures[0] = {fakedevice::Capture{high, period}};
    script.portReads.push_back(before);
    for (std::uint8_t byte : laterReads) script.portReads.push_back(byte);
    return script;
}

struct Captured {
    DeviceStatus status;
    double period;
    double high;
};

Captured Capture(ClockCode code) {
    Captured c{0, kPresetPeriod, kPresetHigh};
    c.status = measure::MeasurePeriod(kHandle, &c.period, &c.high, code);
    return c;
}

struct Expected {
    const char* name;
    std::vector<std::int64_t> args;
};

void ExpectCalls(const std::vector<Expected>& expected) {
    const auto& calls = fakedevice::Calls();
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        EXPECT_EQ(calls[i].name, expected[i].name);
        if (calls[i].name != "Sleep") {
            EXPECT_EQ(calls[i].handle, kHandle);
        }
        EXPECT_EQ(calls[i].args, expected[i].args);
    }
}

std::vector<Expected> CaptureCalls(ClockCode code, std::uint8_t before) {
    return {
        {"TimerStop", {1, -1, 0, 1}},
        {"PortRead8", {0xFFFF66, 1}},
        {"PortWrite8", {0xFFFF66, before & 0xFB}},
        {"PortWrite8", {0xFFFF66, before & 0xFE}},
        {"TimerSetClk", {0, code}},
        {"TimerSetCaptureCnt", {0, 0, 0}},
        {"TimerSetCapture", {0, 5, 4}},
        {"TimerStartA", {1, -1, 0, 1}},
        {"Sleep", {50}},
        {"TimerReadCaptureCnt", {0, 1, 1}},
        {"TimerStop", {1, -1, 0, 1}},
        {"PortRead8", {0xFFFF66, 1}},
    };
}

TEST(MeasurePeriod, MakesTheCaptureCallsInOrderWithTheirValues) {
    // Bits 0 and 2 both set on entry: the first write clears bit 2 alone,
    // the second bit 0 alone, from the byte as read.
    fakedevice::Reset(CaptureScript(12499, 24999, 0xA5));
    const Captured c = Capture(2);
    ASSERT_EQ(c.status, 0);
    ExpectCalls(CaptureCalls(2, 0xA5));
    EXPECT_EQ(fakedevice::DeviceCallCount(), 11u);
    EXPECT_EQ(fakedevice::PortBytes()[measure::kOverflowStatusAddress], 0xA4);
}

TEST(MeasurePeriod, AFlagLeftFromAnEarlierRunIsClearedFirst) {
    // Bit 0 set on entry; the board sets it no more, so the final read sees
    // the cleared byte and the period is measured.
    fakedevice::Reset(CaptureScript(99, 199, 0xFF));
    const Captured c = Capture(0);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.period, 200.0 / 25000000);
    EXPECT_EQ(c.high, 100.0 / 25000000);
    EXPECT_EQ(fakedevice::PortBytes()[measure::kOverflowStatusAddress], 0xFE);
}

TEST(MeasurePeriod, ANullHighTimePointerStillGetsThePeriodAndItsMarker) {
    struct Case {
        std::uint8_t after;
        double period;
    };
    for (const Case& c : {Case{0x00, 0.001}, Case{0x01, -1.0}}) {
        SCOPED_TRACE(static_cast<int>(c.after));
        fakedevice::Reset(CaptureScript(12499, 24999, 0x00, {c.after}));
        double period = kPresetPeriod;
        EXPECT_EQ(measure::MeasurePeriod(kHandle, &period, nullptr, 0), 0);
        EXPECT_EQ(period, c.period);
        ExpectCalls(CaptureCalls(0, 0x00));
    }
}

TEST(MeasurePeriod, RejectsBadArgumentsWithoutAnyDeviceCall) {
    for (int code = 4; code <= 255; ++code) {
        fakedevice::Reset();
        const Captured c = Capture(static_cast<ClockCode>(code));
        EXPECT_EQ(c.status, kErrorBadArgument) << "code " << code;
        EXPECT_EQ(c.period, kPresetPeriod);
        EXPECT_EQ(c.high, kPresetHigh);
        EXPECT_TRUE(fakedevice::Calls().empty());  // not even the Sleep
    }
    for (int code : {0, 3, 4, 255}) {
        fakedevice::Reset();
        double high = kPresetHigh;
        EXPECT_EQ(measure::MeasurePeriod(kHandle, nullptr, &high, static_cast<ClockCode>(code)),
                  kErrorBadArgument);
        EXPECT_EQ(high, kPresetHigh);
        EXPECT_TRUE(fakedevice::Calls().empty());
    }
}

TEST(MeasurePeriod, StopsAtTheFirstFailingCallAndWritesNothing) {
    // Eleven library calls on success; the last is the final status read,
    // whose failure must not leave an unchecked period behind either.
    for (std::int64_t position = 0; position < 11; ++position) {
        SCOPED_TRACE("failing call " + std::to_string(position));
        fakedevice::Script script = CaptureScript(12499, 24999, 0x00, {0x01});
        script.failAtCalls = {position};
        script.failStatus = static_cast<DeviceStatus>(-1000 - position);
        fakedevice::Reset(script);
        const Captured c = Capture(0);
        EXPECT_EQ(c.status, -1000 - position);
        EXPECT_EQ(c.period, kPresetPeriod);
        EXPECT_EQ(c.high, kPresetHigh);
        EXPECT_EQ(fakedevice::DeviceCallCount(), static_cast<std::size_t>(position + 1));
        // The wait comes after the start, and only once it succeeded.
        std::size_t sleeps = 0;
        for (const std::string& name : fakedevice::CallNames())
            if (name == "Sleep") ++sleeps;
        EXPECT_EQ(sleeps, position >= 8 ? 1u : 0u);
    }
}

TEST(MeasurePeriod, ConvertsTheCapturesAsTheWorkedFiguresSay) {
    struct Case {
        const char* what;
        ClockCode code;
        std::int32_t high, period;
        std::uint8_t after;
        double periodSeconds, highSeconds;
    };
    const Case cases[] = {
        {"1 kHz, 50 %", 0, 12499, 24999, 0x00, 0.001, 0.0005},
        {"no input: overflow", 3, 0, 0, 0x01, -1.0, 0.00000032},
        {"about 60 Hz", 3, 13020, 52082, 0x00, 0.01666656, 0.00416672},
        {"overflow beside other bits", 1, 500, 900, 0xFF, -1.0, 501.0 / 12500000},
        {"bit 0 alone decides", 2, 5, 9, 0xFE, 10.0 / 6250000, 6.0 / 6250000},
        {"longest period the counter holds", 3, 65535, 65535, 0x00, 0.02097152, 0.02097152},
        {"shortest", 0, 0, 0, 0x00, 1.0 / 25000000, 1.0 / 25000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakedevice::Reset(CaptureScript(c.high, c.period, 0x00, {c.after}));
        const Captured got = Capture(c.code);
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.period, c.periodSeconds);
        EXPECT_EQ(got.high, c.highSeconds);
    }
}

TEST(MeasurePeriod, TakesAValueNoSixteenBitRegisterHoldsAsAFailedRead) {
    // A faulty library's capture that succeeded with a value that no
    // register gives: as though the read had failed, so that no duty of
    // -262 % or period of minutes is shown as a reading.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t high, period;
    };
    for (const Case& c : {Case{12499, 200000}, Case{-20000, 24999}, Case{65536, 65535}, Case{0, -1},
                          Case{kMax, kMax}, Case{kMin, kMin}}) {
        SCOPED_TRACE(std::to_string(c.high) + " / " + std::to_string(c.period));
        fakedevice::Reset(CaptureScript(c.high, c.period, 0x00));
        const Captured got = Capture(0);
        EXPECT_EQ(got.status, measure::kErrorImpossibleValue);
        EXPECT_EQ(got.period, kPresetPeriod);
        EXPECT_EQ(got.high, kPresetHigh);
        // It ends at that read, as at a failed call: 10 calls, the wait
        // among them.
        EXPECT_EQ(fakedevice::CallNames().back(), "TimerReadCaptureCnt");
    }
}

// The high phase of one period cannot outlast it: a high-time capture above
// the period's, with no overflow, is the capture's failure (status 17) once
// every call has been made, the outputs untouched. Equal values, and any
// values beside an overflow, are still a capture.
TEST(MeasurePeriod, AHighTimeLongerThanItsPeriodIsAFailedCapture) {
    struct Case {
        const char* what;
        std::int32_t high, period;
        std::uint8_t after;
        DeviceStatus status;
        double periodSeconds;
    };
    const Case cases[] = {
        {"twice the period", 24999, 12499, 0x00, measure::kErrorImpossibleValue, kPresetPeriod},
        {"one tick longer", 12500, 12499, 0x00, measure::kErrorImpossibleValue, kPresetPeriod},
        {"the longest beside the shortest", 65535, 0, 0x02, measure::kErrorImpossibleValue,
         kPresetPeriod},
        {"as long as the period", 12499, 12499, 0x00, 0, 0.0005},
        {"longer, but overflowed", 24999, 12499, 0x01, 0, measure::kOverflowPeriod},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakedevice::Reset(CaptureScript(c.high, c.period, 0x00, {c.after}));
        const Captured got = Capture(0);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.period, c.periodSeconds);
        if (c.status != 0) {
            EXPECT_EQ(got.high, kPresetHigh);
        } else {
            EXPECT_DOUBLE_EQ(got.high, measure::CaptureToSeconds(c.high, 0));
        }
        ExpectCalls(CaptureCalls(0, 0x00));
    }
}

}  // namespace
}  // namespace measuretest
