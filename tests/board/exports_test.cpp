/*
 * The library functions of the simulated board as a caller meets them: the
 * handle's life, the statuses of bad calls, what TOLVANIO_SIM does at the
 * open, and the trace file.
 */
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "board/host.h"
#include "measure/frequency.h"
#include "measure/period.h"
#include "tests/board/board_session.h"
#include "tests/common/board_trace.h"
#include "tests/common/own_board.h"
#include "tests/common/sim_settings.h"
#include "tests/common/test_name.h"
#include "trace/stamp.h"

namespace {

using boardtest::Session;
using commontest::ReadTraceLines;

using commontest::SetSimSettings;

// Both systems' ids come back as one type, to be compared with the id in each stamped trace line.
unsigned long OwnProcessId() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

TEST(Handles, OneBoardOpenAtATimeAndAClosedHandleIsDead) {
    // The settings live in the process's environment and outlast a test, so each test sets its own
    // before it opens the board.
    SetSimSettings("");
    const DeviceHandle first = Tolvan_Open(0);
    ASSERT_NE(first, 0);
    EXPECT_EQ(Tolvan_Open(0), 0);  // already open
    EXPECT_EQ(Tolvan_Initialize(first), 0);
    EXPECT_EQ(Tolvan_Close(first), 0);

    std::int32_t a = 0;
    std::int32_t b = 0;
    std::uint8_t byte = 0;
    // All 13 functions that take a handle are tried on the closed one. The other arguments are
    // ordinary ones, so the status 1 speaks of the handle.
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
    // If the number were used again, a caller still holding the old handle would drive the new
    // board without noticing.
    EXPECT_NE(second, first);
    EXPECT_EQ(Tolvan_TimerStop(first, 6, -1, 0, 1), 1);
    EXPECT_EQ(Tolvan_TimerStop(0, 6, -1, 0, 1), 1);
    // A number that was not handed out is refused like a closed handle and like 0, while the same
    // call with the live handle succeeds.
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
    // From here each call has a good handle and one bad argument, and each kind of mistake has its
    // own status. Mask 8 is the first value that needs a fourth bit, 0x1000000 the first address
    // that needs more than 24 bits, and 70000 does not fit in 16 bits.
    EXPECT_EQ(Tolvan_TimerReadCaptureCnt(h, 3, &v, &v), 2);
    EXPECT_EQ(Tolvan_TimerSetClk(h, 2, 5), 3);
    EXPECT_EQ(Tolvan_TimerStop(h, 8, -1, 0, 1), 4);
    EXPECT_EQ(Tolvan_PortWrite8(h, 0x1000000, 0), 5);
    EXPECT_EQ(Tolvan_PortRead8(h, 0xFFFF66, nullptr), 6);
    EXPECT_EQ(Tolvan_TimerReadCaptureCnt(h, 2, nullptr, &v), 6);
    EXPECT_EQ(Tolvan_TimerSetCnt(h, 2, 70000), 7);
    // The same read that failed with a null pointer succeeds with a real one, so the refused calls
    // left the board usable.
    EXPECT_EQ(Tolvan_PortRead8(h, 0xFFFF66, &byte), 0);
}

TEST(Open, FindsNoBoardWhenToldSoOrGivenAnythingButZero) {
    SetSimSettings("board=absent");
    EXPECT_EQ(Tolvan_Open(0), 0);
    // The absent board is taken back first, so that the next refusal can come only from the
    // argument 1.
    SetSimSettings("");
    EXPECT_EQ(Tolvan_Open(1), 0);
    // Neither refused open may keep the board taken, or this one would fail.
    const DeviceHandle h = Tolvan_Open(0);
    EXPECT_NE(h, 0);
    Tolvan_Close(h);
}

// What Tolvan_Open says on standard error while it runs.
struct Refusal {
    // OpenWith has already closed this handle, so it is good only for comparing with 0.
    DeviceHandle handle;
    std::string said;
};

// Opens the board once under the given settings and closes it again if it opened, so that the next
// open does not find it taken.
Refusal OpenWith(const std::string& sim) {
    SetSimSettings(sim);
    ::testing::internal::CaptureStderr();
    const DeviceHandle handle = Tolvan_Open(0);
    // The captured text is fetched before the close, so `said` holds only what the open wrote.
    Refusal refusal{handle, ::testing::internal::GetCapturedStderr()};
    if (handle != 0) Tolvan_Close(handle);
    return refusal;
}

// Every kind of bad TOLVANIO_SIM: no board, and one line that names what
// was wrong, short and safe to print whatever the input held.
struct BadSetting {
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* what;
    std::string sim;
    const char* piece;  // a piece of the line that says what was wrong
};

// A failing case names itself, not its bytes.
void PrintTo(const BadSetting& c, std::ostream* out) { *out << c.what << " (" << c.sim << ")"; }

class OpenRefuses : public ::testing::TestWithParam<BadSetting> {};

TEST_P(OpenRefuses, WithOneClearLine) {
    const Refusal r = OpenWith(GetParam().sim);
    EXPECT_EQ(r.handle, 0);
    const std::string& said = r.said;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // line begins with the prefix.
    EXPECT_EQ(said.rfind("TOLVANIO: TOLVANIO_SIM: ", 0), 0u) << said;
    EXPECT_NE(said.find(GetParam().piece), std::string::npos) << said;
    // On an empty text size() - 1 would wrap round to npos, which is also what find returns for a
    // missing newline, and the next check would pass for nothing.
    ASSERT_FALSE(said.empty());
    // The first newline is also the last character, so there is exactly one line and it is
    // finished.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    // The bound matters for the settings of thousands of characters, which must be cut short in
    // the message.
    EXPECT_LE(said.size(), 300u) << said;
    for (const char c : said.substr(0, said.size() - 1)) {
        // Plain char may be signed, and a byte from 0x80 up would then be negative and fail the
        // test below. As unsigned, such bytes pass, and only control characters and 0x7F are
        // refused.
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << int{byte} << " in " << said;
    }
}

#if defined(_WIN32)
// Text outside the system's code page, in the settings and in the trace's
// path, is said as the user wrote it, in UTF-8 on a redirected standard
// error, whatever the code page.
TEST(OpenRefuses, TheUsersOwnTextOutsideTheCodePage) {
    struct Case {
        const wchar_t* sim;
        const char* piece;
    };
    for (const Case& c : {
             // The expected pieces are narrow literals, so they match only when the compiler
             // encodes them as UTF-8.
             Case{L"\u5468\u6CE2\u6570=1000", "unknown key \"\u5468\u6CE2\u6570\""},
             Case{L"trace=no_such_\uD55C\u00E9/x.log",
                  "cannot write the trace file \"no_such_\uD55C\u00E9/x.log\": "},
         }) {
        // The wide call puts the text into the environment as UTF-16, with no conversion through
        // the code page, which could not hold it.
        ASSERT_TRUE(SetEnvironmentVariableW(L"TOLVANIO_SIM", c.sim));
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Tolvan_Open(0), 0);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.piece), std::string::npos) << said;
    }
    // The variable was set directly in the process's environment, so it is reset here for the
    // tests that follow.
    SetSimSettings(std::nullopt);
}
#endif

