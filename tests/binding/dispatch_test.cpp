/*
 * The Tolvan_* names forward to the table given to binding::Use: every
 * argument reaches the table's function as the caller gave it and its
 * result comes back, and a call with no function to reach fails as it
 * would with no board rather than crashing.
 */
#include "binding/dispatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Each recording function writes what it was called with and returns a
// result of its own, so that a call forwarded to the wrong entry, or an
// argument lost or swapped on the way, shows.
std::vector<std::string> g_calls;

// Each value gets a leading space, so the result can be added straight to a function's name:
// Join({5, 9}) gives " 5 9". The values widen to 64 bits, so unsigned 32-bit addresses and
// negative arguments both print as themselves.
std::string Join(std::initializer_list<std::int64_t> values) {
    std::string text;
    for (const std::int64_t value : values) text += " " + std::to_string(value);
    return text;
}

// The result is a handle here, not a status. 77 and the statuses 21 to 33 of the functions below
// all differ, so a result alone tells which entry produced it.
DeviceHandle TOLVAN_CALL Open(std::int32_t reserved) {
    g_calls.push_back("Open" + Join({reserved}));
    return 77;
}
DeviceStatus TOLVAN_CALL Initialize(DeviceHandle h) {
    g_calls.push_back("Initialize" + Join({h}));
    return 21;
}
DeviceStatus TOLVAN_CALL Close(DeviceHandle h) {
    g_calls.push_back("Close" + Join({h}));
    return 22;
}
// The pointer is left out of the record because its address cannot be predicted. That it was
// forwarded shows in the 0xA5 the caller finds behind it.
DeviceStatus TOLVAN_CALL PortRead8(DeviceHandle h, std::uint32_t address, std::uint8_t* value) {
    g_calls.push_back("PortRead8" + Join({h, address}));
    *value = 0xA5;
    return 23;
}
DeviceStatus TOLVAN_CALL PortWrite8(DeviceHandle h, std::uint32_t address, std::uint8_t value) {
    g_calls.push_back("PortWrite8" + Join({h, address, value}));
    return 24;
}
DeviceStatus TOLVAN_CALL TimerStop(DeviceHandle h, ChannelMask m, std::int32_t a2, std::int32_t a3,
                                   std::int32_t a4) {
    g_calls.push_back("TimerStop" + Join({h, m, a2, a3, a4}));
    return 25;
}
DeviceStatus TOLVAN_CALL TimerStartA(DeviceHandle h, ChannelMask m, std::int32_t a2,
                                     std::int32_t a3, std::int32_t a4) {
    g_calls.push_back("TimerStartA" + Join({h, m, a2, a3, a4}));
    return 26;
}
DeviceStatus TOLVAN_CALL TimerSetClk(DeviceHandle h, std::int32_t channel, ClockCode code) {
    g_calls.push_back("TimerSetClk" + Join({h, channel, code}));
    return 27;
}
DeviceStatus TOLVAN_CALL TimerSetLevel(DeviceHandle h, std::int32_t level) {
    g_calls.push_back("TimerSetLevel" + Join({h, level}));
    return 28;
}
DeviceStatus TOLVAN_CALL TimerSetCapture(DeviceHandle h, std::int32_t channel, std::int32_t first,
                                         std::int32_t second) {
    g_calls.push_back("TimerSetCapture" + Join({h, channel, first, second}));
    return 29;
}
DeviceStatus TOLVAN_CALL TimerSetCaptureCnt(DeviceHandle h, std::int32_t channel,
                                            std::int32_t first, std::int32_t second) {
    g_calls.push_back("TimerSetCaptureCnt" + Join({h, channel, first, second}));
    return 30;
}
// The two outputs get different values, so pointers swapped on the way show as -1 and 65535
// instead of 65535 and -1.
DeviceStatus TOLVAN_CALL TimerReadCaptureCnt(DeviceHandle h, std::int32_t channel,
                                             std::int32_t* first, std::int32_t* second) {
    g_calls.push_back("TimerReadCaptureCnt" + Join({h, channel}));
    *first = 65535;
    *second = -1;
    return 31;
}
DeviceStatus TOLVAN_CALL TimerSetCnt(DeviceHandle h, std::int32_t channel, std::int32_t count) {
    g_calls.push_back("TimerSetCnt" + Join({h, channel, count}));
    return 32;
}
DeviceStatus TOLVAN_CALL TimerSetSinglePulse(DeviceHandle h, std::int32_t channel, std::int32_t a2,
                                             std::int32_t ticks, std::int32_t a4) {
    g_calls.push_back("TimerSetSinglePulse" + Join({h, channel, a2, ticks, a4}));
    return 33;
}

