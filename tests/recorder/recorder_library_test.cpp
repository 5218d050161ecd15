/*
 * The call recorder's TOLVANIO.dll loaded into the test as the program
 * loads a TOLVANIO.dll, by its full path, and called through its exports.
 *
 * Over the echo stand-in (echo_library.h) every call's arguments reach the
 * vendor library as given and its results come back unchanged, each call
 * leaves its line in the trace, and the trace reaches the file without a
 * close, or within the call when asked. Without a usable vendor library
 * Tolvan_Open fails and says why on the debugger's output, which the test
 * reads as a debugger would: the string comes in the exception that
 * OutputDebugString raises, which a vectored handler sees first.
 *
 * The vendor library, once loaded, stays for the life of the process, so
 * the refusals and the forwarding run as separate processes (one CTest
 * entry each). Windows only.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "device/functions.h"
#include "device/tolvanio.h"
#include "platform/win32.h"
#include "tests/common/board_trace.h"
#include "tests/common/test_name.h"
#include "tests/recorder/echo_library.h"
#include "tests/recorder/test_paths.h"
#include "trace/call_line.h"

namespace {

using commontest::ReadTraceLines;
using recordertest::ExeFolder;
using recordertest::FullPath;

const std::string kRecorder = FullPath(ExeFolder() + "..\\diagnose\\TOLVANIO.dll");
const std::string kEcho = ExeFolder() + "tolvanio_echo.dll";
const std::string kLacking = ExeFolder() + "tolvanio_lacking.dll";
const std::string kNeedy = ExeFolder() + "needs\\tolvanio_needy.dll";
const std::string kHelperFolder = ExeFolder() + "on_path";

void SetEnv(const char* name, const std::string& value) {
    SetEnvironmentVariableA(name, value.empty() ? nullptr : value.c_str());
}

// The calls' lines of a stamped trace, without their stamps.
std::vector<std::string> CallLines(const std::vector<std::string>& lines) {
    return commontest::TextsOf(commontest::ReadStamped(lines));
}

// A path as the recorder's messages quote it.
std::string Q(const std::string& path) { return "\"" + path + "\""; }

bool Contains(const std::vector<std::string>& lines, const std::string& piece) {
    for (const std::string& line : lines)
        if (line.find(piece) != std::string::npos) return true;
    return false;
}

std::string g_debugOutput;

LONG CALLBACK CatchDebugOutput(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& r = *exception->ExceptionRecord;
    if (r.ExceptionCode == DBG_PRINTEXCEPTION_C && r.NumberParameters >= 2 &&
        r.ExceptionInformation[1] != 0)
        g_debugOutput += reinterpret_cast<const char*>(r.ExceptionInformation[1]);
    // Windows 10 and later raise the wide form first, its text in UTF-16.
    if (r.ExceptionCode == DBG_PRINTEXCEPTION_WIDE_C && r.NumberParameters >= 2 &&
        r.ExceptionInformation[1] != 0) {
        const auto* wide = reinterpret_cast<const wchar_t*>(r.ExceptionInformation[1]);
        g_debugOutput += platform::NarrowTo(wide, CP_ACP, platform::Unmappable::kBestFit);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// The recorder's 14 exports.
struct Recorder : device::FunctionTable {
    HMODULE module = nullptr;
};

template <typename Function>
void Find(HMODULE module, const char* name, Function& function) {
    const FARPROC found = GetProcAddress(module, name);
    ASSERT_NE(found, nullptr) << name;
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(found));
}

class RecorderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        AddVectoredExceptionHandler(1, CatchDebugOutput);
        HMODULE m = LoadLibraryExA(kRecorder.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        ASSERT_NE(m, nullptr) << kRecorder;
        r_.module = m;
        device::ForEachFunction(r_,
                                [&](const char* name, auto& function) { Find(m, name, function); });
    }

    void SetUp() override {
        ASSERT_NE(r_.module, nullptr);
        trace_ = FullPath(commontest::TestFileName("recorder_trace_", ".txt"));
        std::remove(trace_.c_str());
        SetEnv("TOLVANIO_TRACE", trace_);
        SetEnv("TOLVANIO_TRACE_FLUSH", "");
        g_debugOutput.clear();
    }
    void TearDown() override { std::remove(trace_.c_str()); }

    // Fails the open the way the test set up, and checks it said `why`
    // on the debugger's output and in the trace, beside the open's line.
    void ExpectOpenRefused(const std::string& why, const std::string& tracePath) {
        EXPECT_EQ(r_.open(0), 0);
        EXPECT_NE(g_debugOutput.find("TOLVANIO recorder: " + why), std::string::npos)
            << g_debugOutput;
        const std::vector<std::string> trace = ReadTraceLines(tracePath);
        EXPECT_TRUE(Contains(trace, " # TOLVANIO recorder: " + why)) << why;
        EXPECT_EQ(CallLines(trace), std::vector<std::string>{"Tolvan_Open(0) -> 0"});
    }

    static Recorder r_;
    std::string trace_;
};

Recorder RecorderTest::r_;

using RecorderRefuses = RecorderTest;

TEST_F(RecorderRefuses, NoLibraryBesideIt) {
    // And the trace where it goes unless named: the user's temporary folder.
    const std::string temp = FullPath("recorder_temp") + "\\";
    CreateDirectoryA(temp.c_str(), nullptr);
    const std::string defaultTrace = temp + "tolvanio-trace.txt";
    std::remove(defaultTrace.c_str());
    SetEnv("TMP", temp);
    SetEnv("TEMP", temp);
    SetEnv("TOLVANIO_TRACE", "");
    SetEnv("TOLVANIO_VENDOR", "");

    const std::string expected = kRecorder.substr(0, kRecorder.size() - 12) + "TOLVANIO-vendor.dll";
    ExpectOpenRefused("cannot load the board maker's library " + Q(expected) + ": ", defaultTrace);
    EXPECT_NE(g_debugOutput.find("rename the board maker's TOLVANIO.dll to TOLVANIO-vendor.dll "
                                 "beside the recorder, or name it with TOLVANIO_VENDOR"),
              std::string::npos)
        << g_debugOutput;

    // The other calls answer as for a handle no board gave out, and are
    // still recorded, at the end of the same file.
    EXPECT_EQ(r_.initialize(0), 1);
    std::uint8_t value = 0x5A;
    EXPECT_EQ(r_.portRead8(0, 0xFFFF66, &value), 1);
    EXPECT_EQ(value, 0x5A);
    EXPECT_EQ(r_.close(0), 1);
    EXPECT_EQ(CallLines(ReadTraceLines(defaultTrace)),
              (std::vector<std::string>{"Tolvan_Open(0) -> 0", "Tolvan_Initialize(h=0) -> 1",
                                        "Tolvan_PortRead8(h=0, addr=0xFFFF66) -> 1",
                                        "Tolvan_Close(h=0) -> 1"}));
    std::remove(defaultTrace.c_str());
    RemoveDirectoryA(temp.c_str());
}

TEST_F(RecorderRefuses, ARelativeName) {
    // The stand-in is beside the test, where a search would find it.
    SetEnv("TOLVANIO_VENDOR", "tolvanio_echo.dll");
    ExpectOpenRefused(
        "TOLVANIO_VENDOR must be the full path of the board maker's library, such as "
        "C:\\Board\\TOLVANIO.dll, not \"tolvanio_echo.dll\"",
        trace_);
    EXPECT_EQ(GetModuleHandleA("tolvanio_echo.dll"), nullptr);
}

TEST_F(RecorderRefuses, ALibraryThatLacksAFunction) {
    SetEnv("TOLVANIO_VENDOR", kLacking);
    ExpectOpenRefused(
        "the board maker's library " + Q(kLacking) + " lacks Tolvan_TimerSetSinglePulse", trace_);
    // Let go of again, not called.
    EXPECT_EQ(GetModuleHandleA("tolvanio_lacking.dll"), nullptr);
}

TEST_F(RecorderRefuses, ALibraryThatIsNone) {
    // A file that is there but no library: the system's reason is given.
    const std::string notALibrary = FullPath("recorder_not_a_library.dll");
    std::ofstream(notALibrary) << "not a library\n";
    SetEnv("TOLVANIO_VENDOR", notALibrary);
    ExpectOpenRefused("cannot load the board maker's library " + Q(notALibrary) + ": ", trace_);
    EXPECT_EQ(g_debugOutput.find("rename"), std::string::npos) << g_debugOutput;
    std::remove(notALibrary.c_str());
}

TEST_F(RecorderRefuses, ItselfAsTheLibrary) {
    SetEnv("TOLVANIO_VENDOR", kRecorder);
    ExpectOpenRefused(Q(kRecorder) + " is the recorder itself, not the board maker's library",
                      trace_);
}

TEST_F(RecorderRefuses, ABadFlushSetting) {
    SetEnv("TOLVANIO_VENDOR", kEcho);
    SetEnv("TOLVANIO_TRACE_FLUSH", "yes");
    ExpectOpenRefused("TOLVANIO_TRACE_FLUSH must be 0 or 1, not \"yes\"", trace_);
    EXPECT_EQ(GetModuleHandleA("tolvanio_echo.dll"), nullptr);
}

TEST_F(RecorderRefuses, ATraceItCannotWrite) {
    SetEnv("TOLVANIO_VENDOR", kEcho);
    const std::string nowhere = FullPath("recorder_no_such_folder\\trace.txt");
    SetEnv("TOLVANIO_TRACE", nowhere);
    EXPECT_EQ(r_.open(0), 0);
    EXPECT_NE(g_debugOutput.find("TOLVANIO recorder: cannot write the trace file " + Q(nowhere)),
              std::string::npos)
        << g_debugOutput;
    EXPECT_NE(g_debugOutput.find("name a writable file with TOLVANIO_TRACE"), std::string::npos)
        << g_debugOutput;
    EXPECT_EQ(GetModuleHandleA("tolvanio_echo.dll"), nullptr);
}

// Hostile values of the three variables: each message is one line of
// printable text, short, with the value quoted, in the trace as on the
// debugger's output, and no forged line in the trace.
TEST_F(RecorderRefuses, HostileSettingsAreQuoted) {
    struct Case {
        const char* variable;
        std::string value;
        const char* quoted;
    };
    const std::string forged = "\r\n4242      0.000 Tolvan_Open(0) -> 7";
    for (const Case& c : {
             Case{"TOLVANIO_VENDOR", "\x1b[2J" + forged, "\"\\x1b[2J\\x0d\\x0a4242 "},
             Case{"TOLVANIO_TRACE_FLUSH", "\x1b]0;x\x07" + std::string(30000, '1'),
                  "\"\\x1b]0;x\\x07111"},
             Case{"TOLVANIO_TRACE", FullPath("recorder_no_such_folder") + "\\x" + forged,
                  "recorder_no_such_folder\\x\\x0d\\x0a4242 "},
         }) {
        g_debugOutput.clear();
        SetEnv("TOLVANIO_VENDOR", kEcho);
        SetEnv(c.variable, c.value);
        EXPECT_EQ(r_.open(0), 0) << c.variable;
        SetEnv(c.variable, "");
        SetEnv("TOLVANIO_TRACE", trace_);
        EXPECT_NE(g_debugOutput.find(c.quoted), std::string::npos) << g_debugOutput;
        EXPECT_LT(g_debugOutput.size(), 600u) << c.variable;
        EXPECT_EQ(g_debugOutput.find('\x1b'), std::string::npos) << c.variable;
        int unstamped = 0;
        for (const std::string& call :
             commontest::TextsOf(commontest::ReadStamped(ReadTraceLines(trace_), &unstamped)))
            EXPECT_EQ(call.find("-> 7"), std::string::npos) << call;
        EXPECT_EQ(unstamped, 0);
    }
}

// A window program has no standard error: a trace file it cannot open is
// shown in a message box, once for each open, naming the file and why.
TEST_F(RecorderRefuses, ATraceItCannotWriteShownToAWindowProgram) {
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_ERROR_HANDLE, nullptr);
    SetEnv("TOLVANIO_VENDOR", kEcho);
    const std::string nowhere = FullPath("recorder_no_such_folder\\boxed.txt");
    SetEnv("TOLVANIO_TRACE", nowhere);
    std::vector<std::string> boxes;
    std::atomic<bool> opening{true};
    std::thread answer([&] {
        while (opening) {
            if (const HWND box = FindWindowW(L"#32770", L"TOLVANIO recorder")) {
                char text[2048] = {};
                GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
                boxes.emplace_back(text);
                SendMessageW(box, WM_COMMAND, IDOK, 0);
                // Answered, the box is gone only once its thread has taken
                // the answer: it is not counted again meanwhile.
                for (int i = 0; i < 250 && IsWindow(box); ++i) Sleep(20);
            }
            Sleep(20);
        }
    });
    EXPECT_EQ(r_.open(0), 0);
    EXPECT_EQ(r_.open(0), 0);
    opening = false;
    answer.join();
    SetStdHandle(STD_ERROR_HANDLE, err);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].rfind("cannot write the trace file " + Q(nowhere) + ": ", 0), 0u)
        << boxes[0];
}

using RecorderLoads = RecorderTest;

// A library that is there and does not load: which step failed, and no
// word of renaming a file that is there.
TEST_F(RecorderLoads, TheStepThatFailed) {
    struct Case {
        const char* file;
        const char* says;
    };
    for (const Case& c : {Case{"tolvanio_start_fails.dll", "its start-up failed"},
                          Case{"tolvanio_start_crashes.dll", "it crashed in its start-up"}}) {
        g_debugOutput.clear();
        SetEnv("TOLVANIO_VENDOR", ExeFolder() + c.file);
        const std::string trace = trace_ + "." + c.file + ".txt";
        SetEnv("TOLVANIO_TRACE", trace);
        ExpectOpenRefused("cannot load the board maker's library " + Q(ExeFolder() + c.file),
                          trace);
        EXPECT_NE(g_debugOutput.find("the file is there, but " + std::string(c.says)),
                  std::string::npos)
            << g_debugOutput;
        EXPECT_EQ(g_debugOutput.find("rename"), std::string::npos) << g_debugOutput;
        std::remove(trace.c_str());
    }
}

// The board maker's library needs a library of theirs that only PATH
// leads to: found as the program would find it, and the current folder is
// not where it is looked for.
TEST_F(RecorderLoads, WhatItNeedsThroughPathNotTheCurrentFolder) {
    char before[32768] = {};
    GetEnvironmentVariableA("PATH", before, sizeof before);
    SetEnv("TOLVANIO_VENDOR", kNeedy);

    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, cwd);
    ASSERT_TRUE(SetCurrentDirectoryA(kHelperFolder.c_str()));
    SetEnv("PATH", std::string(".;on_path;") + before);  // relative: not taken
    ExpectOpenRefused("cannot load the board maker's library " + Q(kNeedy), trace_);
    SetCurrentDirectoryA(cwd);
    EXPECT_NE(g_debugOutput.find("the file is there, but a library it needs was not found"),
              std::string::npos)
        << g_debugOutput;
    SetEnv("TOLVANIO_TRACE", trace_ + ".found.txt");

    SetEnv("PATH", kHelperFolder + ";" + before);
    const DeviceHandle handle = r_.open(0);
    SetEnv("PATH", before);
    EXPECT_EQ(handle, echo::kOpenHandleBase) << g_debugOutput;
    // Said, and noted in the open's trace: the known folders lacked it.
    const std::string said = "it was taken from the folder " + Q(kHelperFolder) + " on PATH";
    EXPECT_NE(g_debugOutput.find(said), std::string::npos) << g_debugOutput;
    EXPECT_TRUE(Contains(ReadTraceLines(trace_ + ".found.txt"), said));
    std::remove((trace_ + ".found.txt").c_str());
}

using RecorderFinds = RecorderTest;

// TOLVANIO_VENDOR written with slashes, the board maker's helper beside
// their library and nowhere on PATH: the library's own folder still
// supplies it, and no word of PATH.
TEST_F(RecorderFinds, WhatItNeedsBesideItWhenNamedWithSlashes) {
    const std::string folder = FullPath("needy_beside");
    CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(kNeedy.c_str(), (folder + "\\tolvanio_needy.dll").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((kHelperFolder + "\\board_maker_helper.dll").c_str(),
                          (folder + "\\board_maker_helper.dll").c_str(), FALSE));
    std::string slashed = folder + "\\tolvanio_needy.dll";
    for (char& c : slashed)
        if (c == '\\') c = '/';
    SetEnv("TOLVANIO_VENDOR", slashed);
    EXPECT_EQ(r_.open(0), echo::kOpenHandleBase) << g_debugOutput;
    EXPECT_EQ(g_debugOutput.find("on PATH"), std::string::npos) << g_debugOutput;
    EXPECT_TRUE(Contains(ReadTraceLines(trace_),
                         "board maker's library: " + folder + "\\tolvanio_needy.dll"));
}

using RecorderForwards = RecorderTest;

// One call made through the recorder, what the stand-in must have been
// given, and the call's trace line.
struct Forwarded {
    std::function<std::int32_t(const Recorder&)> call;
    std::int32_t result;
    const char* function;
    std::vector<std::int64_t> arguments;
    std::function<void(trace::CallLine&)> line;
};

TEST_F(RecorderForwards, EveryCallsArgumentsAndResultsUnchanged) {
    SetEnv("TOLVANIO_VENDOR", kEcho);
    std::uint8_t value = 0;
    std::int32_t first = 0;
    std::int32_t second = 0;
    const auto at = [](const void* p) {
        return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(p));
    };
    constexpr std::int32_t kMin = INT32_MIN;
    constexpr std::int32_t kMax = INT32_MAX;
    const std::int32_t s = echo::kStatusBase;
    const std::vector<Forwarded> calls = {
        {[](const Recorder& r) { return r.open(5); },
         echo::kOpenHandleBase + 5,
         "Tolvan_Open",
         {5},
         [](trace::CallLine& l) { trace::AppendOpen(l, 5, echo::kOpenHandleBase + 5); }},
        {[](const Recorder& r) { return r.initialize(-3); },
         s + 1,
         "Tolvan_Initialize",
         {-3},
         [=](trace::CallLine& l) { trace::AppendInitialize(l, -3, s + 1); }},
        {[&](const Recorder& r) { return r.portRead8(kMax, 0xFFFFFFFFu, &value); },
         0,
         "Tolvan_PortRead8",
         {kMax, 0xFFFFFFFFLL, at(&value)},
         [&](trace::CallLine& l) {
             trace::AppendPortRead8(l, kMax, 0xFFFFFFFFu, 0, &echo::kPortValue);
         }},
        {[](const Recorder& r) { return r.portRead8(1, 0xFFFF66, nullptr); },
         99,
         "Tolvan_PortRead8",
         {1, 0xFFFF66, 0},
         [](trace::CallLine& l) { trace::AppendPortRead8(l, 1, 0xFFFF66, 99, nullptr); }},
        // A byte and a clock code at their top: they arrive as the same byte.
        {[](const Recorder& r) { return r.portWrite8(1, 0x800000, 0xFF); },
         s + 3,
         "Tolvan_PortWrite8",
         {1, 0x800000, 0xFF},
         [=](trace::CallLine& l) { trace::AppendPortWrite8(l, 1, 0x800000, 0xFF, s + 3); }},
        {[=](const Recorder& r) { return r.timerStop(1, kMin, -1, 0, kMax); },
         s + 5,
         "Tolvan_TimerStop",
         {1, kMin, -1, 0, kMax},
         [=](trace::CallLine& l) { trace::AppendTimerStop(l, 1, kMin, -1, 0, kMax, s + 5); }},
        {[](const Recorder& r) { return r.timerStartA(1, 6, -1, 2, 3); },
         s + 5,
         "Tolvan_TimerStartA",
         {1, 6, -1, 2, 3},
         [=](trace::CallLine& l) { trace::AppendTimerStartA(l, 1, 6, -1, 2, 3, s + 5); }},
        {[](const Recorder& r) { return r.timerSetClk(1, 2, 0xFF); },
         s + 3,
         "Tolvan_TimerSetClk",
         {1, 2, 0xFF},
         [=](trace::CallLine& l) { trace::AppendTimerSetClk(l, 1, 2, 0xFF, s + 3); }},
        {[](const Recorder& r) { return r.timerSetLevel(1, -4); },
         s + 2,
         "Tolvan_TimerSetLevel",
         {1, -4},
         [=](trace::CallLine& l) { trace::AppendTimerSetLevel(l, 1, -4, s + 2); }},
        {[](const Recorder& r) { return r.timerSetCapture(1, 2, 5, 4); },
         s + 4,
         "Tolvan_TimerSetCapture",
         {1, 2, 5, 4},
         [=](trace::CallLine& l) { trace::AppendTimerSetCapture(l, 1, 2, 5, 4, s + 4); }},
        {[](const Recorder& r) { return r.timerSetCaptureCnt(1, 0, 65535, -65536); },
         s + 4,
         "Tolvan_TimerSetCaptureCnt",
         {1, 0, 65535, -65536},
         [=](trace::CallLine& l) {
             trace::AppendTimerSetCaptureCnt(l, 1, 0, 65535, -65536, s + 4);
         }},
        {[&](const Recorder& r) { return r.timerReadCaptureCnt(1, 3, &first, &second); },
         0,
         "Tolvan_TimerReadCaptureCnt",
         {1, 3, at(&first), at(&second)},
         [](trace::CallLine& l) {
             trace::AppendTimerReadCaptureCnt(l, 1, 3, 0, &echo::kFirstCapture,
                                              &echo::kSecondCapture);
         }},
        {[](const Recorder& r) { return r.timerSetCnt(1, 2, kMin); },
         s + 3,
         "Tolvan_TimerSetCnt",
         {1, 2, kMin},
         [=](trace::CallLine& l) { trace::AppendTimerSetCnt(l, 1, 2, kMin, s + 3); }},
        {[](const Recorder& r) { return r.timerSetSinglePulse(1, 1, 1, 62500, -9); },
         s + 5,
         "Tolvan_TimerSetSinglePulse",
         {1, 1, 1, 62500, -9},
         [=](trace::CallLine& l) {
             trace::AppendTimerSetSinglePulse(l, 1, 1, 1, 62500, -9, s + 5);
         }},
        {[](const Recorder& r) { return r.close(1005); },
         s + 1,
         "Tolvan_Close",
         {1005},
         [=](trace::CallLine& l) { trace::AppendClose(l, 1005, s + 1); }},
    };

    std::vector<std::string> expectedLines;
    for (const Forwarded& c : calls) {
        EXPECT_EQ(c.call(r_), c.result) << c.function;
        const HMODULE echoModule = GetModuleHandleA("tolvanio_echo.dll");
        ASSERT_NE(echoModule, nullptr);
        const auto lastCall = reinterpret_cast<EchoLastCall>(
            reinterpret_cast<void*>(GetProcAddress(echoModule, kEchoLastCallName)));
        ASSERT_NE(lastCall, nullptr);
        const echo::Call& got = *lastCall();
        EXPECT_STREQ(got.function, c.function);
        EXPECT_EQ(std::vector<std::int64_t>(got.arguments, got.arguments + got.argumentCount),
                  c.arguments)
            << c.function;
        trace::CallLine line;
        c.line(line);
        expectedLines.emplace_back(line.Text());
    }
    // What the stand-in wrote came back to the caller.
    EXPECT_EQ(value, echo::kPortValue);
    EXPECT_EQ(first, echo::kFirstCapture);
    EXPECT_EQ(second, echo::kSecondCapture);

    // The close wrote the lines out: one per call, the notes before them.
    const std::vector<std::string> lines = ReadTraceLines(trace_);
    int unstamped = 0;
    const std::vector<commontest::Stamped> trace = commontest::ReadStamped(lines, &unstamped);
    EXPECT_EQ(unstamped, 0);
    ASSERT_GE(trace.size(), 4u);
    for (const commontest::Stamped& line : trace)
        EXPECT_EQ(line.processId, GetCurrentProcessId()) << line.text;
    EXPECT_TRUE(trace[0].note);
    EXPECT_EQ(trace[0].text.rfind("20", 0), 0u) << trace[0].text;
    EXPECT_NE(
        trace[0].text.find(": Tolvan_Open in process " + std::to_string(GetCurrentProcessId())),
        std::string::npos)
        << trace[0].text;
    EXPECT_TRUE(trace[1].note);
    EXPECT_EQ(trace[1].text, "loading the board maker's library \"" + kEcho + "\"");
    EXPECT_TRUE(trace[2].note);
    EXPECT_EQ(trace[2].text, "board maker's library: " + kEcho);
    EXPECT_EQ(CallLines(lines), expectedLines);
    // Times from the open on, in order, the open's own at 0.
    std::int64_t last = 0;
    for (std::size_t i = 3; i < trace.size(); ++i) {
        EXPECT_GE(trace[i].sinceOpenUs, last) << trace[i].text;
        EXPECT_LT(trace[i].sinceOpenUs, 60000000) << trace[i].text;
        last = trace[i].sinceOpenUs;
    }
    EXPECT_EQ(lines[3], std::to_string(GetCurrentProcessId()) + "      0.000 " + expectedLines[0]);
}

// The open's note says when the calls' times count from: its time plus a
// call's time since the open is when the call was made, between the wall
// clock read just before it and just after it (each to the millisecond).
TEST_F(RecorderForwards, TheOpensNoteDatesEveryCall) {
    SetEnv("TOLVANIO_VENDOR", kEcho);
    const auto unixMs = [](const FILETIME& t) {
        const std::int64_t ticks = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
        return ticks / 10000 - 11644473600000;
    };
    const std::int64_t before = unixMs(platform::SystemTimeNow());
    ASSERT_EQ(r_.open(0), echo::kOpenHandleBase);
    r_.timerSetLevel(echo::kOpenHandleBase, 4);
    const std::int64_t after = unixMs(platform::SystemTimeNow());
    r_.close(echo::kOpenHandleBase);

    const std::vector<commontest::Stamped> trace =
        commontest::ReadStamped(ReadTraceLines(trace_), nullptr);
    ASSERT_FALSE(trace.empty());
    ASSERT_TRUE(trace[0].note);
    SYSTEMTIME noted{};
    ASSERT_EQ(std::sscanf(trace[0].text.c_str(), "%4hu-%2hu-%2huT%2hu:%2hu:%2hu.%3huZ",
                          &noted.wYear, &noted.wMonth, &noted.wDay, &noted.wHour, &noted.wMinute,
                          &noted.wSecond, &noted.wMilliseconds),
              7)
        << trace[0].text;
    FILETIME notedFile{};
    ASSERT_TRUE(SystemTimeToFileTime(&noted, &notedFile));
    const auto level = std::find_if(trace.begin(), trace.end(), [](const commontest::Stamped& l) {
        return l.text.rfind("Tolvan_TimerSetLevel(", 0) == 0;
    });
    ASSERT_NE(level, trace.end());
    const std::int64_t made = unixMs(notedFile) + level->sinceOpenUs / 1000;
    EXPECT_GE(made, before - 1) << trace[0].text;
    EXPECT_LE(made, after + 1) << trace[0].text;
}

TEST_F(RecorderForwards, TheTraceReachesTheFileWithoutAClose) {
    SetEnv("TOLVANIO_VENDOR", kEcho);
    ASSERT_EQ(r_.open(0), echo::kOpenHandleBase);
    EXPECT_EQ(r_.timerSetLevel(echo::kOpenHandleBase, 4), echo::kStatusBase + 2);
    // Written by the recorder's own thread in a moment; the wait is only a
    // bound for a test that would otherwise hang.
    const std::string line = "Tolvan_TimerSetLevel(h=1000, level=4) -> 102";
    bool written = false;
    for (int waited = 0; waited < 5000 && !written; waited += 20) {
        Sleep(20);
        const std::vector<std::string> calls = CallLines(ReadTraceLines(trace_));
        written = !calls.empty() && calls.back() == line;
    }
    EXPECT_TRUE(written);

    // Asked to, each call wakes the writer, which puts its line on file and
    // on the disk at once, off the calling thread; and each open takes the
    // trace file and the setting anew.
    const std::string second = trace_ + ".flushed.txt";
    std::remove(second.c_str());
    SetEnv("TOLVANIO_TRACE", second);
    SetEnv("TOLVANIO_TRACE_FLUSH", "1");
    ASSERT_EQ(r_.open(1), echo::kOpenHandleBase + 1);
    EXPECT_EQ(r_.timerSetCnt(echo::kOpenHandleBase + 1, 2, 7), echo::kStatusBase + 3);
    const std::vector<std::string> flushed = {"Tolvan_Open(1) -> 1001",
                                              "Tolvan_TimerSetCnt(h=1001, ch=2, count=7) -> 103"};
    for (int waited = 0; waited < 5000 && CallLines(ReadTraceLines(second)) != flushed; waited += 5)
        Sleep(5);
    EXPECT_EQ(CallLines(ReadTraceLines(second)), flushed);
    EXPECT_FALSE(Contains(ReadTraceLines(trace_), "Tolvan_Open(1)"));
    std::remove(second.c_str());
}

}  // namespace
