/*
 * The calls' trace lines, which the simulated board and the call recorder
 * both write: one case per call, the outputs shown only for a call that
 * succeeded, a null output pointer said and not read, the widest numbers,
 * and a line that cannot overflow its buffer.
 */
#include "trace/call_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using trace::CallLine;

// The append functions take different arguments, so each row wraps its call in a callable that
// needs only the line, and one loop can run them all.
struct Case {
    // Some rows capture the test's locals by reference, so the table must not outlive the test
    // body that declares them.
    std::function<void(CallLine&)> make;
    std::string expected;
};

// The whole text is compared, so a change in spacing, a label or the digits of a number fails its
// row.
TEST(CallLine, EveryCallsLine) {
    // Passed by address as the read's output. It also goes to the row whose result is 9, where the
    // expected text has no value part.
    const std::uint8_t byte = 0x0F;
    // The two counts differ in sign and size, so a line that swapped them, or printed one twice,
    // would not match.
    const std::int32_t first = -12499;
    const std::int32_t second = 24999;
    const std::vector<Case> cases = {
        {[](CallLine& l) { trace::AppendOpen(l, 0, 3); }, "Tolvan_Open(0) -> 3"},
        {[](CallLine& l) { trace::AppendOpen(l, 7, 0); }, "Tolvan_Open(7) -> 0"},
        {[](CallLine& l) { trace::AppendInitialize(l, 3, 0); }, "Tolvan_Initialize(h=3) -> 0"},
        {[](CallLine& l) { trace::AppendClose(l, 3, 8); }, "Tolvan_Close(h=3) -> 8"},
        {[&](CallLine& l) { trace::AppendPortRead8(l, 3, 0xFFFF66, 0, &byte); },
         "Tolvan_PortRead8(h=3, addr=0xFFFF66) -> 0 value=0x0F"},
        {[&](CallLine& l) { trace::AppendPortRead8(l, 3, 0x12, 9, &byte); },
         "Tolvan_PortRead8(h=3, addr=0x000012) -> 9"},
        {[](CallLine& l) { trace::AppendPortRead8(l, 3, 0xFFFF66, 0, nullptr); },
         "Tolvan_PortRead8(h=3, addr=0xFFFF66) -> 0 value=(null pointer)"},
        {[](CallLine& l) { trace::AppendPortWrite8(l, 3, 0xFFFF66, 0xF0, 0); },
         "Tolvan_PortWrite8(h=3, addr=0xFFFF66, value=0xF0) -> 0"},
        {[](CallLine& l) { trace::AppendTimerStop(l, 3, 6, -1, 0, 1, 0); },
         "Tolvan_TimerStop(h=3, mask=6, -1, 0, 1) -> 0"},
        {[](CallLine& l) { trace::AppendTimerStartA(l, 3, 1, -1, 0, 1, 9); },
         "Tolvan_TimerStartA(h=3, mask=1, -1, 0, 1) -> 9"},
        {[](CallLine& l) { trace::AppendTimerSetClk(l, 3, 2, 4, 0); },
         "Tolvan_TimerSetClk(h=3, ch=2, code=4) -> 0"},
        {[](CallLine& l) { trace::AppendTimerSetLevel(l, 3, 4, 0); },
         "Tolvan_TimerSetLevel(h=3, level=4) -> 0"},
        {[](CallLine& l) { trace::AppendTimerSetCapture(l, 3, 0, 5, 4, 0); },
         "Tolvan_TimerSetCapture(h=3, ch=0, first=5, second=4) -> 0"},
        {[](CallLine& l) { trace::AppendTimerSetCaptureCnt(l, 3, 0, 0, 0, 0); },
         "Tolvan_TimerSetCaptureCnt(h=3, ch=0, first=0, second=0) -> 0"},
        {[&](CallLine& l) { trace::AppendTimerReadCaptureCnt(l, 3, 0, 0, &first, &second); },
         "Tolvan_TimerReadCaptureCnt(h=3, ch=0) -> 0 first=-12499 second=24999"},
        {[&](CallLine& l) { trace::AppendTimerReadCaptureCnt(l, 3, 0, 8, &first, &second); },
         "Tolvan_TimerReadCaptureCnt(h=3, ch=0) -> 8"},
        {[&](CallLine& l) { trace::AppendTimerReadCaptureCnt(l, 3, 0, 0, &first, nullptr); },
         "Tolvan_TimerReadCaptureCnt(h=3, ch=0) -> 0 (null pointer)"},
        {[](CallLine& l) { trace::AppendTimerSetCnt(l, 3, 2, 0, 0); },
         "Tolvan_TimerSetCnt(h=3, ch=2, count=0) -> 0"},
        {[](CallLine& l) { trace::AppendTimerSetSinglePulse(l, 3, 1, 1, 62500, 0, 0); },
         "Tolvan_TimerSetSinglePulse(h=3, ch=1, mode=1, ticks=62500, 0) -> 0"},
        // Every number at its widest: each is shown whole, the address in
        // all its eight digits.
        {[](CallLine& l) {
             // INT_MIN takes eleven characters, a sign and ten digits. Six of them with the 56
             // characters of fixed text make a line of 122, the longest in the table, which must
             // come out uncut to match.
             trace::AppendTimerSetSinglePulse(l, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN,
                                              INT_MIN);
         },
         "Tolvan_TimerSetSinglePulse(h=-2147483648, ch=-2147483648, mode=-2147483648, "
         "ticks=-2147483648, -2147483648) -> -2147483648"},
        {[](CallLine& l) { trace::AppendPortWrite8(l, -1, 0xFFFFFFFFu, 0xFF, -1); },
         "Tolvan_PortWrite8(h=-1, addr=0xFFFFFFFF, value=0xFF) -> -1"},
    };
    for (const Case& c : cases) {
        // A new line for each row, because appending keeps what is already there and a shared one
        // would carry the earlier calls along.
        CallLine line;
        c.make(line);
        // A mismatch is reported and the loop goes on, so one run shows every row that differs.
        EXPECT_EQ(line.Text(), c.expected);
    }
}

TEST(CallLine, AppendsAfterWhatIsThereAndStopsAtItsEnd) {
    CallLine line;
    // The width of 8 pads 1.500 with three spaces in front, and the space after it parts the
    // number from the call.
    line.Append("%8.3f ", 1.5);
    trace::AppendClose(line, 1, 0);
    EXPECT_EQ(line.Text(), "   1.500 Tolvan_Close(h=1) -> 0");

    // Far more than fits: the text is cut, never written past, and stays
    // cut however much more comes.
    CallLine full;
    const std::string long_(1000, 'x');
    full.Append("%s", long_.c_str());
    // The length is measured rather than written down, so the buffer may change size within the
    // two bounds below.
    const std::size_t cut = full.Text().size();
    EXPECT_GT(cut, 200u);
    EXPECT_LT(cut, long_.size());
    // What is kept must be the start of the input, with no stray character at the cut.
    EXPECT_EQ(full.Text(), long_.substr(0, cut));
    // A full line takes not even part of a further call: its length must stay the same.
    trace::AppendOpen(full, 0, 1);
    EXPECT_EQ(full.Text().size(), cut);
}

}  // namespace