// Windows holds environment values of up to 32,767 characters.
const std::string kLong(30000, '7');

std::vector<BadSetting> BadSettings() {
    // Each entry pairs a setting with the words that must name its fault. The quoted key or value
    // keeps its stray spaces, and control bytes come out as escapes, such as \x0a for a newline.
    // The 30000 bytes count the long key or value alone, not the whole entry. A 1 with 400 zeros
    // is refused for its size, but 1e400 for its form. The call number 18446744073709551616 is 2
    // to the power 64, one more than an unsigned 64-bit integer holds.
    std::vector<BadSetting> settings = {

        BadSetting{"empty_entry", "seed=1,,seed=2", "empty entry"},
        BadSetting{"only_a_comma", ",", "empty entry"},
        BadSetting{"empty_key", "=5", "unknown key \"\""},
        BadSetting{"duplicate_key", "seed=1,seed=2", "seed given twice"},
        BadSetting{"unknown_key", "freq=1000,colour=blue", "unknown key \"colour\""},
        BadSetting{"huge", "freq=1" + std::string(400, '0'), "above 1000000000 hertz"},
        BadSetting{"exponent", "freq=1e400", "bad value \"1e400\" for freq"},
        BadSetting{"nan", "freq=nan", "bad value \"nan\" for freq"},
        BadSetting{"inf", "duty=inf", "bad value \"inf\" for duty"},
        BadSetting{"negative", "unplug=-1", "bad value \"-1\" for unplug"},
        BadSetting{"hex", "freq=0x10", "bad value \"0x10\" for freq"},
        BadSetting{"trailing_garbage", "freq=1000Hz", "bad value \"1000Hz\" for freq"},
        BadSetting{"space_in_value", "freq= 1000", "bad value \" 1000\" for freq"},
        BadSetting{"space_in_key", " freq=1000", "unknown key \" freq\""},
        BadSetting{"very_long", "freq=" + kLong, "(30000 bytes in all)"},
        BadSetting{"very_long_key", kLong + "=1", "(30000 bytes in all)"},
        BadSetting{"escape_sequences", "\x1b[2J\x1b[31mX=1", "\"\\x1b[2J\\x1b[31mX\""},
        BadSetting{"newline_in_key", "fr\neq=1", "\"fr\\x0aeq\""},
#if !defined(_WIN32)
        // Windows keeps the environment in UTF-16, which holds no such bytes.
        BadSetting{"invalid_bytes", "board=\xff\xfe", "bad value \"\\xff\\xfe\" for board"},
#endif
        BadSetting{"fail_unknown_function", "fail=Tolvan_Reset", "for fail"},
        BadSetting{"fail_call_zero", "fail=Close@0", "for fail"},
        BadSetting{"fail_call_not_a_number", "fail=Open@-1", "for fail"},
        BadSetting{"fail_call_too_large", "fail=TimerStop@18446744073709551616", "for fail"},
        BadSetting{"trace_in_a_missing_folder", "trace=no_such_folder/x.log",
                   "cannot write the trace file \"no_such_folder/x.log\": "},
        BadSetting{"trace_is_a_folder", "trace=.", "cannot write the trace file \".\": "},
#if defined(_WIN32)
        // The system's own cause, a full disk, not a C runtime's guess.
        BadSetting{"trace_on_a_full_disk", "trace=Z:\\dev\\full",
                   "cannot write the trace file \"Z:\\dev\\full\": "},
        BadSetting{"trace_on_a_full_disk_said_so", "trace=Z:\\dev\\full", "(error 112)"},
#endif
        BadSetting{"trace_path_too_long", "trace=" + std::string(5000, 'a'),
                   "cannot write the trace file \"aaaa"}
    };
#if !defined(_WIN32)
    // /dev/full can be opened but fails each write for want of space, so this refusal shows that
    // the open also tries to write and does not stop at opening the file.
    settings.push_back(
        BadSetting{"trace_on_a_full_disk", "trace=/dev/full",
                   "cannot write the trace file \"/dev/full\": No space left on device"});
#endif

    return settings;
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenRefuses, ::testing::ValuesIn(BadSettings()),
                         [](const ::testing::TestParamInfo<BadSetting>& p) {
                             // GoogleTest builds the name of each case from this, so a failure is
                             // reported by its kind of bad setting and not by a bare index.
                             return p.param.what;
                         });