// The macro takes no arguments, so it has to find the recording functions by their names. Renaming
// one of them breaks the table.
device::FunctionTable Recording() { return OSTREVAN_FUNCTION_TABLE_OF_STEMS(); }

// Every one of the 14 called once, with arguments that differ from each
// other; the statuses in order.
std::vector<DeviceStatus> CallEach() {
    // The outputs start at 0, so a call that reaches no function leaves zeros, which the test
    // without a table expects.
    std::uint8_t byte = 0;
    std::int32_t first = 0;
    std::int32_t second = 0;
    // A braced list is evaluated from left to right, which fixes the order of the records in
    // g_calls. The position in the list is also the index the tests use: Tolvan_TimerSetClk is 6
    // and Tolvan_TimerSetLevel is 7.
    std::vector<DeviceStatus> statuses = {
        Tolvan_Open(-3),
        Tolvan_Initialize(5),
        Tolvan_PortRead8(5, 0xFFFF66, &byte),
        Tolvan_PortWrite8(5, 0xFFFF67, 0xFE),
        Tolvan_TimerStop(5, 6, -1, 2, 3),
        Tolvan_TimerStartA(5, 7, -4, 5, 6),
        Tolvan_TimerSetClk(5, 2, 4),
        Tolvan_TimerSetLevel(5, 9),
        Tolvan_TimerSetCapture(5, 1, 5, 4),
        Tolvan_TimerSetCaptureCnt(5, 2, 100, -200),
        Tolvan_TimerReadCaptureCnt(5, 0, &first, &second),
        Tolvan_TimerSetCnt(5, 1, 40000),
        Tolvan_TimerSetSinglePulse(5, 1, 1, 62500, -8),
        Tolvan_Close(5),
    };
    // The outputs follow the 14 results at indexes 14 to 16, so one comparison covers both results
    // and outputs.
    statuses.push_back(byte);
    statuses.push_back(first);
    statuses.push_back(second);
    return statuses;
}

TEST(Dispatch, WithNoTableOrANullEntryEveryCallFailsAsWithNoBoard) {
    g_calls.clear();
    // This round has to run before any table is given to binding::Use in this test.
    const std::vector<DeviceStatus> none = CallEach();
    // The first 0 is the handle of the failed open, then come 13 statuses of 1 and the three
    // untouched outputs.
    EXPECT_EQ(none, (std::vector<DeviceStatus>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}));

    // A table missing one function fails that one alone.
    device::FunctionTable partial = Recording();
    partial.timerSetClk = nullptr;
    binding::Use(partial);
    const std::vector<DeviceStatus> statuses = CallEach();
    EXPECT_EQ(statuses[6], binding::kNoFunction);
    EXPECT_EQ(statuses[7], 28);
    // The first round recorded nothing, so g_calls holds the second round alone: 14 calls less the
    // one with the null entry.
    EXPECT_EQ(g_calls.size(), 13U);
    // The table in use outlives the test, so it is emptied again, and the open after it shows that
    // this takes effect.
    binding::Use(device::FunctionTable{});
    EXPECT_EQ(Tolvan_Open(0), 0);
}

TEST(Dispatch, EachCallReachesItsOwnEntryWithItsArgumentsAndResults) {
    g_calls.clear();
    binding::Use(Recording());
    // The results stand in the order of the calls, so the 22 of Close comes last, just before the
    // three outputs. This comparison also fills g_calls for the next one.
    EXPECT_EQ(CallEach(), (std::vector<DeviceStatus>{77, 21, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                                                     33, 22, 0xA5, 65535, -1}));
    // Join prints decimal numbers: 0xFFFF66 appears as 16777062 and 0xFE as 254.
    EXPECT_EQ(g_calls, (std::vector<std::string>{
                           "Open -3",
                           "Initialize 5",
                           "PortRead8 5 16777062",
                           "PortWrite8 5 16777063 254",
                           "TimerStop 5 6 -1 2 3",
                           "TimerStartA 5 7 -4 5 6",
                           "TimerSetClk 5 2 4",
                           "TimerSetLevel 5 9",
                           "TimerSetCapture 5 1 5 4",
                           "TimerSetCaptureCnt 5 2 100 -200",
                           "TimerReadCaptureCnt 5 0",
                           "TimerSetCnt 5 1 40000",
                           "TimerSetSinglePulse 5 1 1 62500 -8",
                           "Close 5",
                       }));
    // Without this the test that expects no table would fail if it ran later in the same process.
    binding::Use(device::FunctionTable{});
}

}  // namespace
