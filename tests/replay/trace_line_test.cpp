/*
 * A trace's lines read back. Every function's line as the formatter writes
 * it, with the widest numbers, a failure and a null output pointer, reads
 * back into the call that made it, and the call's description is the line's
 * start; each of a trace line's forms gives its process, its time or its
 * note; and what the formatter would never write is no line.
 */
#include "replay/trace_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "trace/call_line.h"

namespace {

using device::Function;
using replay::TracedCall;

TracedCall Call(Function function, const std::vector<std::int32_t>& arguments, std::int32_t result,
                std::int32_t out0 = 0, std::int32_t out1 = 0, bool outputNull = false) {
    TracedCall call;
    call.function = function;
    for (const std::int32_t a : arguments) call.arguments[call.argumentCount++] = a;
    call.result = result;
    call.outputs[0] = out0;
    call.outputs[1] = out1;
    call.outputNull = outputNull;
    return call;
}

struct RoundTrip {
    std::function<void(trace::CallLine&)> format;
    TracedCall call;
};

TEST(TraceLineRead, EveryFunctionsLineReadsBackIntoItsCall) {
    const std::uint8_t byte = 0xFF;
    const std::int32_t low = INT_MIN;
    const std::int32_t high = INT_MAX;
    const std::vector<RoundTrip> cases = {
        {[](auto& l) { trace::AppendOpen(l, 0, 1); }, Call(Function::kOpen, {0}, 1)},
        {[](auto& l) { trace::AppendOpen(l, INT_MIN, 0); }, Call(Function::kOpen, {INT_MIN}, 0)},
        {[](auto& l) { trace::AppendInitialize(l, INT_MAX, 0); },
         Call(Function::kInitialize, {INT_MAX}, 0)},
        {[](auto& l) { trace::AppendClose(l, 1, -7); }, Call(Function::kClose, {1}, -7)},
        {[&](auto& l) { trace::AppendPortRead8(l, 1, 0xFFFF66, 0, &byte); },
         Call(Function::kPortRead8, {1, 0xFFFF66}, 0, 0xFF)},
        {[&](auto& l) { trace::AppendPortRead8(l, 1, 0xFFFFFFFFu, 5, &byte); },
         Call(Function::kPortRead8, {1, -1}, 5)},
        {[](auto& l) { trace::AppendPortRead8(l, 1, 0x12, 0, nullptr); },
         Call(Function::kPortRead8, {1, 0x12}, 0, 0, 0, true)},
        {[](auto& l) { trace::AppendPortWrite8(l, 1, 0xFFFF66, 0xFB, 0); },
         Call(Function::kPortWrite8, {1, 0xFFFF66, 0xFB}, 0)},
        {[](auto& l) { trace::AppendTimerStop(l, 1, 6, -1, 0, 1, 0); },
         Call(Function::kTimerStop, {1, 6, -1, 0, 1}, 0)},
        {[](auto& l) { trace::AppendTimerStartA(l, 1, INT_MIN, INT_MAX, INT_MIN, 0, 3); },
         Call(Function::kTimerStartA, {1, INT_MIN, INT_MAX, INT_MIN, 0}, 3)},
        {[](auto& l) { trace::AppendTimerSetClk(l, 1, 2, 255, 0); },
         Call(Function::kTimerSetClk, {1, 2, 255}, 0)},
        {[](auto& l) { trace::AppendTimerSetLevel(l, 1, 4, INT_MIN); },
         Call(Function::kTimerSetLevel, {1, 4}, INT_MIN)},
        {[](auto& l) { trace::AppendTimerSetCapture(l, 1, 0, 5, 4, 0); },
         Call(Function::kTimerSetCapture, {1, 0, 5, 4}, 0)},
        {[](auto& l) { trace::AppendTimerSetCaptureCnt(l, 1, 2, 0, -3, 0); },
         Call(Function::kTimerSetCaptureCnt, {1, 2, 0, -3}, 0)},
        {[&](auto& l) { trace::AppendTimerReadCaptureCnt(l, 1, 2, 0, &low, &high); },
         Call(Function::kTimerReadCaptureCnt, {1, 2}, 0, INT_MIN, INT_MAX)},
        {[&](auto& l) { trace::AppendTimerReadCaptureCnt(l, 1, 0, 9, &low, &high); },
         Call(Function::kTimerReadCaptureCnt, {1, 0}, 9)},
        {[&](auto& l) { trace::AppendTimerReadCaptureCnt(l, 1, 0, 0, &low, nullptr); },
         Call(Function::kTimerReadCaptureCnt, {1, 0}, 0, 0, 0, true)},
        {[](auto& l) { trace::AppendTimerSetCnt(l, 1, 2, 0, 0); },
         Call(Function::kTimerSetCnt, {1, 2, 0}, 0)},
        {[](auto& l) { trace::AppendTimerSetSinglePulse(l, 1, 1, 1, 62500, 0, 0); },
         Call(Function::kTimerSetSinglePulse, {1, 1, 1, 62500, 0}, 0)},
    };
    std::vector<bool> seen(device::kFunctionCount, false);
    for (const RoundTrip& c : cases) {
        trace::CallLine line;
        c.format(line);
        const std::string text(line.Text());
        SCOPED_TRACE(text);
        const std::optional<TracedCall> read = replay::ParseCallLine(text);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->function, c.call.function);
        ASSERT_EQ(read->argumentCount, c.call.argumentCount);
        for (int i = 0; i < c.call.argumentCount; ++i)
            EXPECT_EQ(read->arguments[i], c.call.arguments[i]) << "argument " << i;
        EXPECT_EQ(read->result, c.call.result);
        EXPECT_EQ(read->outputs[0], c.call.outputs[0]);
        EXPECT_EQ(read->outputs[1], c.call.outputs[1]);
        EXPECT_EQ(read->outputNull, c.call.outputNull);
        EXPECT_EQ(text.rfind(replay::DescribeCall(*read) + " -> ", 0), 0u);
        seen[static_cast<std::size_t>(read->function)] = true;
    }
    for (int f = 0; f < device::kFunctionCount; ++f)
        EXPECT_TRUE(seen[static_cast<std::size_t>(f)]) << device::FunctionName(Function(f));
}