TEST(Open, ARefusedTraceFileLeavesTheNextGoodOpenAsItWas) {
    ASSERT_EQ(OpenWith("trace=no_such_folder/x.log").handle, 0);
    // The good open has to succeed in silence: the refused one may neither keep the board taken
    // nor leave its trace path behind.
    const Refusal good = OpenWith("");
    EXPECT_NE(good.handle, 0);
    EXPECT_EQ(good.said, "");
}

TEST(Open, FailAsked) {
    SetSimSettings("fail=Tolvan_Open");
    EXPECT_EQ(Tolvan_Open(0), 0);
    // Without an @ and a number the failure applies to each call, so a second try fails as well.
    EXPECT_EQ(Tolvan_Open(0), 0);
}

TEST(Close, AFailingCloseStillLetsGoOfTheBoard) {
    SetSimSettings("fail=Close");
    const DeviceHandle h = Tolvan_Open(0);
    ASSERT_NE(h, 0);
    // 9 is the status of a failure asked for in the settings, unlike the 1 of a dead handle that
    // the next call gets.
    EXPECT_EQ(Tolvan_Close(h), 9);
    EXPECT_EQ(Tolvan_TimerStop(h, 1, -1, 0, 1), 1);
    // The asked-for failure is withdrawn before the new open, so that the second handle is opened
    // and closed under plain settings.
    SetSimSettings("");
    const DeviceHandle again = Tolvan_Open(0);
    EXPECT_NE(again, 0);
    Tolvan_Close(again);
}

