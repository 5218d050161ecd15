/*
 * The call recorder's plain parts: which library and trace file it takes,
 * the time column and the note of its lines, and the buffer of lines that
 * waits for the file, with its ceiling.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorder/paths.h"
#include "recorder/pending_lines.h"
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

TEST(RecorderText, TimeSinceTheOpenInMilliseconds) {
    struct Case {
        std::int64_t ns;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{
             {0, "     0.000 "},
             {999, "     0.000 "},  // cut to the microsecond, not rounded
             {1000, "     0.001 "},
             {4472123, "     4.472 "},
             {999999999, "   999.999 "},
             {86400LL * 1000000000, "86400000.000 "},  // a day: wider, never cut
             {-1500000, "    -1.500 "},
             {-999, "    -0.000 "},
             {INT64_MIN, "-9223372036854.775 "},
             {INT64_MAX, "9223372036854.775 "},
         }) {
        board::CallLine line;
        recorder::AppendSinceOpen(line, c.ns);
        EXPECT_EQ(line.Text(), c.text) << c.ns;
    }

    board::CallLine line;
    recorder::AppendSinceOpen(line, 12345678);
    board::AppendTimerSetLevel(line, 1, 4, 0);
    EXPECT_EQ(line.Text(), "    12.345 Tolvan_TimerSetLevel(h=1, level=4) -> 0");
}

TEST(RecorderText, TheNoteOfAnOpen) {
    EXPECT_EQ(recorder::OpenNote({2026, 12, 22, 5, 31, 7, 25}, 1234),
              "# 2026-12-22T05:31:07.025Z: Tolvan_Open in process 1234");
    EXPECT_EQ(recorder::OpenNote({2027, 1, 1, 0, 0, 0, 0}, 4294967295UL),
              "# 2027-01-01T00:00:00.000Z: Tolvan_Open in process 4294967295");
}

TEST(RecorderPendingLines, LinesEndedAsWindowsTextAndTakenAllAtOnce) {
    recorder::PendingLines pending(1000);
    EXPECT_TRUE(pending.Empty());
    pending.Add("one");
    pending.Add("");
    pending.Add("three");
    EXPECT_FALSE(pending.Empty());
    std::string piece = "left over from before";
    pending.TakeInto(piece);
    EXPECT_EQ(piece, "one\r\n\r\nthree\r\n");
    EXPECT_TRUE(pending.Empty());
    pending.TakeInto(piece);
    EXPECT_EQ(piece, "");
}

TEST(RecorderPendingLines, BeyondTheCeilingLinesAreCountedAndSaidOnce) {
    // Room for two lines of 8 with their line ends, and four bytes more.
    recorder::PendingLines pending(24);
    pending.Add("aaaaaaaa");
    pending.Add("bbbbbbbb");
    pending.Add("dddddddddddddddddddddd");
    pending.Add("c");  // would fit, but after a gap no line is kept: one gap, one note
    std::string piece;
    pending.TakeInto(piece);
    EXPECT_EQ(piece,
              "aaaaaaaa\r\nbbbbbbbb\r\n"
              "# 2 lines lost here: the trace file did not take them in time\r\n");
    EXPECT_TRUE(pending.Empty());

    // Once taken, lines are kept again; a line alone is said so.
    pending.Add("f");
    pending.Add(std::string(30, 'g'));
    EXPECT_FALSE(pending.Empty());
    pending.TakeInto(piece);
    EXPECT_EQ(piece, "f\r\n# 1 line lost here: the trace file did not take them in time\r\n");

    // Nothing but the note, when every line was too long.
    pending.Add(std::string(30, 'h'));
    EXPECT_FALSE(pending.Empty());
    pending.TakeInto(piece);
    EXPECT_EQ(piece, "# 1 line lost here: the trace file did not take them in time\r\n");
}

}  // namespace
