/*
 * The library functions of the simulated board as a caller meets them: the
 * handle's life, the statuses of bad calls, what TOLVANIO_SIM does at the
 * open, and the trace file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "measure/period.h"
#include "tests/board/board_session.h"
#include "tests/common/board_trace.h"
#include "tests/common/sim_settings.h"

namespace {

using boardtest::Session;
using commontest::ReadTraceLines;

using commontest::SetSimSettings;

TEST(Handles, OneBoardOpenAtATimeAndAClosedHandleIsDead) {
    SetSimSettings("");
    const DeviceHandle first = Tolvan_Open(0);
    ASSERT_NE(first, 0);
    EXPECT_EQ(Tolvan_Open(0), 0);  // already open
    EXPECT_EQ(Tolvan_Initialize(first), 0);
    EXPECT_EQ(Tolvan_Close(first), 0);

    std::int32_t a = 0;
    std::int32_t b = 0;
    std::uint8_t byte = 0;
    EXPECT_EQ(Tolvan_Initialize(first), 1);
    EXPECT_EQ(Tolvan_Close(first), 1);
    EXPECT_EQ(Tolvan_PortRead8(first, 0xFFFF66, &byte), 1);
    EXPECT_EQ(Tolvan_PortWrite8(first, 0xFFFF66, 0), 1);
    EXPECT_EQ(Tolvan_TimerStop(first, 6, -1, 0, 1), 1);
    EXPECT_EQ(Tolvan_TimerStartA(first, 6, -1, 0, 1), 1);
    EXPECT_EQ(Tolvan_TimerSetClk(first, 1, 1), 1);
    EXPECT_EQ(Tolvan_TimerSetLevel(first, 4), 1);
    EXPECT_EQ(Tolvan_TimerSetCapture(first, 2, 5, 4), 1);
    EXPECT_EQ(Tolvan_TimerSetCaptureCnt(first, 2, 0, 0), 1);
    EXPECT_EQ(Tolvan_TimerReadCaptureCnt(first, 2, &a, &b), 1);
    EXPECT_EQ(Tolvan_TimerSetCnt(first, 2, 0), 1);
    EXPECT_EQ(Tolvan_TimerSetSinglePulse(first, 1, 1, 62500, 0), 1);

    // A new open is a new handle; the old one stays dead.
    const DeviceHandle second = Tolvan_Open(0);
    ASSERT_NE(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(Tolvan_TimerStop(first, 6, -1, 0, 1), 1);
    EXPECT_EQ(Tolvan_TimerStop(0, 6, -1, 0, 1), 1);
    EXPECT_EQ(Tolvan_TimerStop(second + 1000, 6, -1, 0, 1), 1);
    EXPECT_EQ(Tolvan_TimerStop(second, 6, -1, 0, 1), 0);
    EXPECT_EQ(Tolvan_Close(second), 0);
}

TEST(Handles, BadArgumentsGetTheirStatus) {
    Session board("");
    const DeviceHandle h = board.handle();
    ASSERT_NE(h, 0);
    std::int32_t v = 0;
    std::uint8_t byte = 0;
    EXPECT_EQ(Tolvan_TimerReadCaptureCnt(h, 3, &v, &v), 2);
    EXPECT_EQ(Tolvan_TimerSetClk(h, 2, 5), 3);
    EXPECT_EQ(Tolvan_TimerStop(h, 8, -1, 0, 1), 4);
    EXPECT_EQ(Tolvan_PortWrite8(h, 0x1000000, 0), 5);
    EXPECT_EQ(Tolvan_PortRead8(h, 0xFFFF66, nullptr), 6);
    EXPECT_EQ(Tolvan_TimerReadCaptureCnt(h, 2, nullptr, &v), 6);
    EXPECT_EQ(Tolvan_TimerSetCnt(h, 2, 70000), 7);
    EXPECT_EQ(Tolvan_PortRead8(h, 0xFFFF66, &byte), 0);
}

TEST(Open, FindsNoBoardWhenToldSoOrGivenAnythingButZero) {
    SetSimSettings("board=absent");
    EXPECT_EQ(Tolvan_Open(0), 0);
    SetSimSettings("");
    EXPECT_EQ(Tolvan_Open(1), 0);
    const DeviceHandle h = Tolvan_Open(0);
    EXPECT_NE(h, 0);
    Tolvan_Close(h);
}

TEST(Open, ABadSettingIsOneLineOnStandardErrorAndNoBoard) {
    SetSimSettings("freq=1000,colour=blue");
    ::testing::internal::CaptureStderr();
    const DeviceHandle h = Tolvan_Open(0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(h, 0);
    EXPECT_NE(said.find("TOLVANIO_SIM"), std::string::npos) << said;
    EXPECT_NE(said.find("\"colour\""), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

TEST(Open, FailAsked) {
    SetSimSettings("fail=Tolvan_Open");
    EXPECT_EQ(Tolvan_Open(0), 0);
    EXPECT_EQ(Tolvan_Open(0), 0);
}

TEST(Close, AFailingCloseStillLetsGoOfTheBoard) {
    SetSimSettings("fail=Close");
    const DeviceHandle h = Tolvan_Open(0);
    ASSERT_NE(h, 0);
    EXPECT_EQ(Tolvan_Close(h), 9);
    EXPECT_EQ(Tolvan_TimerStop(h, 1, -1, 0, 1), 1);
    SetSimSettings("");
    const DeviceHandle again = Tolvan_Open(0);
    EXPECT_NE(again, 0);
    Tolvan_Close(again);
}

TEST(Fail, TheNthCallOfAFunctionOnly) {
    Session board("fail=TimerSetLevel@2");
    ASSERT_NE(board.handle(), 0);
    EXPECT_EQ(Tolvan_TimerSetLevel(board.handle(), 4), 0);
    EXPECT_EQ(Tolvan_TimerSetLevel(board.handle(), 4), 9);
    EXPECT_EQ(Tolvan_TimerSetLevel(board.handle(), 4), 0);
}

TEST(Trace, OneLinePerCallWithArgumentsStatusAndOutputs) {
    const std::string path = "board_trace_test.log";
    std::remove(path.c_str());
    DeviceHandle h = 0;
    {
        Session board("freq=1000,duty=50,fail=TimerSetLevel,trace=" + path);
        h = board.handle();
        ASSERT_NE(h, 0);
        double period = 0.0;
        double high = 0.0;
        ASSERT_EQ(MeasurePeriod(h, &period, &high, 0), 0);
        EXPECT_EQ(Tolvan_TimerSetLevel(h, 4), 9);
    }
    EXPECT_EQ(Tolvan_TimerSetCnt(h, 2, 0), 1);  // after the close

    const std::string id = std::to_string(h);
    const std::vector<std::string> expected = {
        "Tolvan_Open(0) -> " + id,
        "Tolvan_Initialize(h=" + id + ") -> 0",
        "Tolvan_TimerStop(h=" + id + ", mask=1, -1, 0, 1) -> 0",
        "Tolvan_PortRead8(h=" + id + ", addr=0xFFFF66) -> 0 value=0x00",
        "Tolvan_PortWrite8(h=" + id + ", addr=0xFFFF66, value=0x00) -> 0",
        "Tolvan_PortWrite8(h=" + id + ", addr=0xFFFF66, value=0x00) -> 0",
        "Tolvan_TimerSetClk(h=" + id + ", ch=0, code=0) -> 0",
        "Tolvan_TimerSetCaptureCnt(h=" + id + ", ch=0, first=0, second=0) -> 0",
        "Tolvan_TimerSetCapture(h=" + id + ", ch=0, first=5, second=4) -> 0",
        "Tolvan_TimerStartA(h=" + id + ", mask=1, -1, 0, 1) -> 0",
        "Tolvan_TimerReadCaptureCnt(h=" + id + ", ch=0) -> 0 first=12499 second=24999",
        "Tolvan_TimerStop(h=" + id + ", mask=1, -1, 0, 1) -> 0",
        "Tolvan_PortRead8(h=" + id + ", addr=0xFFFF66) -> 0 value=0x00",
        "Tolvan_TimerSetLevel(h=" + id + ", level=4) -> 9",
        "Tolvan_Close(h=" + id + ") -> 0",
        "Tolvan_TimerSetCnt(h=" + id + ", ch=2, count=0) -> 1",
    };
    EXPECT_EQ(ReadTraceLines(path), expected);
    std::remove(path.c_str());
}

}  // namespace
