/*
 * The call recorder as a user puts it in: ostrevan-cli in a folder with the
 * recorder as its TOLVANIO.dll and the simulated board, playing the board
 * maker's library, as TOLVANIO-vendor.dll beside it (the folders are made by
 * tests/recorder/CMakeLists.txt). The readings through the recorder are
 * those without it, the trace holds every call the board saw with its
 * results, and without the vendor library, or with one that lacks a
 * function, the program says why and ends as with no board. Windows only.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/child_process.h"
#include "tests/cli/output_text.h"
#include "tests/common/board_trace.h"
#include "tests/common/test_name.h"
#include "tests/recorder/test_paths.h"
#include "trace/stamp.h"

namespace {

using clitest::RunChild;
using clitest::SplitLines;
using commontest::ReadTraceLines;
using recordertest::ExeFolder;
using recordertest::FullPath;

// The program beside the test, straight on the simulated board; and its
// copies beside the recorder, with and without the vendor library.
const std::string kDirect = "ostrevan-cli.exe";
const std::string kThrough = "through\\ostrevan-cli.exe";
const std::string kAlone = "alone\\ostrevan-cli.exe";

// A CSV row's readings: every column of it but the times, which differ from
// run to run, found by their names in the header.
std::string Readings(const std::string& header, const std::string& row) {
    const std::vector<std::string> names = clitest::SplitFields(header);
    const std::vector<std::string> fields = clitest::SplitFields(row);
    std::string readings;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string name = i < names.size() ? names[i] : "";
        if (name == "time" || name == "elapsed_s" || name == "local_time") continue;
        readings += fields[i] + ",";
    }
    return readings;
}

class RecorderThroughCli : public ::testing::Test {
protected:
    void SetUp() override {
        trace_ = FullPath(commontest::TestFileName("recorder_cli_", ".txt"));
        boardTrace_ = FullPath(commontest::TestFileName("recorder_cli_", ".board.log"));
        std::remove(trace_.c_str());
        std::remove(boardTrace_.c_str());
        SetEnvironmentVariableA("TOLVANIO_TRACE", trace_.c_str());
        SetEnvironmentVariableA("TOLVANIO_VENDOR", nullptr);
    }
    void TearDown() override {
        std::remove(trace_.c_str());
        std::remove(boardTrace_.c_str());
    }

    std::vector<std::string> Trace() const { return ReadTraceLines(trace_); }

    // The recorder's call lines without their time column.
    std::vector<std::string> RecordedCalls() const {
        std::vector<std::string> calls;
        std::int64_t last = 0;
        int unstamped = 0;
        for (const commontest::Stamped& line : commontest::ReadStamped(Trace(), &unstamped)) {
            if (line.note) continue;
            EXPECT_GE(line.sinceOpenUs, last) << line.text;
            last = line.sinceOpenUs;
            calls.push_back(line.text);
        }
        EXPECT_EQ(unstamped, 0);
        return calls;
    }

    // Run as with no board, saying `why` on standard error and in the trace.
    void ExpectNoBoard(const clitest::ChildResult& r, const std::string& why) const {
        EXPECT_EQ(r.exitCode, 1) << r.err;  // not a crash's code
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("TOLVANIO recorder: " + why), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("no board could be opened"), std::string::npos) << r.err;
        // The recorder is no simulated board: the simulated board's setting
        // would send the user the wrong way.
        EXPECT_EQ(r.err.find("TOLVANIO_SIM"), std::string::npos) << r.err;
        bool said = false;
        for (const std::string& line : Trace())
            said = said || line.find(" # TOLVANIO recorder: " + why) != std::string::npos;
        EXPECT_TRUE(said) << clitest::ReadText(trace_);
        EXPECT_EQ(RecordedCalls(), std::vector<std::string>{"Tolvan_Open(0) -> 0"});
    }

    std::string trace_;
    std::string boardTrace_;
};

class RecorderSignals : public RecorderThroughCli,
                        public ::testing::WithParamInterface<const char*> {};

TEST_P(RecorderSignals, SameReadingsAndEveryCallOfTheBoard) {
    const std::string sim = GetParam();
    const std::vector<std::string> args = {"--csv", "--count", "6", "--interval", "0"};
    const clitest::ChildResult direct = RunChild(kDirect, args, sim);
    const clitest::ChildResult through = RunChild(kThrough, args, sim + ",trace=" + boardTrace_);
    ASSERT_EQ(direct.exitCode, 0) << direct.err;
    ASSERT_EQ(through.exitCode, 0) << through.err;
    EXPECT_EQ(through.err, "");

    const std::vector<std::string> a = SplitLines(direct.out);
    const std::vector<std::string> b = SplitLines(through.out);
    ASSERT_EQ(a.size(), 7u) << direct.out;
    ASSERT_EQ(b.size(), a.size()) << through.out;
    EXPECT_EQ(b[0], a[0]);
    bool varied = false;
    for (std::size_t i = 1; i < a.size(); ++i) {
        EXPECT_EQ(Readings(a[0], b[i]), Readings(a[0], a[i])) << i;
        varied = varied || Readings(a[0], a[i]) != Readings(a[0], a[1]);
    }
    // The readings move with the seeded phase (the seeds are chosen so), so
    // equal runs are the same readings, not a value that never changes.
    EXPECT_TRUE(varied) << direct.out;

    // Every call the board saw, in order, with the same results.
    const std::vector<std::string> board = ReadTraceLines(boardTrace_);
    ASSERT_GT(board.size(), 20u);
    EXPECT_EQ(RecordedCalls(), board);
    const std::vector<std::string> trace = Trace();
    ASSERT_GE(trace.size(), 3u);
    EXPECT_NE(
        trace[2].find(" # board maker's library: " + FullPath("through\\TOLVANIO-vendor.dll")),
        std::string::npos)
        << trace[2];
}

// Signals whose readings hang on the phase drawn at each start and not on
// when the calls come: a whole number of clock ticks a period, so that
// every period captures alike, and a high phase that is none, so that its
// ticks hang on the phase. The period's reciprocal at 20,000 ticks, with a
// high phase of 5,000.2; the gate's count at 250 ticks, with 75.25.
INSTANTIATE_TEST_SUITE_P(Seeded, RecorderSignals,
                         ::testing::Values("freq=1250,duty=25.001,seed=3",
                                           "freq=100000,duty=30.1,seed=1"));

// Two programs at once through the recorder, on boards that write one
// stamped trace too: each trace, shared, comes apart by process into each
// program's whole session, and the recorder's lines of a process are that
// process's board lines.
TEST_F(RecorderThroughCli, TwoProcessesSharingTheTracesAreToldApart) {
    const std::vector<std::string> args = {"--count", "15", "--interval", "0"};
    const std::string sim = "freq=1000,trace_times=1,trace=" + boardTrace_;
    const clitest::Child first = clitest::StartChild(kThrough, args, sim);
    const clitest::Child second = clitest::StartChild(kThrough, args, sim);
    const clitest::ChildResult a = clitest::WaitChild(first);
    const clitest::ChildResult b = clitest::WaitChild(second);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;

    using ByProcess = std::map<unsigned long, std::vector<std::string>>;
    const auto callsByProcess = [](const std::string& path) {
        ByProcess calls;
        for (const std::string& line : ReadTraceLines(path)) {
            const std::optional<trace::StampedLine> read = trace::ReadStampedLine(line);
            EXPECT_TRUE(read) << path << ": " << line;
            if (read && !read->note) calls[read->processId].emplace_back(read->text);
        }
        return calls;
    };
    const ByProcess recorded = callsByProcess(trace_);
    const ByProcess board = callsByProcess(boardTrace_);
    ASSERT_EQ(recorded.size(), 2u);
    for (const auto& [process, calls] : recorded) {
        ASSERT_GT(calls.size(), 20u) << process;
        EXPECT_EQ(calls.front().rfind("Tolvan_Open(0) -> ", 0), 0u) << calls.front();
        EXPECT_EQ(calls.back().rfind("Tolvan_Close(", 0), 0u) << calls.back();
        ASSERT_EQ(board.count(process), 1u) << process;
        EXPECT_EQ(board.at(process), calls) << process;
    }
}

// A path outside code page 932 in a message, on a redirected standard
// error: UTF-8, as the user wrote it, whatever the system's code page.
TEST_F(RecorderThroughCli, AMessageShowsThePathAsWritten) {
    const std::wstring nowhere = L"Z:\\no_such_\uD55C\u00E9\\trace.txt";
    SetEnvironmentVariableW(L"TOLVANIO_TRACE", nowhere.c_str());
    const clitest::ChildResult r = RunChild(kThrough, {"--count", "1"}, "freq=1000");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("TOLVANIO recorder: cannot write the trace file "
                         "\"Z:\\no_such_\xed\x95\x9c\xc3\xa9\\trace.txt\": "),
              std::string::npos)
        << r.err;
}

// A trace target that takes nothing (a full disk): the run goes on, and
// the loss is said once on standard error.
TEST_F(RecorderThroughCli, AWriteThatFailsIsSaidOnce) {
    SetEnvironmentVariableA("TOLVANIO_TRACE", "Z:\\dev\\full");
    const clitest::ChildResult r =
        RunChild(kThrough, {"--count", "3", "--interval", "0"}, "freq=1000");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(SplitLines(r.out).size(), 3u) << r.out;
    const std::string said =
        "TOLVANIO recorder: cannot write to the trace file \"Z:\\dev\\full\": ";
    const std::size_t at = r.err.find(said);
    EXPECT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(said, at + 1), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("counted in the trace where they are missing"), std::string::npos)
        << r.err;
}

// A board maker's library whose start-up never returns: the open is on
// file all the same, and which library it was loading.
TEST_F(RecorderThroughCli, AStartUpThatHangsLeavesTheOpenOnFile) {
    const std::string hangs = ExeFolder() + "tolvanio_start_hangs.dll";
    SetEnvironmentVariableA("TOLVANIO_VENDOR", hangs.c_str());
    const clitest::Child child = clitest::StartChild(kAlone, {"--count", "1"}, "freq=1000");
    bool noted = false;
    for (int waited = 0; waited < 10000 && !noted; waited += 50) {
        Sleep(50);
        for (const std::string& line : Trace())
            noted = noted || line.find(" # loading the board maker's library \"" + hangs + "\"") !=
                                 std::string::npos;
    }
    TerminateProcess(reinterpret_cast<HANDLE>(child.id), 9);
    clitest::WaitChild(child);
    EXPECT_TRUE(noted) << clitest::ReadText(trace_);
    const std::vector<commontest::Stamped> lines = commontest::ReadStamped(Trace());
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].text.find(": Tolvan_Open in process "), std::string::npos) << lines[0].text;
}

// A pipe of this test process's own, by the stem of its name.
std::wstring PipeName(const wchar_t* stem) {
    return L"\\\\.\\pipe\\ostrevan_recorder_" + std::wstring(stem) + L"_" +
           std::to_wstring(GetCurrentProcessId());
}

// The server end of a named pipe that takes the recorder's trace, with
// `inBuffer` bytes of room; TOLVANIO_TRACE names it.
HANDLE MakeTracePipe(const std::wstring& name, DWORD inBuffer) {
    SetEnvironmentVariableW(L"TOLVANIO_TRACE", name.c_str());
    return CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0,
                            inBuffer, 0, nullptr);
}

// A named pipe as the trace: what is written reaches its reader.
TEST_F(RecorderThroughCli, ANamedPipeAsTheTraceGetsTheLines) {
    const std::wstring pipe = PipeName(L"test");
    const HANDLE server = MakeTracePipe(pipe, 65536);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    std::string received;
    std::thread reader([&] {
        if (!ConnectNamedPipe(server, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(server, buffer, sizeof buffer, &got, nullptr) && got > 0)
            received.append(buffer, got);
    });
    const clitest::ChildResult r =
        RunChild(kThrough, {"--count", "2", "--interval", "0"}, "freq=1000");
    reader.join();
    CloseHandle(server);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(received.find(" Tolvan_Open(0) -> 1\r\n"), std::string::npos) << received.size();
    EXPECT_NE(received.find(" Tolvan_Close(h=1) -> 0\r\n"), std::string::npos) << received.size();
}

// A trace target that stops taking data, a pipe whose reader never reads:
// the program ends on time, the board closed, and the recorder says what
// it gave up.
TEST_F(RecorderThroughCli, ATargetThatTakesNoDataHoldsNothingUp) {
    const std::wstring pipe = PipeName(L"stall");
    const HANDLE server = MakeTracePipe(pipe, 1024);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const clitest::ChildResult r =
        RunChild(kThrough, {"--count", "3", "--interval", "0"}, "freq=1000,trace=" + boardTrace_);
    CloseHandle(server);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(SplitLines(r.out).size(), 3u) << r.out;
    EXPECT_NE(r.err.find("TOLVANIO recorder: the trace file \"" +
                         std::string(pipe.begin(), pipe.end()) + "\" took no data for 1000 ms"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(commontest::LastCallIsClose(ReadTraceLines(boardTrace_)));
}

TEST_F(RecorderThroughCli, NoVendorLibrary) {
    const clitest::ChildResult r = RunChild(kAlone, {"--count", "1"}, "freq=1000");
    ExpectNoBoard(r, "cannot load the board maker's library \"" +
                         FullPath("alone\\TOLVANIO-vendor.dll") + "\": ");
    EXPECT_NE(r.err.find("rename the board maker's TOLVANIO.dll to TOLVANIO-vendor.dll"),
              std::string::npos)
        << r.err;
}

TEST_F(RecorderThroughCli, AVendorLibraryLackingAFunction) {
    const std::string lacking = ExeFolder() + "tolvanio_lacking.dll";
    SetEnvironmentVariableA("TOLVANIO_VENDOR", lacking.c_str());
    ExpectNoBoard(RunChild(kAlone, {"--count", "1"}, "freq=1000"),
                  "the board maker's library \"" + lacking + "\" lacks Tolvan_TimerSetSinglePulse");
}

TEST_F(RecorderThroughCli, TheVendorLibraryNamedByItsFullPath) {
    // The board under the recorder's own file name, in another folder.
    const std::string board = ExeFolder() + "TOLVANIO.dll";
    SetEnvironmentVariableA("TOLVANIO_VENDOR", board.c_str());
    const clitest::ChildResult r = RunChild(kAlone, {"--count", "1", "--interval", "0"},
                                            "freq=1000,duty=50,trace=" + boardTrace_);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "  M   1 K 000.0 Hz   50.0 %  in range\n");
    EXPECT_EQ(RecordedCalls(), ReadTraceLines(boardTrace_));
    EXPECT_NE(clitest::ReadText(trace_).find(" # board maker's library: " + board + "\n"),
              std::string::npos);
}

}  // namespace