// A named board is one holder's at a time: while another holds it (here
// its file's lock, taken as another process's board takes it) the open
// finds no board, silently, as a real board in use gives none; a board of
// the process's own, or of another name, opens meanwhile. Open here, it is
// held against the others until the close, a failing close too.
TEST(NamedBoard, IsOneHoldersAtATime) {
    const commontest::OwnBoard named("board-test");
    const commontest::OwnBoard other("board-test-other");
    const std::string trace = commontest::TestFileName("board_", ".log");
    std::remove(trace.c_str());
    {
        const text::Outcome<std::unique_ptr<board::BoardHold>> elsewhere =
            board::ClaimBoard(named.name());
        ASSERT_TRUE(elsewhere && *elsewhere) << elsewhere.Why();
        const Refusal refused = OpenWith(named.Setting() + ",trace=" + trace);
        EXPECT_EQ(refused.handle, 0);
        EXPECT_EQ(refused.said, "");
        EXPECT_EQ(ReadTraceLines(trace), std::vector<std::string>{"Tolvan_Open(0) -> 0"});
        EXPECT_NE(OpenWith("").handle, 0);
        EXPECT_NE(OpenWith(other.Setting()).handle, 0);
    }
    std::remove(trace.c_str());
    for (const char* close : {"", ",fail=Close"}) {
        SetSimSettings(named.Setting() + close);
        const DeviceHandle h = Tolvan_Open(0);
        ASSERT_NE(h, 0) << close;
        const text::Outcome<std::unique_ptr<board::BoardHold>> meanwhile =
            board::ClaimBoard(named.name());
        ASSERT_TRUE(meanwhile) << close << ": " << meanwhile.Why();
        EXPECT_FALSE(*meanwhile) << close;
        Tolvan_Close(h);
        const text::Outcome<std::unique_ptr<board::BoardHold>> after =
            board::ClaimBoard(named.name());
        EXPECT_TRUE(after && *after) << close << ": " << after.Why();
    }
}

// A board whose file cannot be made (its temporary folder is not there) is
// refused with one line that says where and why.
TEST(NamedBoard, WhoseFileCannotBeMadeIsRefusedWithOneLine) {
    const commontest::OwnBoard named("board-test-nowhere");
#if defined(_WIN32)
    const char* const folderVariable = "TMP";
#else
    const char* const folderVariable = "TMPDIR";
#endif
    const char* const before = std::getenv(folderVariable);
    const std::string kept = before != nullptr ? before : "";
    const std::string missing = (std::filesystem::current_path() / "no_such_folder").u8string();
    SetSimSettings(named.Setting());
    // Standard error's capture takes its file from the temporary folder
    // too, so the folder is gone only around the open.
    ::testing::internal::CaptureStderr();
#if defined(_WIN32)
    _putenv_s(folderVariable, missing.c_str());
#else
    setenv(folderVariable, missing.c_str(), 1);
#endif
    const DeviceHandle handle = Tolvan_Open(0);
    const std::string path = board::BoardHoldPath(named.name());
#if defined(_WIN32)
    _putenv_s(folderVariable, kept.c_str());
#else
    if (before != nullptr)
        setenv(folderVariable, kept.c_str(), 1);
    else
        unsetenv(folderVariable);
#endif
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (handle != 0) Tolvan_Close(handle);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(path.rfind(missing, 0), 0U) << path;
    EXPECT_EQ(said.rfind("TOLVANIO: TOLVANIO_SIM: cannot take the board \"" + named.name() +
                             "\": \"" + path + "\": ",
                         0),
              0U)
        << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

TEST(Fail, TheNthCallOfAFunctionOnly) {
    // Calls are counted from 1 and only the named one fails, so the three below give 0, 9 and 0.
    Session board("fail=TimerSetLevel@2");
    ASSERT_NE(board.handle(), 0);
    EXPECT_EQ(Tolvan_TimerSetLevel(board.handle(), 4), 0);
    EXPECT_EQ(Tolvan_TimerSetLevel(board.handle(), 4), 9);
    EXPECT_EQ(Tolvan_TimerSetLevel(board.handle(), 4), 0);
}

// stall=NAME@N:MS: the Nth call returns that much later, and no earlier;
// the board runs on meanwhile. Held up at its first poll, the gate count
// still reads the gate that closed during the stall.
TEST(Fail, AStalledCallReturnsLateAndTheCountStillReadsRight) {
    using Clock = std::chrono::steady_clock;
    {
        Session board("freq=1000000,stall=TimerReadCaptureCnt@2:60");
        ASSERT_NE(board.handle(), 0);
        const Clock::time_point start = Clock::now();
        std::int32_t hz = 0;
        ASSERT_EQ(measure::MeasureFrequency(board.handle(), &hz, 1), 0);
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(60));
        EXPECT_NEAR(hz, 1000000, 200);
    }
    // A call made to fail is held up as well.
    Session failing("fail=TimerSetLevel@1,stall=TimerSetLevel@1:30");
    ASSERT_NE(failing.handle(), 0);
    const Clock::time_point before = Clock::now();
    EXPECT_EQ(Tolvan_TimerSetLevel(failing.handle(), 4), 9);
    EXPECT_GE(Clock::now() - before, std::chrono::milliseconds(30));
}

