/*
 * The call recorder's plain pieces: which library and trace file it takes,
 * the note of an open, a kept call back into its
 * line, and the buffer of calls that waits for the file, with its ceiling.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorder/call_record.h"
#include "recorder/paths.h"
#include "recorder/pending_calls.h"
#include "recorder/trace_text.h"

namespace {

TEST(RecorderPaths, OnlyFullPathsNameTheLibrary) {
    struct Case {
        const wchar_t* path;
        bool full;
    };
    for (const Case& c : std::vector<Case>{
             {L"C:\\Board\\TOLVANIO.dll", true},
             {L"d:/board/TOLVANIO.dll", true},
             {L"\\\\server\\share\\TOLVANIO.dll", true},
             {L"\\\\?\\C:\\Board\\TOLVANIO.dll", true},
             {L"//server/share/TOLVANIO.dll", true},
             {L"TOLVANIO.dll", false},                // the search path's
             {L".\\TOLVANIO.dll", false},             // the current directory's
             {L"..\\Board\\TOLVANIO.dll", false},     // from the current directory
             {L"\\Board\\TOLVANIO.dll", false},       // the current drive's root
             {L"C:TOLVANIO.dll", false},              // the drive's current directory
             {L"C:\\", false},                        // a root, no file
             {L"\\\\\\server\\TOLVANIO.dll", false},  // no server name
             {L"1:\\TOLVANIO.dll", false},
             {L"", false},
         })
        EXPECT_EQ(recorder::IsFullPath(c.path), c.full) << std::wstring(c.path).size();
}

TEST(RecorderPaths, TheLibraryNamedOrBesideTheRecorder) {
    const std::wstring self = L"C:\\Program Files\\Ostrevan\\TOLVANIO.dll";

    const recorder::VendorChoice beside = recorder::ChooseVendorPath(L"", self);
    EXPECT_EQ(beside.path, L"C:\\Program Files\\Ostrevan\\TOLVANIO-vendor.dll");
    EXPECT_TRUE(beside.error.empty());
    EXPECT_EQ(recorder::ChooseVendorPath(L"", L"C:\\TOLVANIO.dll").path,
              L"C:\\TOLVANIO-vendor.dll");

    const recorder::VendorChoice named = recorder::ChooseVendorPath(L"D:\\maker\\T.dll", self);
    EXPECT_EQ(named.path, L"D:\\maker\\T.dll");

    // A relative name is refused, with what to give instead, not looked up.
    const recorder::VendorChoice relative = recorder::ChooseVendorPath(L"TOLVANIO.dll", self);
    EXPECT_TRUE(relative.path.empty());
    EXPECT_EQ(relative.error,
              L"TOLVANIO_VENDOR must be the full path of the board maker's library, such as "
              L"C:\\Board\\TOLVANIO.dll, not \"TOLVANIO.dll\"");

    // Without a full path of its own there is no folder to look in.
    for (const wchar_t* unknown : {L"", L"TOLVANIO.dll", L"dir\\TOLVANIO.dll"}) {
        const recorder::VendorChoice none = recorder::ChooseVendorPath(L"", unknown);
        EXPECT_TRUE(none.path.empty());
        EXPECT_NE(none.error.find(L"TOLVANIO_VENDOR"), std::wstring::npos);
    }
}

TEST(RecorderPaths, TheTraceNamedOrInTheTemporaryFolder) {
    EXPECT_EQ(recorder::ChooseTracePath(L"", L"C:\\Users\\a\\AppData\\Local\\Temp\\"),
              L"C:\\Users\\a\\AppData\\Local\\Temp\\tolvanio-trace.txt");
    EXPECT_EQ(recorder::ChooseTracePath(L"", L"C:\\Temp"), L"C:\\Temp\\tolvanio-trace.txt");
    EXPECT_EQ(recorder::ChooseTracePath(L"", L"C:/Temp/"), L"C:/Temp/tolvanio-trace.txt");
    EXPECT_EQ(recorder::ChooseTracePath(L"x.txt", L"C:\\Temp\\"), L"x.txt");
    EXPECT_EQ(recorder::ChooseTracePath(L"", L""), L"tolvanio-trace.txt");
}

TEST(RecorderText, TheNoteOfAnOpen) {
    EXPECT_EQ(recorder::OpenNote({2026, 12, 22, 5, 31, 7, 25}, 1234),
              "2026-12-22T05:31:07.025Z: Tolvan_Open in process 1234");
    EXPECT_EQ(recorder::OpenNote({2027, 1, 1, 0, 0, 0, 0}, 4294967295UL),
              "2027-01-01T00:00:00.000Z: Tolvan_Open in process 4294967295");
}

recorder::CallRecord Record(std::int64_t ns, device::Function function,
                            std::vector<std::int32_t> arguments, std::int32_t result) {
    recorder::CallRecord call;
    call.sinceOpenNs = ns;
    call.function = function;
    for (std::size_t i = 0; i < arguments.size(); ++i) call.arguments[i] = arguments[i];
    call.result = result;
    return call;
}

recorder::CallRecord WithOutputs(recorder::CallRecord call, std::int32_t first, std::int32_t second,
                                 bool null) {
    call.outputs[0] = first;
    call.outputs[1] = second;
    call.outputNull = null;
    return call;
}

TEST(RecorderCallRecord, EachKeptCallBecomesTheBoardsLine) {
    using F = device::Function;
    struct Case {
        recorder::CallRecord call;
        const char* line;
    };
    const std::int32_t top = recorder::Slot(0xFFFFFFFFu);
    for (const Case& c : std::vector<Case>{
             {Record(0, F::kOpen, {0}, 1), "     0.000 Tolvan_Open(0) -> 1"},
             {Record(4472123, F::kInitialize, {1}, 0), "     4.472 Tolvan_Initialize(h=1) -> 0"},
             {Record(1000, F::kClose, {1}, 8), "     0.001 Tolvan_Close(h=1) -> 8"},
             {WithOutputs(Record(0, F::kPortRead8, {1, top}, 0), 0xA5, 0, false),
              "     0.000 Tolvan_PortRead8(h=1, addr=0xFFFFFFFF) -> 0 value=0xA5"},
             {WithOutputs(Record(0, F::kPortRead8, {1, 0xFFFF66}, 0), 0, 0, true),
              "     0.000 Tolvan_PortRead8(h=1, addr=0xFFFF66) -> 0 value=(null pointer)"},
             {WithOutputs(Record(0, F::kPortRead8, {1, 0xFFFF66}, 6), 0, 0, true),
              "     0.000 Tolvan_PortRead8(h=1, addr=0xFFFF66) -> 6"},
             {Record(0, F::kPortWrite8, {1, recorder::Slot(0x80000000u), 0xFE}, 0),
              "     0.000 Tolvan_PortWrite8(h=1, addr=0x80000000, value=0xFE) -> 0"},
             {Record(0, F::kTimerStop, {1, 6, -1, 0, 1}, 0),
              "     0.000 Tolvan_TimerStop(h=1, mask=6, -1, 0, 1) -> 0"},
             {Record(0, F::kTimerStartA, {1, 1, -1, 2, 3}, 9),
              "     0.000 Tolvan_TimerStartA(h=1, mask=1, -1, 2, 3) -> 9"},
             {Record(0, F::kTimerSetClk, {1, 2, 4}, 0),
              "     0.000 Tolvan_TimerSetClk(h=1, ch=2, code=4) -> 0"},
             {Record(0, F::kTimerSetLevel, {1, 4}, 0),
              "     0.000 Tolvan_TimerSetLevel(h=1, level=4) -> 0"},
             {Record(0, F::kTimerSetCapture, {1, 2, 5, 4}, 0),
              "     0.000 Tolvan_TimerSetCapture(h=1, ch=2, first=5, second=4) -> 0"},
             {Record(0, F::kTimerSetCaptureCnt, {1, 0, 65535, -1}, 7),
              "     0.000 Tolvan_TimerSetCaptureCnt(h=1, ch=0, first=65535, second=-1) -> 7"},
             {WithOutputs(Record(0, F::kTimerReadCaptureCnt, {1, 2}, 0), -3, 1003, false),
              "     0.000 Tolvan_TimerReadCaptureCnt(h=1, ch=2) -> 0 first=-3 second=1003"},
             {WithOutputs(Record(0, F::kTimerReadCaptureCnt, {1, 2}, 0), 0, 0, true),
              "     0.000 Tolvan_TimerReadCaptureCnt(h=1, ch=2) -> 0 (null pointer)"},
             {WithOutputs(Record(0, F::kTimerReadCaptureCnt, {1, 2}, 1), -3, 1003, false),
              "     0.000 Tolvan_TimerReadCaptureCnt(h=1, ch=2) -> 1"},
             {Record(0, F::kTimerSetCnt, {1, 2, INT32_MIN}, 0),
              "     0.000 Tolvan_TimerSetCnt(h=1, ch=2, count=-2147483648) -> 0"},
             {Record(0, F::kTimerSetSinglePulse, {1, 1, 1, 62500, 0}, 0),
              "     0.000 Tolvan_TimerSetSinglePulse(h=1, ch=1, mode=1, ticks=62500, 0) -> 0"},
         }) {
        trace::CallLine line;
        recorder::AppendRecord(line, 9, c.call);
        EXPECT_EQ(line.Text(), "9 " + std::string(c.line));
    }
}

TEST(RecorderCallRecord, UnsignedArgumentsKeepTheirBits) {
    for (const std::uint32_t value : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFF66u, 0xFFFFFFFFu})
        EXPECT_EQ(recorder::Unsigned(recorder::Slot(value)), value);
    EXPECT_EQ(recorder::Slot(0xFFFFFFFFu), -1);
}

std::string Text(recorder::PendingCalls& pending) {
    recorder::PendingBatch batch;
    pending.TakeInto(batch);
    std::string text = "left over";
    text.clear();
    batch.AppendText(text, 77);
    return text;
}

TEST(RecorderPendingCalls, CallsAndNotesInTheirOrderEndedAsWindowsText) {
    using F = device::Function;
    recorder::PendingCalls pending(1000);
    EXPECT_TRUE(pending.Empty());
    pending.AddNote("opened");
    pending.AddCall(Record(0, F::kOpen, {0}, 1));
    pending.AddNote("library");
    pending.AddNote("");
    pending.AddCall(Record(2000, F::kClose, {1}, 0));
    pending.AddNote("after");
    EXPECT_FALSE(pending.Empty());
    EXPECT_EQ(Text(pending),
              "77 # opened\r\n77      0.000 Tolvan_Open(0) -> 1\r\n77 # library\r\n77 # \r\n"
              "77      0.002 Tolvan_Close(h=1) -> 0\r\n77 # after\r\n");
    EXPECT_TRUE(pending.Empty());
    EXPECT_EQ(Text(pending), "");

    // A batch taken reuses what it holds: nothing of the last one stays.
    pending.AddCall(Record(0, F::kInitialize, {1}, 0));
    recorder::PendingBatch batch;
    pending.TakeInto(batch);
    pending.AddNote("only this");
    pending.TakeInto(batch);
    std::string text;
    batch.AppendText(text, 77);
    EXPECT_EQ(text, "77 # only this\r\n");
}

TEST(RecorderPendingCalls, BeyondTheCeilingCallsAreCountedAndSaidOnce) {
    using F = device::Function;
    recorder::PendingCalls pending(2);
    pending.AddCall(Record(0, F::kInitialize, {1}, 0));
    pending.AddNote("kept, before the gap");
    pending.AddCall(Record(0, F::kClose, {1}, 0));
    pending.AddCall(Record(0, F::kOpen, {0}, 1));
    pending.AddNote("kept, after the gap");
    pending.AddCall(Record(0, F::kOpen, {0}, 2));
    EXPECT_EQ(Text(pending),
              "77      0.000 Tolvan_Initialize(h=1) -> 0\r\n77 # kept, before the gap\r\n"
              "77      0.000 Tolvan_Close(h=1) -> 0\r\n"
              "77 # 2 lines lost here: the trace file did not take them in time\r\n"
              "77 # kept, after the gap\r\n");
    EXPECT_TRUE(pending.Empty());

    // Once taken, calls are kept again; a call alone is said so.
    pending.AddCall(Record(0, F::kOpen, {0}, 3));
    pending.AddCall(Record(0, F::kOpen, {0}, 4));
    pending.AddCall(Record(0, F::kOpen, {0}, 5));
    EXPECT_EQ(Text(pending),
              "77      0.000 Tolvan_Open(0) -> 3\r\n77      0.000 Tolvan_Open(0) -> 4\r\n"
              "77 # 1 line lost here: the trace file did not take them in time\r\n");

    // Dropped calls alone still wait to be said.
    recorder::PendingCalls none(0);
    none.AddCall(Record(0, F::kOpen, {0}, 1));
    EXPECT_FALSE(none.Empty());
    EXPECT_EQ(Text(none), "77 # 1 line lost here: the trace file did not take them in time\r\n");
}

}  // namespace
