/*
 * The call recorder's plain pieces: which library and trace file it takes,
 * the note of an open, a kept call back into its
 * line, and the buffer of calls that waits for the file, with its ceiling.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recorder/call_record.h"
#include "recorder/messages.h"
#include "recorder/paths.h"
#include "recorder/pending_calls.h"
#include "recorder/trace_text.h"
#include "recorder/write_ledger.h"
#include "trace/stamp.h"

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
         })
        EXPECT_EQ(
            static_cast<bool>(recorder::ChooseVendorPath(c.path, L"C:\\Ostrevan\\TOLVANIO.dll")),
            c.full)
            << std::wstring(c.path).size();
}

TEST(RecorderPaths, TheLibraryNamedOrBesideTheRecorder) {
    const std::wstring self = L"C:\\Program Files\\Ostrevan\\TOLVANIO.dll";

    const text::Outcome<std::wstring> beside = recorder::ChooseVendorPath(L"", self);
    ASSERT_TRUE(beside) << beside.Why();
    EXPECT_EQ(*beside, L"C:\\Program Files\\Ostrevan\\TOLVANIO-vendor.dll");
    EXPECT_EQ(*recorder::ChooseVendorPath(L"", L"C:\\TOLVANIO.dll"), L"C:\\TOLVANIO-vendor.dll");

    const text::Outcome<std::wstring> named = recorder::ChooseVendorPath(L"D:\\maker\\T.dll", self);
    EXPECT_EQ(*named, L"D:\\maker\\T.dll");

    // A relative name is refused, with what to give instead, not looked up.
    const text::Outcome<std::wstring> relative = recorder::ChooseVendorPath(L"TOLVANIO.dll", self);
    EXPECT_FALSE(relative);
    EXPECT_EQ(relative.Why(),
              "TOLVANIO_VENDOR must be the full path of the board maker's library, such as "
              "C:\\Board\\TOLVANIO.dll, not \"TOLVANIO.dll\"");
    // What the user gave is quoted: no escape sequence, line end or page of
    // text reaches a terminal or the trace.
    const text::Outcome<std::wstring> hostile =
        recorder::ChooseVendorPath(L"\x1b[2J\r\n4242      0.000 Tolvan_Open(0) -> 7", self);
    EXPECT_EQ(hostile.Why().substr(hostile.Why().find(" not ")),
              " not \"\\x1b[2J\\x0d\\x0a4242      0.000 Tolvan_Open(0) -> 7\"");
    const text::Outcome<std::wstring> longOne =
        recorder::ChooseVendorPath(std::wstring(30000, L'v'), self);
    EXPECT_LT(longOne.Why().size(), 300u);
    EXPECT_NE(longOne.Why().find("(30000 bytes in all)"), std::string::npos);

    // Without a full path of its own there is no folder to look in.
    for (const wchar_t* unknown : {L"", L"TOLVANIO.dll", L"dir\\TOLVANIO.dll"}) {
        const text::Outcome<std::wstring> none = recorder::ChooseVendorPath(L"", unknown);
        EXPECT_FALSE(none);
        EXPECT_NE(none.Why().find("TOLVANIO_VENDOR"), std::string::npos);
    }
}

TEST(RecorderPaths, TheTraceNamedOrInTheTemporaryFolder) {
    // The separator is added only where the folder lacks one, and a forward slash at the end
    // counts as one.
    EXPECT_EQ(recorder::ChooseTracePath(L"", L"C:\\Users\\a\\AppData\\Local\\Temp\\"),
              L"C:\\Users\\a\\AppData\\Local\\Temp\\tolvanio-trace.txt");
    EXPECT_EQ(recorder::ChooseTracePath(L"", L"C:\\Temp"), L"C:\\Temp\\tolvanio-trace.txt");
    EXPECT_EQ(recorder::ChooseTracePath(L"", L"C:/Temp/"), L"C:/Temp/tolvanio-trace.txt");
    // Unlike the library's path, a relative trace path is taken as it stands.
    EXPECT_EQ(recorder::ChooseTracePath(L"x.txt", L"C:\\Temp\\"), L"x.txt");
    // With no temporary folder known, the bare name is left, which the system resolves from the
    // current directory.
    EXPECT_EQ(recorder::ChooseTracePath(L"", L""), L"tolvanio-trace.txt");
}

TEST(RecorderText, TheNoteOfAnOpen) {
    // The last field is milliseconds, padded to three digits, so 25 becomes ".025" and not ".25".
    EXPECT_EQ(recorder::OpenNote({2026, 12, 22, 5, 31, 7, 25}, 1234),
              "2026-12-22T05:31:07.025Z: Tolvan_Open in process 1234");
    // The largest 32-bit process number must print unsigned; through a signed type it would come
    // out as -1.
    EXPECT_EQ(recorder::OpenNote({2027, 1, 1, 0, 0, 0, 0}, 4294967295UL),
              "2027-01-01T00:00:00.000Z: Tolvan_Open in process 4294967295");
}

// Builds a kept call as the recorder would hold it, with the arguments in the order of the call
// and the handle first where there is one. Slots beyond the given arguments keep the record's
// defaults. The list must not be longer than the record's array, since nothing checks it here.
recorder::CallRecord Record(std::int64_t ns, device::Function function,
                            std::vector<std::int32_t> arguments, std::int32_t result) {
    recorder::CallRecord call;
    call.sinceOpenNs = ns;
    call.function = function;
    for (std::size_t i = 0; i < arguments.size(); ++i) call.arguments[i] = arguments[i];
    call.result = result;
    return call;
}

// Adds what the call wrote through its output pointers. It works on a copy, so it can be wrapped
// around Record in a table row. `null` marks a call that was given a null pointer for its outputs.
recorder::CallRecord WithOutputs(recorder::CallRecord call, std::int32_t first, std::int32_t second,
                                 bool null) {
    call.outputs[0] = first;
    call.outputs[1] = second;
    call.outputNull = null;
    return call;
}

// The record holds raw numbers, and the function alone decides how each is written: addresses and
// port values in hexadecimal, timer arguments in signed decimal. Nanoseconds become milliseconds
// with three decimals, so 4472123 reads 4.472. Outputs appear only when the result is 0: the same
// null output is named after result 0 and left out after result 6.
TEST(RecorderCallRecord, EachKeptCallBecomesTheBoardsLine) {
    using F = device::Function;
    struct Case {
        recorder::CallRecord call;
        const char* line;
    };
    // As a signed slot this is -1, yet the line must show 0xFFFFFFFF, so the address has to be
    // turned back to unsigned before it is printed.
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
        // A new line for each case, so no text of the case before can help a comparison pass. The
        // 9 is the process number that AppendRecord puts in front.
        trace::CallLine line;
        recorder::AppendRecord(line, 9, c.call);
        EXPECT_EQ(line.Text(), "9 " + std::string(c.line));
    }
}

TEST(RecorderCallRecord, UnsignedArgumentsKeepTheirBits) {
    // The values lie on both sides of the sign bit. From 0x80000000 up the slot is negative, and
    // the way back must still give the same 32 bits.
    for (const std::uint32_t value : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFF66u, 0xFFFFFFFFu})
        EXPECT_EQ(recorder::Unsigned(recorder::Slot(value)), value);
    EXPECT_EQ(recorder::Slot(0xFFFFFFFFu), -1);
}

// Takes everything that waits and gives it as the text for the file, for process 77. Taking
// empties `pending`, so a second call gives only what was added since.
std::string Text(recorder::PendingCalls& pending) {
    recorder::PendingBatch batch;
    pending.TakeInto(batch);
    // The string has been used and cleared before the text is appended, like a buffer that serves
    // one write after another.
    std::string text = "left over";
    text.clear();
    batch.AppendText(text, 77);
    return text;
}

TEST(RecorderPendingCalls, CallsAndNotesInTheirOrderEndedAsWindowsText) {
    using F = device::Function;
    // The ceiling is far above the two calls added, so nothing is dropped and only order and line
    // ends are tested.
    recorder::PendingCalls pending(1000);
    EXPECT_TRUE(pending.Empty());
    pending.AddNote("opened");
    pending.AddCall(Record(0, F::kOpen, {0}, 1));
    pending.AddNote("library");
    pending.AddNote("");
    pending.AddCall(Record(2000, F::kClose, {1}, 0));
    pending.AddNote("after");
    EXPECT_FALSE(pending.Empty());
    // Notes keep their place among the calls, before the first and after the last too, and an
    // empty note still gets a line of its own.
    EXPECT_EQ(Text(pending),
              "77 # opened\r\n77      0.000 Tolvan_Open(0) -> 1\r\n77 # library\r\n77 # \r\n"
              "77      0.002 Tolvan_Close(h=1) -> 0\r\n77 # after\r\n");
    EXPECT_TRUE(pending.Empty());
    EXPECT_EQ(Text(pending), "");

    // A batch taken reuses what it holds: nothing of the last one stays.
    pending.AddCall(Record(0, F::kInitialize, {1}, 0));
    // The same batch is filled twice without being written in between. The second take must
    // replace the Initialize call, not add to it, or that call would show up before the note.
    recorder::PendingBatch batch;
    pending.TakeInto(batch);
    pending.AddNote("only this");
    pending.TakeInto(batch);
    std::string text;
    batch.AppendText(text, 77);
    EXPECT_EQ(text, "77 # only this\r\n");
}

// A note with a path of Windows' longest, each unit three bytes of UTF-8,
// goes to the file within the longest trace line, its start and end kept.
TEST(RecorderPendingCalls, ANoteKeepsToTheLongestTraceLine) {
    recorder::PendingCalls pending(10);
    std::wstring path = L"C:\\";
    while (path.size() < 32767 - 4) path += L'\u8868';
    const std::string note =
        "loading the board maker's library " + recorder::QuotedPath(path + L"\\T.dll");
    pending.AddNote(note);
    const std::string text = Text(pending);
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    const std::string line = text.substr(0, text.size() - 2);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_LE(line.size(), trace::kLongestLine);
    EXPECT_EQ(line.rfind("77 # loading the board maker's library \"C:\\", 0), 0u);
    EXPECT_EQ(line.substr(line.size() - 7), "\\T.dll\"");
    EXPECT_NE(line.find(" bytes left out ...]"), std::string::npos);
}

TEST(RecorderPendingCalls, BeyondTheCeilingCallsAreCountedAndSaidOnce) {
    using F = device::Function;
    // The ceiling counts calls, not notes: Initialize and Close fill it, both Opens are dropped,
    // and both notes stay.
    recorder::PendingCalls pending(2);
    pending.AddCall(Record(0, F::kInitialize, {1}, 0));
    pending.AddNote("kept, before the gap");
    pending.AddCall(Record(0, F::kClose, {1}, 0));
    pending.AddCall(Record(0, F::kOpen, {0}, 1));
    pending.AddNote("kept, after the gap");
    pending.AddCall(Record(0, F::kOpen, {0}, 2));
    // The count stands where the first call was dropped. The second drop comes after the last note
    // but joins the same count, so one line says 2 and no second one follows.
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
    // Two of the three fit again, which shows that the take cleared both the room used and the old
    // count; the one dropped is said in the singular.
    EXPECT_EQ(Text(pending),
              "77      0.000 Tolvan_Open(0) -> 3\r\n77      0.000 Tolvan_Open(0) -> 4\r\n"
              "77 # 1 line lost here: the trace file did not take them in time\r\n");

    // Dropped calls alone still wait to be said.
    recorder::PendingCalls none(0);
    // With no room at all nothing is kept but the count. Empty() must still be false, or a caller
    // that asks it before taking would never write the loss.
    none.AddCall(Record(0, F::kOpen, {0}, 1));
    EXPECT_FALSE(none.Empty());
    EXPECT_EQ(Text(none), "77 # 1 line lost here: the trace file did not take them in time\r\n");
}

TEST(RecorderMessages, TextOfAnyScriptAsUtf8) {
    EXPECT_EQ(recorder::Utf8(L"C:\\a\u00E9\u6E2C\uD55C"), "C:\\a\u00E9\u6E2C\uD55C");
    // A high surrogate without its low half becomes U+FFFD, and the letter after it must not be
    // swallowed as if it were the missing half.
    EXPECT_EQ(recorder::Utf8(std::wstring{L'x', static_cast<wchar_t>(0xD800), L'y'}),
              "x\uFFFDy");  // half a pair
    // Quoting leaves backslashes and letters of other scripts alone, so the user can recognise the
    // path; only characters such as line ends are escaped.
    EXPECT_EQ(recorder::Quoted(L"C:\\\u6E2C\u5B9A\\t.txt"), "\"C:\\\u6E2C\u5B9A\\t.txt\"");
}

// Why a library that is there did not load, by the loader's step; and
// "rename" only when the file is not there.
TEST(RecorderMessages, TheStepOfTheLoadThatFailed) {
    // `error` is the Windows error code of the load, `there` says whether the file exists, and
    // `named` whether its path came from TOLVANIO_VENDOR.
    struct Case {
        unsigned long error;
        bool there;
        bool named;
        const char* says;
    };
    // Code 126 comes twice because the loader gives it both for a missing file and for a missing
    // library that the file needs; only `there` tells the two apart. The last row shows the
    // general wording for a code with no explanation of its own.
    for (const Case& c : std::vector<Case>{
             {126, false, false,
              "the file is not there: rename the board maker's TOLVANIO.dll to "
              "TOLVANIO-vendor.dll beside the recorder"},
             {2, false, true, "the file is not there: TOLVANIO_VENDOR must name it"},
             {126, true, false, "the file is there, but a library it needs was not found"},
             {1114, true, false, "the file is there, but its start-up failed"},
             {998, true, false, "the file is there, but it crashed in its start-up"},
             {193, true, true, "the file is there, but it is no 32-bit Windows library"},
             {5, true, false, "the file is there, but it cannot be read"},
             {31, true, false, "the file is there, but the system would not load it"},
         }) {
        const std::string said = recorder::LoadFailure(L"C:\\b\\TOLVANIO-vendor.dll", c.error,
                                                       "system words", c.there, c.named);
        EXPECT_EQ(said.rfind("cannot load the board maker's library "
                             "\"C:\\b\\TOLVANIO-vendor.dll\": system words; ",
                             0),
                  0u)
            << said;
        // The start of the message is the same for every case: path, then the system's words. The
        // step follows them, so it can be looked for anywhere in the rest.
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        // Renaming helps only where the recorder looked beside itself and found nothing. With a
        // path named, the variable is what has to change.
        EXPECT_EQ(said.find("rename") != std::string::npos, !c.there && !c.named) << said;
    }
}

// The writes as the file took them: all, part, none; what reached the file
// holds every line whole, the lost ones counted where they are missing.
TEST(RecorderWriteLedger, AHoleIsMarkedWhereTheLinesAreMissing) {
    // One ledger serves all the writes, since it carries a hole from one write to the next.
    recorder::WriteLedger ledger;
    std::string file;
    std::string out;
    const auto write = [&](std::string_view lines, std::size_t room, const char* cause) {
        // Compose comes first, as it puts the note of an open hole, if there is one, before the
        // new lines. `room` then plays the file that takes only so many bytes, and Settle must get
        // the same text with the count that went through, to work out which lines were cut or
        // lost.
        ledger.Compose(out, lines, 7);
        const std::size_t written = std::min(room, out.size());
        file += out.substr(0, written);
        return ledger.Settle(out, written, cause);
    };
    // Settle's result tells whether to report a loss to the user. It is true for the ledger's
    // first loss only: further down, a new hole opens after this one is closed and the result
    // stays false.
    EXPECT_FALSE(write("7      0.001 a\r\n", 1000, ""));
    // Cut inside its second line: the first is on file, two lines lost.
    EXPECT_TRUE(write("7      0.002 b\r\n7      0.003 c\r\n7      0.004 d\r\n", 24, "disk full"));
    EXPECT_TRUE(ledger.HoleOpen());
    // Nothing goes through: the hole grows, said only the first time.
    EXPECT_FALSE(write("7      0.005 e\r\n", 0, "disk full"));
    // Each line is 16 bytes. Of the 24 that went through, 16 are line b and 8 the start of c, so c
    // counts as lost along with d and e. The bytes lost are the 24 left of that write and the 16
    // of e, the 40 in the note below.
    EXPECT_EQ(ledger.LostLines(), 3u);
    // Then it does: a line end, the note, the lines.
    EXPECT_FALSE(write("7      0.006 f\r\n", 1000, ""));
    EXPECT_FALSE(ledger.HoleOpen());
    EXPECT_EQ(file,
              "7      0.001 a\r\n7      0.002 b\r\n7      0\r\n"
              "7 # 3 lines (40 bytes) lost here: the trace file did not take them (disk full); "
              "the line before this one is cut short\r\n"
              "7      0.006 f\r\n");
    // A note cut short itself comes again, whole, after a line end.
    EXPECT_TRUE(recorder::WriteLedger().HoleOpen() == false);
    // With no hole open and no lines there is nothing to write; the tail compared below would show
    // any stray note.
    EXPECT_FALSE(write("", 1000, ""));
    EXPECT_FALSE(write("7      0.007 g\r\n", 0, "gone"));
    // Line g is wholly lost, so the next write starts with a note of 1 line. Five bytes of it, "7
    // # 1", reach the file, and h is lost behind it.
    EXPECT_FALSE(write("7      0.008 h\r\n", 5, "gone"));
    EXPECT_FALSE(write("", 1000, ""));
    // The 9 is the length of the text searched for, so the tail begins right after line f.
    const std::string tail = file.substr(file.find("0.006 f\r\n") + 9);
    // The broken note is not counted as a lost line: only g and h are, 2 lines of 16 bytes. The
    // new note gives the whole count again, after a line end that closes the fragment.
    EXPECT_EQ(tail,
              "7 # 1\r\n7 # 2 lines (32 bytes) lost here: the trace file did not take them "
              "(gone); the line before this one is cut short\r\n");
}

}  // namespace