TEST(TraceLineRead, EachFormOfATraceLine) {
    struct Form {
        const char* line;
        std::optional<std::uint32_t> process;
        bool note;
        std::optional<std::int64_t> sinceOpenUs;
    };
    const Form forms[] = {
        {"Tolvan_Open(0) -> 1", std::nullopt, false, std::nullopt},
        {"5     12.345 Tolvan_TimerSetLevel(h=1, level=4) -> 0\r\n", 5u, false, 12345},
        {"1234      0.000 Tolvan_Open(0) -> 1", 1234u, false, 0},
        {"1234     -0.002 Tolvan_Close(h=1) -> 0", 1234u, false, -2},
        {"4294967295 1234567.890 Tolvan_Close(h=1) -> 0", 4294967295u, false, 1234567890},
        {"77 # 2026-12-22T05:31:07.250Z: Tolvan_Open in process 77", 77u, true, std::nullopt},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.line);
        const auto read = replay::ParseTraceLine(form.line);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->processId, form.process);
        EXPECT_EQ(read->note, form.note);
        EXPECT_EQ(read->sinceOpenUs, form.sinceOpenUs);
    }
}

// Every line here is one the formatter never writes, many a character from
// one it does.
TEST(TraceLineRead, WhatTheFormatterNeverWritesIsNoLine) {
    const char* const lines[] = {
        "",
        "   ",
        "hello",
        "Tolvan_Open(0)",
        "Tolvan_Open(0) -> ",
        "Tolvan_Open(0) -> 1 ",
        "Tolvan_Open(0) -> 1 value=0x01",
        "Tolvan_Frobnicate(h=1) -> 0",
        "Tolvan_Close(1) -> 0",
        "Tolvan_Close(h=1, 2) -> 0",
        "Tolvan_Close(h=+1) -> 0",
        "Tolvan_Close(h=2147483648) -> 0",
        "Tolvan_TimerSetClk(h=1, ch=2, code=256) -> 0",
        "Tolvan_TimerSetClk(h=1, ch=2, code=-1) -> 0",
        "Tolvan_PortRead8(h=1, addr=0xffff66) -> 0 value=0x01",
        "Tolvan_PortRead8(h=1, addr=0x100000000) -> 0 value=0x01",
        "Tolvan_PortRead8(h=1, addr=0xFFFF66) -> 0 value=0x100",
        "Tolvan_PortRead8(h=1, addr=0xFFFF66) -> 0",
        "Tolvan_PortWrite8(h=1, addr=0xFFFF66, value=0x1FF) -> 0",
        "Tolvan_TimerReadCaptureCnt(h=1, ch=2) -> 0 first=1",
        "Tolvan_TimerReadCaptureCnt(h=1, ch=2) -> 0 first=1 second=2 third=3",
        "Tolvan_TimerReadCaptureCnt(h=1, ch=2) -> 4 first=1 second=2",
        "Tolvan_TimerSetLevel(h=1,level=4) -> 0",
        "Tolvan_TimerSetLevel(h=1, level=4) -> 0\r",
        "12.345",
        "      12.345 Tolvan_TimerSetLevel(h=1, level=4) -> 0",
        "# a note without its process",
        "7 12.345 Tolvan_Frobnicate(h=1) -> 0",
        "12 Tolvan_Open(0) -> 1",
        "12. Tolvan_Open(0) -> 1",
        "1.2345 Tolvan_Open(0) -> 1",
        "1 2 3.000 Tolvan_Open(0) -> 1",
        "x 3.000 Tolvan_Open(0) -> 1",
        "4294967296 3.000 Tolvan_Open(0) -> 1",
        "3.000 # a note with a time",
        "1234 3.000",
        // Near misses: the numbers in forms the formatter never writes.
        "Tolvan_Close(h=01) -> 0",
        "Tolvan_Close(h=-0) -> 0",
        "Tolvan_Close(h=00) -> 0",
        "Tolvan_Close(h=1) -> -0",
        "Tolvan_Close(h=1) -> 00",
        "Tolvan_Open(-01) -> 1",
        "Tolvan_TimerSetClk(h=1, ch=2, code=04) -> 0",
        "Tolvan_TimerSetClk(h=1, ch=2, code=-0) -> 0",
        "Tolvan_TimerSetClk(h=1, ch=2, code=+4) -> 0",
        "Tolvan_PortRead8(h=1, addr=0xFFFF6) -> 0 value=0x01",
        "Tolvan_PortRead8(h=1, addr=0x0) -> 0 value=0x01",
        "Tolvan_PortRead8(h=1, addr=0x0FFFFF66) -> 0 value=0x01",
        "Tolvan_PortRead8(h=1, addr=0x0000000012) -> 0 value=0x01",
        "Tolvan_PortRead8(h=1, addr=0xFFFF66) -> 0 value=0x1",
        "Tolvan_PortRead8(h=1, addr=0xFFFF66) -> 0 value=0x001",
        "Tolvan_PortRead8(h=1, addr=0xFFFF66) -> 0 value=0xab",
        "Tolvan_PortWrite8(h=1, addr=0xFFFF66, value=0xB) -> 0",
        "Tolvan_TimerReadCaptureCnt(h=1, ch=2) -> 0 first=-0 second=2",
        "Tolvan_TimerReadCaptureCnt(h=1, ch=2) -> 0 first=1 second=02",
        "Tolvan_TimerStop(h=1, mask=6, -01, 0, 1) -> 0",
        "Tolvan_TimerSetLevel(h=1, level=4) -> 0 ",
        "1234      4.522  Tolvan_Open(0) -> 1",
        "1234      4.522 Tolvan_Open(00) -> 1",
    };
    for (const char* line : lines) {
        EXPECT_FALSE(replay::ParseTraceLine(line).has_value()) << "'" << line << "'";
    }
    const std::string withNul("Tolvan_Open(0) -> 1\0", 20);
    EXPECT_FALSE(replay::ParseTraceLine(withNul).has_value());
}

}  // namespace