TEST(Trace, OneLinePerCallWithArgumentsStatusAndOutputs) {
    const std::string path = "board_trace_test.log";
    // A file left by an earlier run must not add its lines to those compared below.
    std::remove(path.c_str());
    DeviceHandle h = 0;
    {
        // The inner block ends the session, so the line of Tolvan_Close is written before the call
        // on the dead handle that follows.
        Session board("freq=1000,duty=50,fail=TimerSetLevel,trace=" + path);
        h = board.handle();
        ASSERT_NE(h, 0);
        double period = 0.0;
        double high = 0.0;
        // This one call accounts for the 11 expected lines from the first Tolvan_TimerStop to the
        // second Tolvan_PortRead8.
        ASSERT_EQ(measure::MeasurePeriod(h, &period, &high, 0), 0);
        EXPECT_EQ(Tolvan_TimerSetLevel(h, 4), 9);
    }
    // The number outlives the session. The call is refused with 1 and still gets its line in the
    // trace, after that of the close.
    EXPECT_EQ(Tolvan_TimerSetCnt(h, 2, 0), 1);  // after the close

    const std::string id = std::to_string(h);
    // The handle's value is not fixed, so the lines are built from the one received. The captured
    // counts are one less than the ticks: 1 kHz at 40 ns a tick is 25,000 ticks, read as 24999,
    // and the high half of 12,500 is read as 12499.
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

// The stamped form: every line the process's and timed from the open, in
// the order of the calls, with the same call lines as the plain form.
TEST(Trace, StampedWithTheProcessAndTheTimeSinceTheOpen) {
    const std::string path = "board_trace_stamped.log";
    std::remove(path.c_str());
    DeviceHandle h = 0;
    {
        Session board("trace_times=1,trace=" + path);
        h = board.handle();
        ASSERT_NE(h, 0);
        double period = 0.0;
        double high = 0.0;
        ASSERT_EQ(measure::MeasurePeriod(h, &period, &high, 0), 0);
    }
    const std::vector<std::string> lines = ReadTraceLines(path);
    // Guards the loop against passing on an empty file, and front() and back() below. In the plain
    // trace above the open, the initialise, the 11 calls of the measurement and the close make 14
    // lines.
    ASSERT_GT(lines.size(), 10u);
    std::int64_t last = 0;
    for (const std::string& line : lines) {
        const std::optional<trace::StampedLine> read = trace::ReadStampedLine(line);
        // Stops at a line that does not parse, since the checks after it look inside the result.
        // The reads of the first and last line after the loop rely on this too.
        ASSERT_TRUE(read) << line;
        EXPECT_EQ(read->processId, OwnProcessId()) << line;
        EXPECT_FALSE(read->note) << line;
        // Two calls may share a microsecond, so equal times are allowed, but no time may go back.
        // Starting from 0 also rules out a negative first one.
        EXPECT_GE(read->sinceOpenUs, last) << line;
        last = read->sinceOpenUs;
    }
    const std::string id = std::to_string(h);
    EXPECT_EQ(trace::ReadStampedLine(lines.front())->text, "Tolvan_Open(0) -> " + id);
    // The times count from the open, so its own line stands at 0.
    EXPECT_EQ(trace::ReadStampedLine(lines.front())->sinceOpenUs, 0);
    EXPECT_EQ(trace::ReadStampedLine(lines.back())->text, "Tolvan_Close(h=" + id + ") -> 0");
    // The period's wait on the board clock shows in the times.
    EXPECT_GT(last, 0);
    std::remove(path.c_str());
}

// A trace file that stops being writable after the open: said once, and
// the board goes on working untraced.
TEST(Trace, AWriteThatFailsLaterIsSaidOnce) {
    const std::filesystem::path folder = "board_trace_gone";
    // create_directory returns false for a folder that already exists, so one left by an earlier
    // run is cleared away first.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string path = (folder / "t.log").string();
    Session board("trace=" + path);
    ASSERT_NE(board.handle(), 0);
    // Takes the trace file's folder away while the session is open, so later lines have nowhere to
    // go.
    std::filesystem::remove_all(folder);

    ::testing::internal::CaptureStderr();
    // Three calls each have a line to write and cannot, yet each returns 0, because a lost trace
    // is not a failure of the board.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Tolvan_TimerSetLevel(board.handle(), 4), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("TOLVANIO: cannot write the trace file \"" + path + "\": ", 0), 0u)
        << said;
    // One newline, at the very end, shows that the three failed writes gave a single message.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

}  // namespace
