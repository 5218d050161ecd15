/*
 * ostrevan-cli run as a user runs it, against the simulated board: the
 * help, bad arguments and a missing board with their exit statuses, the
 * output of real readings, and the board opened and closed once whichever
 * way the run ends (the board's trace file tells), and the --stats summary
 * of a steady signal within the method's quantisation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/csv.h"
#include "cli/timestamp.h"
#include "platform/kernel.h"
#include "tests/cli/child_process.h"
#include "tests/cli/output_text.h"
#include "tests/common/board_trace.h"
#include "tests/common/own_board.h"
#include "tests/common/test_name.h"
#if defined(_WIN32)
#include <windows.h>

#include "tests/common/session_end.h"
#else
#include <unistd.h>
#endif

namespace {

using clitest::RunChild;
using clitest::SplitFields;
using clitest::SplitLines;
using commontest::CountStartingWith;
using commontest::LastCallIsClose;

const std::string kCli = OSTREVAN_CLI;

// The wall clock as the standard library reads it, apart from the
// program's own reader.
std::int64_t NowUnixMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The number after "name " in a summary line, or NaN without one.
double FigureAfter(const std::string& text, const std::string& name) {
    const std::size_t at = text.find(name + " ");
    if (at == std::string::npos) return std::nan("");
    return std::atof(text.c_str() + at + name.size() + 1);
}

std::string LineStartingWith(const std::string& text, const std::string& start) {
    for (const std::string& line : SplitLines(text))
        if (line.rfind(start, 0) == 0) return line;
    return "";
}

class CliRun : public ::testing::Test {
protected:
    void SetUp() override {
        trace_ = commontest::TestFileName("cli_trace_", ".log");
        std::remove(trace_.c_str());
    }
    void TearDown() override { std::remove(trace_.c_str()); }
    std::string Sim(const std::string& settings) const {
        return settings + (settings.empty() ? "" : ",") + "trace=" + trace_;
    }
    std::vector<std::string> Trace() const { return commontest::ReadTraceLines(trace_); }

    // Opened once, initialised once, closed once, and closing was the last
    // thing done to the board.
    void ExpectOpenedAndClosedOnce() const {
        const std::vector<std::string> trace = Trace();
        EXPECT_EQ(CountStartingWith(trace, "Tolvan_Open("), 1);
        EXPECT_EQ(CountStartingWith(trace, "Tolvan_Initialize("), 1);
        EXPECT_EQ(CountStartingWith(trace, "Tolvan_Close("), 1);
        EXPECT_TRUE(LastCallIsClose(trace));
    }

    std::string trace_;
};

TEST_F(CliRun, HelpExplainsEverythingAndTouchesNoBoard) {
    const clitest::ChildResult r = RunChild(kCli, {"--help"}, Sim(""));
    EXPECT_EQ(r.exitCode, 0);
    const std::string header = cli::CsvHeader();
    for (const char* piece :
         {"Usage: ostrevan-cli", "--interval MS", "--count N", "--csv", header.c_str(),
          "--output FILE", "ISO 8601", "--stats", "Allan deviation", "spacing", "Ctrl-C",
          "TOLVANIO_SIM", "TOLVANIO_TRACE", "Exit status"})
        EXPECT_NE(r.out.find(piece), std::string::npos) << piece;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(Trace().empty());
}

TEST_F(CliRun, VersionNamesTheProgramAndItsVersionAndTouchesNoBoard) {
    const clitest::ChildResult r = RunChild(kCli, {"--count", "1", "--version"}, Sim(""));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("ostrevan-cli " OSTREVAN_VERSION " ", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(Trace().empty());
}

TEST_F(CliRun, BadArgumentsExitWithTwoBeforeTheBoardIsOpened) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--count", "0"}, std::vector<std::string>{"--fast"},
          std::vector<std::string>{"--interval"}}) {
        const clitest::ChildResult r = RunChild(kCli, args, Sim(""));
        EXPECT_EQ(r.exitCode, 2) << args[0];
        EXPECT_EQ(r.err.rfind("ostrevan-cli: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(Trace().empty());
}

TEST_F(CliRun, NoBoardExitsWithOne) {
    const clitest::ChildResult absent = RunChild(kCli, {"--count", "1"}, "board=absent");
    EXPECT_EQ(absent.exitCode, 1);
    EXPECT_NE(absent.err.find("no board could be opened"), std::string::npos) << absent.err;
    // The board in use is the simulated one, so its setting is named.
    EXPECT_NE(absent.err.find("check TOLVANIO_SIM"), std::string::npos) << absent.err;
    EXPECT_EQ(absent.out, "");

    // A bad setting: the board's own line says what, then ours.
    const clitest::ChildResult bad = RunChild(kCli, {"--count", "1"}, "freq=fast");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("TOLVANIO_SIM: bad value \"fast\" for freq"), std::string::npos)
        << bad.err;
    EXPECT_NE(bad.err.find("no board could be opened"), std::string::npos) << bad.err;
}

// --output: the readings in a file made anew, byte for byte what standard
// output gets (its line ends too); a file that cannot be written is refused
// before the board is opened.
TEST_F(CliRun, OutputFileHoldsWhatStandardOutputWouldAndReplacesWhatWasThere) {
    const std::string file = trace_ + ".readings";
    std::ofstream(file) << "an older run's text, longer than the new one will be\n"
                        << std::string(500, 'x');
    const std::vector<std::string> args = {"--count", "2", "--interval", "0"};
    const clitest::ChildResult toStdout = RunChild(kCli, args, Sim("freq=1000,duty=50"));
    std::vector<std::string> withFile = args;
    withFile.insert(withFile.end(), {"--output", file});
    const clitest::ChildResult toFile = RunChild(kCli, withFile, Sim("freq=1000,duty=50"));
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(toFile.err, "");
    std::ifstream in(file, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    in.close();
    std::remove(file.c_str());
    std::string expected;
    for (const char c : toStdout.out) {
#if defined(_WIN32)
        if (c == '\n') expected += '\r';  // standard output's text mode
#endif
        expected += c;
    }
    EXPECT_EQ(toStdout.out, std::string(2, ' ') + "M   1 K 000.0 Hz   50.0 %  in range\n" +
                                "  M   1 K 000.0 Hz   50.0 %  in range\n");
    EXPECT_EQ(written, expected);
}

TEST_F(CliRun, OutputFileThatCannotBeWrittenIsRefusedWithTwo) {
    for (const char* file : {"no-such-folder/readings.csv", "."}) {
        const clitest::ChildResult r =
            RunChild(kCli, {"--csv", "--count", "1", "--output", file}, Sim(""));
        EXPECT_EQ(r.exitCode, 2) << file;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(
            r.err.rfind(
                "ostrevan-cli: cannot write the --output file \"" + std::string(file) + "\": ", 0),
            0U)
            << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    EXPECT_TRUE(Trace().empty());
}

// One file named by two of --replay, --output and --plot is refused before
// anything is opened for writing, whichever of its names each gives: the
// same, through the current folder, in another case or by its short name on
// Windows, through a link; and two names of one file that is not there yet.
TEST_F(CliRun, OneFileNamedTwiceIsRefusedBeforeAnythingIsWritten) {
    const std::string kept = "the user's file, kept\n";
    // Short names, which a complaint quotes whole.
    const std::string file = "cli_one_file.svg";  // no 8.3 name of its own
    const std::string link = "cli_one_link.svg";
    const std::string fresh = "cli_one_fresh.svg";
    std::ofstream(file, std::ios::binary) << kept;
    std::remove(link.c_str());
    std::remove(fresh.c_str());
    std::vector<std::string> names = {file, "./" + file};
#if defined(_WIN32)
    std::string upper = file;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    names.push_back(upper);
    char shortName[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameA(file.c_str(), shortName, MAX_PATH), 0u);
    ASSERT_NE(std::string(shortName), file);
    names.emplace_back(shortName);
    ASSERT_TRUE(CreateHardLinkA(link.c_str(), file.c_str(), nullptr));
    names.push_back(link);
#else
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    names.push_back(link);
    const std::string hard = "cli_one_hard.svg";
    std::remove(hard.c_str());
    ASSERT_EQ(::link(file.c_str(), hard.c_str()), 0);
    names.push_back(hard);
#endif
    const std::pair<std::string, std::string> options[] = {
        {"--replay", "--output"},        {"--replay", "--plot"},
        {"--output", "--plot"},          {"--output", "--export-frequency"},
        {"--from-csv", "--plot"},        {"--from-csv", "--export-frequency"},
        {"--plot", "--export-frequency"}};
    struct Case {
        std::string first, firstName, second, secondName;
    };
    std::vector<Case> cases;
    for (const auto& [first, second] : options)
        for (const std::string& name : names) cases.push_back({first, file, second, name});
    cases.push_back({"--output", fresh, "--plot", "./" + fresh});
#if defined(_WIN32)
    std::string freshUpper = fresh;
    for (char& c : freshUpper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    cases.push_back({"--output", fresh, "--plot", freshUpper});
#endif
    for (const Case& c : cases) {
        std::vector<std::string> args = {c.first, c.firstName, c.second, c.secondName};
        // A CSV read makes no readings to count; a frequency exported is
        // of a nominal.
        if (c.first != "--from-csv") args.insert(args.end(), {"--count", "1"});
        if (c.second == "--export-frequency") args.insert(args.end(), {"--nominal", "1000"});
        const clitest::ChildResult r = RunChild(kCli, args, Sim(""));
        EXPECT_EQ(r.exitCode, 2) << c.first << " " << c.second << " " << c.secondName;
        EXPECT_EQ(r.err, "ostrevan-cli: " + c.first + " \"" + c.firstName + "\" and " + c.second +
                             " \"" + c.secondName + "\" are one file: give each its own\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(clitest::ReadText(file), kept) << c.second << " " << c.secondName;
        EXPECT_FALSE(std::ifstream(fresh).good()) << c.second << " " << c.secondName;
    }
    EXPECT_TRUE(Trace().empty());
    for (const std::string& name : names)
        if (name != file && name.find('/') == std::string::npos) std::remove(name.c_str());
    std::remove(file.c_str());
}

// A file the user named stays as it was when the run cannot start: no
// board, no trace, or a picture that could not be written; and one that was
// not there is not left behind.
TEST_F(CliRun, AFileNamedIsLeftAsItWasWhenTheRunCannotStart) {
    const std::string kept = "kept\n";
    const std::string readings = "cli_kept.csv";
    const std::string picture = "cli_kept.svg";
    const std::string fresh = "cli_kept_fresh.csv";
    const struct {
        std::vector<std::string> args;
        std::string sim;
        int exitCode;
    } cases[] = {
        {{"--csv", "--output", readings, "--plot", picture}, "board=absent", 1},
        {{"--csv", "--output", fresh}, "board=absent", 1},
        {{"--replay", "no-such.trace", "--output", readings, "--plot", picture}, Sim(""), 2},
        {{"--replay", "no-such.trace", "--output", fresh}, Sim(""), 2},
        {{"--output", readings, "--plot", "no-such-folder/run.svg"}, Sim(""), 2},
    };
    for (const auto& c : cases) {
        std::ofstream(readings, std::ios::binary) << kept;
        std::ofstream(picture, std::ios::binary) << kept;
        std::remove(fresh.c_str());
        const clitest::ChildResult r = RunChild(kCli, c.args, c.sim);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[1] << ": " << r.err;
        EXPECT_EQ(clitest::ReadText(readings), kept) << c.args[1];
        EXPECT_EQ(clitest::ReadText(picture), kept) << c.args[1];
        EXPECT_FALSE(std::ifstream(fresh).good()) << c.args[1];
    }
    // The picture's folder was told before the board was opened.
    EXPECT_TRUE(Trace().empty());
    std::remove(readings.c_str());
    std::remove(picture.c_str());
}

// Names as a user types them, in characters outside code pages 932 and
// 1252 too: each file is the one named, never a look-alike of it (résumé as
// resume, Łódź as Lódz, a¥b as a\b in another folder), and a complaint
// quotes the name as text. The Windows build runs them under a Japanese
// system and again under an English one (cli_names_tests_en_US).
TEST_F(CliRun, NamesOfAnyCharactersReachTheirFilesAsTyped) {
    namespace fs = std::filesystem;
#if defined(_WIN32)
    // The system the test was meant to run under.
    if (const char* codePage = std::getenv("OSTREVAN_TEST_CODE_PAGE")) {
        ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(codePage)));
    }
#endif
    const std::vector<std::string> outputs = {"résumé.csv", "a¥b.csv", "Łódź.csv", "測定.csv",
                                              "한글.csv"};
    const std::vector<std::string> lookAlikes = {"resume.csv", "Lodz.csv", "Lódz.csv"};
    for (const std::string& name : lookAlikes) fs::remove(fs::u8path(name));
    for (const std::string& name : outputs) {
        fs::remove(fs::u8path(name));
        const clitest::ChildResult r =
            RunChild(kCli, {"--count", "1", "--interval", "0", "--output", name}, Sim(""));
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.err;
        EXPECT_EQ(r.err, "") << name;
        EXPECT_TRUE(fs::exists(fs::u8path(name))) << name;
        fs::remove(fs::u8path(name));
    }
    for (const std::string& name : lookAlikes) EXPECT_FALSE(fs::exists(fs::u8path(name))) << name;

    // A trace and a picture of such names; the trace one run's alone.
    std::remove(trace_.c_str());
    ASSERT_EQ(RunChild(kCli, {"--count", "2", "--interval", "0"}, Sim("trace_times=1")).exitCode,
              0);
    const std::string trace = "한글_Łódź.trace";
    const std::string picture = "測定_한글.svg";
    fs::remove(fs::u8path(picture));
    fs::copy_file(trace_, fs::u8path(trace), fs::copy_options::overwrite_existing);
    const clitest::ChildResult replayed =
        RunChild(kCli, {"--replay", trace, "--plot", picture}, std::nullopt);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(SplitLines(replayed.out).size(), 2u) << replayed.out;
    EXPECT_TRUE(fs::exists(fs::u8path(picture)));
    fs::remove(fs::u8path(trace));
    fs::remove(fs::u8path(picture));

    const clitest::ChildResult refused =
        RunChild(kCli, {"--count", "1", "--output", "no-such-folder/測定.csv"}, Sim(""));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err,
              "ostrevan-cli: cannot write the --output file \"no-such-folder/測定.csv\": No such "
              "file or directory\n");
    const clitest::ChildResult missing = RunChild(kCli, {"--replay", "한글.trace"}, std::nullopt);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.err,
              "ostrevan-cli: cannot read the trace \"한글.trace\": No such file or directory\n");
}

TEST_F(CliRun, FailOnTheNthOpenOfTheProcess) {
    // The reader opens once: failing the first open is no board, the second
    // never comes.
    EXPECT_EQ(RunChild(kCli, {"--count", "1", "--interval", "0"}, "fail=Open@1").exitCode, 1);
    EXPECT_EQ(RunChild(kCli, {"--count", "1", "--interval", "0"}, "fail=Open@2").exitCode, 0);
}

// The troubleshooting table's rows for the wiring, from the simulated board
// with an input left with nothing on it (and with the gate's set-up made to
// fail, which reads alike): the lines ostrevan-cli prints, as the window
// shows the reading.
struct WiringSymptom {
    const char* what;
    const char* sim;
    const char* line;
};

void PrintTo(const WiringSymptom& c, std::ostream* out) { *out << c.what << " (" << c.sim << ")"; }

class CliWiring : public CliRun, public ::testing::WithParamInterface<WiringSymptom> {};

TEST_P(CliWiring, ShowsTheTroubleshootingTablesSymptom) {
    const clitest::ChildResult r =
        RunChild(kCli, {"--count", "1", "--interval", "0"}, Sim(GetParam().sim));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, GetParam().line);
    EXPECT_EQ(r.err, "");
}

constexpr const char* kRightButMarked = "  M   1 K 000.0 Hz   50.0 %  OUT OF RANGE\n";

INSTANTIATE_TEST_SUITE_P(
    Rows, CliWiring,
    ::testing::Values(
        // The count shown, with no duty, marked up to 250 kHz, where the
        // period is measured; right above it.
        WiringSymptom{"channel_0_at_1kHz", "freq=1000,unwired=0",
                      "  M   1 K 000.0 Hz        %  OUT OF RANGE\n"},
        WiringSymptom{"channel_0_at_300kHz", "freq=300000,unwired=0",
                      "  M 300 K 000.0 Hz        %  in range\n"},
        // The period alone: right and marked at 1 kHz, wrong and marked at
        // 4 MHz, right and in range below 100 Hz.
        WiringSymptom{"channel_2_at_1kHz", "freq=1000,unwired=2", kRightButMarked},
        WiringSymptom{"gate_at_1kHz", "freq=1000,unwired=gate", kRightButMarked},
        WiringSymptom{"gate_at_4MHz", "freq=4000000,unwired=gate",
                      "3 M 125 K 000.0 Hz  100.0 %  OUT OF RANGE\n"},
        WiringSymptom{"channel_2_at_60Hz", "freq=60,duty=25,unwired=2",
                      "  M     K  60.0 Hz   25.0 %  in range\n"},
        // With no count taken at all, marked at every frequency.
        WiringSymptom{"gate_set_up_failing_at_1kHz", "freq=1000,fail=TimerSetSinglePulse",
                      kRightButMarked},
        WiringSymptom{"gate_set_up_failing_at_60Hz", "freq=60,duty=25,fail=TimerSetSinglePulse",
                      "  M     K  60.0 Hz   25.0 %  OUT OF RANGE\n"},
        WiringSymptom{"neither_channel", "freq=1000,unwired=0,unwired=2",
                      "  M     K   0.0 Hz        %  OUT OF RANGE\n"}),
    [](const ::testing::TestParamInfo<WiringSymptom>& p) { return p.param.what; });

// The troubleshooting table's row for a board another program is using:
// while this test has the board open, ostrevan-cli finds none and ends
// with status 1, as with none on the cable; a program with a board of its
// own (another name, or none) runs meanwhile; let go of, the board opens.
TEST_F(CliRun, ABoardAnotherProgramHasOpenIsNoBoard) {
    const commontest::OwnBoard named("cli-held");
    const commontest::OwnBoard other("cli-held-other");
    const std::vector<std::string> once = {"--count", "1", "--interval", "0"};
    {
        const commontest::HeldBoard held(named.Setting());
        ASSERT_NE(held.handle(), 0);
        const clitest::ChildResult refused = RunChild(kCli, once, Sim(named.Setting()));
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.out, "");
        EXPECT_NE(refused.err.find("ostrevan-cli: no board could be opened"), std::string::npos)
            << refused.err;
        EXPECT_EQ(Trace(), std::vector<std::string>{"Tolvan_Open(0) -> 0"});
        for (const std::string& sim : {other.Setting(), std::string()}) {
            const clitest::ChildResult own = RunChild(kCli, once, sim);
            EXPECT_EQ(own.exitCode, 0) << sim << ": " << own.err;
        }
    }
    std::remove(trace_.c_str());
    const clitest::ChildResult after = RunChild(kCli, once, Sim(named.Setting()));
    EXPECT_EQ(after.exitCode, 0) << after.err;
    ExpectOpenedAndClosedOnce();
}

#if !defined(_WIN32)
// A program killed with the board open lets go of it all the same: the
// system closes what held it. (Wine's children are not killed so here.)
TEST_F(CliRun, AProgramKilledWithTheBoardOpenLetsGoOfIt) {
    const commontest::OwnBoard named("cli-killed");
    const clitest::Child child =
        clitest::StartChild(kCli, {"--interval", "0"}, Sim(named.Setting()));
    for (int waited = 0; waited < clitest::kChildDeadlineMs &&
                         CountStartingWith(Trace(), "Tolvan_TimerStartA(") < 1;
         waited += 10)
        Sleep(10);
    ASSERT_GE(CountStartingWith(Trace(), "Tolvan_TimerStartA("), 1);
    clitest::SignalChild(child, SIGKILL);
    clitest::WaitChild(child);
    const clitest::ChildResult after =
        RunChild(kCli, {"--count", "1", "--interval", "0"}, named.Setting());
    EXPECT_EQ(after.exitCode, 0) << after.err;
}
#endif

#if !defined(_WIN32)
// The UTC time value of an ISO text of the CSV's form.
std::int64_t UnixMsOfIsoText(const std::string& iso) {
    tm date{};
    int ms = 0;
    if (std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%d.%dZ", &date.tm_year, &date.tm_mon,
                    &date.tm_mday, &date.tm_hour, &date.tm_min, &date.tm_sec, &ms) != 7)
        return 0;
    date.tm_year -= 1900;
    date.tm_mon -= 1;
    return static_cast<std::int64_t>(timegm(&date)) * 1000 + ms;
}
#endif

TEST_F(CliRun, CsvRowsOfOneKilohertz) {
#if !defined(_WIN32)
    // The child in Japan's zone, nine hours ahead of UTC all year, whatever
    // the zone of the machine that runs the test.
    const char* const zone = std::getenv("TZ");
    const std::string zoneBefore = zone != nullptr ? zone : "";
    setenv("TZ", "JST-9", 1);
#endif
    // The two clocks are read a moment apart; a second either way is room
    // enough for that and no room for a wrong date, hour or time zone.
    const std::string earliest = cli::IsoUtcTime(NowUnixMs() - 1000);
    const clitest::ChildResult r =
        RunChild(kCli, {"--csv", "--count", "3", "--interval", "0"}, Sim("freq=1000,duty=50"));
    const std::string latest = cli::IsoUtcTime(NowUnixMs() + 1000);
#if !defined(_WIN32)
    if (zone != nullptr)
        setenv("TZ", zoneBefore.c_str(), 1);
    else
        unsetenv("TZ");
#endif
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = SplitLines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(lines[0], cli::CsvHeader());
    std::string lastTime = earliest;
    double lastElapsed = -1.0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitFields(lines[i]);
        ASSERT_EQ(f.size(), SplitFields(cli::CsvHeader()).size()) << lines[i];
        // Texts of one form compare as the times they stand for.
        ASSERT_EQ(f[0].size(), std::string("2026-12-22T05:31:07.250Z").size()) << f[0];
        EXPECT_EQ(f[0][10], 'T') << f[0];
        EXPECT_EQ(f[0].back(), 'Z') << f[0];
        EXPECT_GE(f[0], lastTime) << lines[i];
        EXPECT_LE(f[0], latest) << lines[i];
        lastTime = f[0];
        const double elapsed = std::atof(f[1].c_str());
        EXPECT_GT(elapsed, lastElapsed) << lines[i];
        lastElapsed = elapsed;
        EXPECT_NEAR(std::atoi(f[2].c_str()), 1000, 50) << lines[i];
        EXPECT_EQ(f[3], "0.001");
        EXPECT_EQ(f[4], "0.0005");
        EXPECT_EQ(f[5], "\"   1000.0\"");
        EXPECT_EQ(f[6], "\" 50.0\"");
        EXPECT_EQ(f[7], "0");
        // The period's reciprocal and the duty the fields show, as numbers.
        EXPECT_EQ(f[8], "1000");
        EXPECT_EQ(f[9], "50");
        // The same moment in local time, as a spreadsheet reads one.
#if !defined(_WIN32)
        EXPECT_EQ(f[10], cli::SpreadsheetLocalTime(UnixMsOfIsoText(f[0]), 540)) << lines[i];
#else
        // Wine's zone is the machine's; a zone a whole number of hours
        // away keeps the minutes, seconds and milliseconds.
        ASSERT_EQ(f[10].size(), std::string("2026-12-22 14:31:07.250").size()) << f[10];
        EXPECT_EQ(f[10][10], ' ') << f[10];
        EXPECT_EQ(f[10].substr(14), f[0].substr(14, 9)) << lines[i];
#endif
    }
    EXPECT_EQ(SplitFields(lines[1])[1], "0.000000") << lines[1];
    ExpectOpenedAndClosedOnce();
}

// A program held up just after a poll that came before its gate closed, in
// each count of ten readings: the first poll of the 5 ms count and of the
// re-count (each count reads three times then: the read-back, the poll and
// the read after the wait's limit). Every reading is right, within one step
// of the signal: none is a stale count shown in range.
TEST_F(CliRun, HeldUpAfterAnEarlyPollEveryReadingIsStillRight) {
    struct HeldUp {
        const char* signal;
        double hz;
        double step;  // one count of the re-count's gate
    };
    for (const HeldUp& c :
         {HeldUp{"freq=1000037", 1000037.0, 50.0}, HeldUp{"freq=4000123", 4000123.0, 100.0}}) {
        SCOPED_TRACE(c.signal);
        std::string sim = c.signal;
        for (int reading = 0; reading < 10; ++reading)
            for (const int read : {2, 5})
                sim += ",stall=TimerReadCaptureCnt@" + std::to_string(6 * reading + read) + ":60";
        const clitest::ChildResult r =
            RunChild(kCli, {"--csv", "--count", "10", "--interval", "0"}, Sim(sim));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::vector<std::string> lines = SplitLines(r.out);
        ASSERT_EQ(lines.size(), 11u) << r.out;
        const std::vector<std::string> header = SplitFields(lines[0]);
        const auto column = [&](const char* name) {
            return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) -
                                            header.begin());
        };
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> f = SplitFields(lines[i]);
            ASSERT_EQ(f.size(), header.size()) << lines[i];
            EXPECT_EQ(f[column("out_of_range")], "0") << lines[i];
            EXPECT_NEAR(std::atof(f[column("shown_hz")].c_str()), c.hz, c.step) << lines[i];
        }
    }
}

TEST_F(CliRun, CyclesStartAnIntervalApart) {
    const clitest::ChildResult r =
        RunChild(kCli, {"--csv", "--count=3", "--interval=250"}, Sim("freq=1000"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = SplitLines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const double gap = std::atof(SplitFields(lines[i])[1].c_str()) -
                           std::atof(SplitFields(lines[i - 1])[1].c_str());
        EXPECT_GE(gap, 0.249) << lines[i - 1] << " / " << lines[i];
    }
}

TEST_F(CliRun, LinesLikeTheWindow) {
    const clitest::ChildResult good =
        RunChild(kCli, {"--count", "1", "--interval", "0"}, Sim("freq=1000,duty=50"));
    ASSERT_EQ(good.exitCode, 0) << good.err;
    EXPECT_EQ(good.out, "  M   1 K 000.0 Hz   50.0 %  in range\n");

    const clitest::ChildResult none = RunChild(kCli, {"--count", "1", "--interval", "0"}, "freq=0");
    ASSERT_EQ(none.exitCode, 0) << none.err;
    EXPECT_EQ(none.out, "  M     K   0.0 Hz        %  OUT OF RANGE\n");
}

TEST_F(CliRun, AnUnpluggedBoardIsStillClosed) {
    const clitest::ChildResult r =
        RunChild(kCli, {"--csv", "--count", "2", "--interval", "0"}, Sim("unplug=0"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = SplitLines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    const std::vector<std::string> f = SplitFields(lines[1]);
    ASSERT_EQ(f.size(), SplitFields(cli::CsvHeader()).size()) << lines[1];
    EXPECT_EQ(std::vector<std::string>(f.begin() + 2, f.begin() + 10),
              (std::vector<std::string>{"0", "0", "", "\"      0.0\"", "\"\"", "1", "0", ""}));
    EXPECT_EQ(std::vector<std::string>(f.begin() + 11, f.end()),
              (std::vector<std::string>{"0", "0", "0", ""}));
    ExpectOpenedAndClosedOnce();
}

TEST_F(CliRun, StatsCountOutOfRangeReadingsAndLeaveTheOutputAsItWas) {
    const clitest::ChildResult r =
        RunChild(kCli, {"--count", "2", "--interval", "0", "--stats"}, Sim("freq=0"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "  M     K   0.0 Hz        %  OUT OF RANGE\n"
              "  M     K   0.0 Hz        %  OUT OF RANGE\n");
    // The spacing line between them holds the run's own timing.
    EXPECT_EQ(r.err.rfind("ostrevan-cli: 2 readings, 2 out of range (counted, not in the figures)\n"
                          "frequency Hz: no reading in range\n"
                          "duty %: no reading in range\n"
                          "spacing s: mean ",
                          0),
              0u)
        << r.err;
    const std::string allan = LineStartingWith(r.err, "Allan deviation at tau ");
    EXPECT_NE(allan.find(" s: - (no two consecutive readings in range)"), std::string::npos)
        << r.err;
    ExpectOpenedAndClosedOnce();
}

// The ending of a run, given again by --from-csv of the CSV it wrote: the
// same summary, exit status, picture and export, byte for byte, whatever
// the summary's figures and the picture's panels become, since both sides
// are the program's own. No board is opened for the second.
struct FromCsvCase {
    const char* what;
    const char* sim;
    std::vector<std::string> runOnly;  // what made the readings
    std::vector<std::string> ending;   // given to both
    const char* says;                  // in the summary: the case is what it says
};

void PrintTo(const FromCsvCase& c, std::ostream* out) { *out << c.what; }

class CliFromCsv : public CliRun, public ::testing::WithParamInterface<FromCsvCase> {};

TEST_P(CliFromCsv, GivesTheRunsOwnEnding) {
    const FromCsvCase& c = GetParam();
    const std::string csv = trace_ + ".csv";
    const std::string runSvg = trace_ + ".run.svg", csvSvg = trace_ + ".csv.svg";
    const std::string runY = trace_ + ".run.txt", csvY = trace_ + ".csv.txt";
    std::vector<std::string> run = {"--csv", "--output", csv, "--plot", runSvg};
    run.insert(run.end(), c.runOnly.begin(), c.runOnly.end());
    run.insert(run.end(), c.ending.begin(), c.ending.end());
    run.insert(run.end(), {"--export-frequency", runY});
    const clitest::ChildResult ran = RunChild(kCli, run, Sim(c.sim));
    ASSERT_NE(ran.err.find(c.says), std::string::npos) << ran.err;
    ExpectOpenedAndClosedOnce();
    std::remove(trace_.c_str());

    std::vector<std::string> again = {"--from-csv", csv, "--plot", csvSvg};
    again.insert(again.end(), c.ending.begin(), c.ending.end());
    again.insert(again.end(), {"--export-frequency", csvY});
    const clitest::ChildResult read = RunChild(kCli, again, Sim(c.sim));
    EXPECT_EQ(read.exitCode, ran.exitCode) << read.err;
    EXPECT_EQ(read.err, ran.err);
    EXPECT_EQ(read.out, "");
    EXPECT_EQ(clitest::ReadText(csvSvg), clitest::ReadText(runSvg));
    EXPECT_EQ(clitest::ReadText(csvY), clitest::ReadText(runY));
    EXPECT_FALSE(clitest::ReadText(runY).empty());
    EXPECT_TRUE(Trace().empty());
    for (const std::string& file : {csv, runSvg, csvSvg, runY, csvY}) std::remove(file.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CliFromCsv,
    ::testing::Values(FromCsvCase{"periods at 60 Hz, a limit test",
                                  "freq=60,duty=25",
                                  {"--interval", "0", "--count", "12"},
                                  {"--nominal", "60", "--tolerance-ppm", "100"},
                                  "limit test"},
                      FromCsvCase{"a noisy 4 MHz on the 20 ms gate, corrected for the board clock",
                                  "freq=4000010,white_fm_ppm=1,seed=7",
                                  {"--interval", "0", "--count", "60", "--gate", "20"},
                                  {"--nominal", "4000000", "--tolerance-ppm", "5", "--timebase-ppm",
                                   "-2.5", "--timebase-uncertainty-ppm", "0.5"},
                                  "frequency corrected for a board clock"},
                      FromCsvCase{"unplugged part way: readings out of range",
                                  "freq=1000,duty=50,unplug=0.3",
                                  {"--interval", "20", "--count", "30"},
                                  {"--nominal", "1000"},
                                  "out of range (counted, not in the figures)"},
                      // The run stopped at its target; the file holds the readings up to
                      // it, and reading them gives the same verdict at the same reading.
                      FromCsvCase{"ended on its target",
                                  "freq=4000010,white_fm_ppm=1,seed=3",
                                  {"--interval", "0", "--count", "2000", "--gate", "20"},
                                  {"--nominal", "4000000", "--target-ppm", "2"},
                                  "in range, as many as the spread of the first"}));

// A steady signal whose period is no whole number of clock ticks, and whose
// gate holds no whole number of cycles, so that readings fall on one side
// of it or the other as the phase falls: the figures may spread by one
// step of the method that gives the shown value, and no more.
struct SteadySignal {
    const char* sim;
    double hz;
    double frequencyStep;  // one count-clock tick of the period, or one count of the gate
    double dutyStep;       // a tick of the high time and one of the period
};

class CliSteadyStats : public CliRun, public ::testing::WithParamInterface<SteadySignal> {};

TEST_P(CliSteadyStats, SpreadStaysWithinTheQuantisation) {
    const SteadySignal& signal = GetParam();
    const clitest::ChildResult r =
        RunChild(kCli, {"--count", "10", "--interval", "200", "--stats"}, Sim(signal.sim));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(SplitLines(r.out).size(), 10u) << r.out;
    EXPECT_NE(r.err.find("ostrevan-cli: 10 readings, 0 out of range\n"), std::string::npos)
        << r.err;

    const std::string frequency = LineStartingWith(r.err, "frequency Hz: 10 readings,");
    ASSERT_FALSE(frequency.empty()) << r.err;
    const double mean = FigureAfter(frequency, "mean");
    EXPECT_NEAR(mean, signal.hz, signal.frequencyStep) << frequency;
    EXPECT_LE(FigureAfter(frequency, "sd"), signal.frequencyStep) << frequency;
    const double range = FigureAfter(frequency, "max") - FigureAfter(frequency, "min");
    EXPECT_LE(range, signal.frequencyStep) << frequency;
    // Both sides came up (the seeds are chosen so), so the bounds above
    // held for a spread, not for readings that never moved.
    EXPECT_GT(range, 0.0) << frequency;
    EXPECT_LE(FigureAfter(frequency, "largest step"), signal.frequencyStep) << frequency;

    const std::string duty = LineStartingWith(r.err, "duty %: 10 readings,");
    ASSERT_FALSE(duty.empty()) << r.err;
    EXPECT_LE(FigureAfter(duty, "sd"), signal.dutyStep) << duty;
    EXPECT_LE(FigureAfter(duty, "max") - FigureAfter(duty, "min"), signal.dutyStep) << duty;

    // Readings start no sooner than the interval after the last one.
    const std::string spacing = LineStartingWith(r.err, "spacing s: ");
    EXPECT_GE(FigureAfter(spacing, "min"), 0.2) << spacing;
    // Tau is the readings' measured spacing, which --interval 200 sets and a
    // busy machine stretches; one that spaces them too unevenly for one tau
    // (fewer than nine spacings in ten within a tenth of their median) gets
    // no deviation, and says so.
    const double spacingMean = FigureAfter(spacing, "mean");
    const std::string median = LineStartingWith(r.err, "spacing s: median ");
    const double medianSeconds = FigureAfter(median, "median");
    EXPECT_GE(medianSeconds, 0.2) << median;
    EXPECT_LE(medianSeconds, FigureAfter(spacing, "max")) << median;
    if (FigureAfter(median, ",") < 90.0) {
        EXPECT_NE(r.err.find("Allan deviation: not given, the readings' spacing is too uneven"),
                  std::string::npos)
            << r.err;
        return;
    }
    const std::string allan = LineStartingWith(r.err, "Allan deviation at tau ");
    ASSERT_FALSE(allan.empty()) << r.err;
    EXPECT_NEAR(FigureAfter(allan, "tau"), spacingMean, 1e-3 * spacingMean) << allan;
    const double allanHz = FigureAfter(allan, "s:");
    EXPECT_LE(allanHz, signal.frequencyStep) << allan;
    EXPECT_NEAR(FigureAfter(allan, "Hz,"), allanHz / mean, 1e-3 * allanHz / mean + 1e-12) << allan;
    EXPECT_NE(allan.find("(9 pairs)"), std::string::npos) << allan;
}

INSTANTIATE_TEST_SUITE_P(Signals, CliSteadyStats,
                         ::testing::Values(
                             // Shown as the period's reciprocal: 20,000.48 ticks of 40 ns, so a
                             // tick is f^2 x 40 ns = 0.0625 Hz; the high phase is 5,000.1 ticks.
                             SteadySignal{"freq=1249.97,duty=25,seed=11", 1249.97,
                                          1249.97 * 1249.97 / 25e6 * 1.01, 100.0 * 2.0 / 20000.0},
                             // Shown as the 20 ms gate's count, 2,000.5 cycles: 50 Hz a count;
                             // the period is 249.9 ticks.
                             SteadySignal{"freq=100025,duty=30,seed=5", 100025, 50.0,
                                          100.0 * 2.0 / 249.0}));

// Output that cannot be written ends the run with status 3, the board (if
// it was opened) closed first, and says once what failed; a reader that
// went away on purpose ends it quietly.
struct LostOutput {
    const char* what;
    std::vector<std::string> args;
    clitest::Output output;
    const char* said;  // the whole of standard error
};

class CliLostOutput : public CliRun, public ::testing::WithParamInterface<LostOutput> {};

TEST_P(CliLostOutput, EndsWithThreeAndSaysWhatFailedOnce) {
    const LostOutput& c = GetParam();
    const clitest::ChildResult r = RunChild(kCli, c.args, Sim("freq=1000"), c.output);
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(r.err, c.said);
    if (c.args[0] == "--help")
        EXPECT_TRUE(Trace().empty());
    else
        ExpectOpenedAndClosedOnce();
}

const std::vector<std::string> kHelp = {"--help"};
const std::vector<std::string> kReadings = {"--count", "3", "--interval", "0"};
const std::vector<std::string> kCsv = {"--csv", "--count", "3", "--interval", "0"};
constexpr const char* kFullHelp = "ostrevan-cli: cannot write the help: No space left on device\n";
constexpr const char* kFullReadings =
    "ostrevan-cli: cannot write the readings: No space left on device\n";
constexpr const char* kClosedReadings =
    "ostrevan-cli: cannot write the readings: Bad file descriptor\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, CliLostOutput,
    ::testing::Values(
        LostOutput{"help_on_a_full_disk", kHelp, clitest::Output::kDiskFull, kFullHelp},
        LostOutput{"help_into_a_pipe_nobody_reads", kHelp, clitest::Output::kPipeWithoutReader, ""},
        LostOutput{"readings_on_a_full_disk", kReadings, clitest::Output::kDiskFull, kFullReadings},
        LostOutput{"csv_on_a_full_disk", kCsv, clitest::Output::kDiskFull, kFullReadings},
        LostOutput{"readings_with_the_output_closed", kReadings, clitest::Output::kClosed,
                   kClosedReadings},
        LostOutput{"readings_into_a_pipe_nobody_reads", kReadings,
                   clitest::Output::kPipeWithoutReader, ""}),
    [](const ::testing::TestParamInfo<LostOutput>& p) { return p.param.what; });

#if !defined(_WIN32)
// Ctrl-C, a terminal closing and kill: each ends the run with the board
// closed, with the shell's status for the signal.
struct Ending {
    const char* what;
    int signal;
    int exitCode;
};

class CliSignalled : public CliRun, public ::testing::WithParamInterface<Ending> {};

TEST_P(CliSignalled, ClosesTheBoardBeforeExiting) {
    const clitest::Child child =
        clitest::StartChild(kCli, {"--interval", "0", "--stats"}, Sim("freq=1000"));
    // Signalled once it is measuring, in the middle of a cycle or between.
    for (int waited = 0; waited < 500 && CountStartingWith(Trace(), "Tolvan_TimerStartA(") < 2;
         waited += 10)
        Sleep(10);
    clitest::SignalChild(child, GetParam().signal);
    const clitest::ChildResult r = clitest::WaitChild(child);
    EXPECT_EQ(r.exitCode, GetParam().exitCode);
    EXPECT_NE(r.out.find(" Hz "), std::string::npos) << r.out;
    // The summary still comes, for every line printed.
    EXPECT_EQ(FigureAfter(r.err, "ostrevan-cli:"), static_cast<double>(SplitLines(r.out).size()))
        << r.err;
    EXPECT_NE(r.err.find("frequency Hz: "), std::string::npos) << r.err;
    ExpectOpenedAndClosedOnce();
}

// The same while a write is blocked on a reader that stopped reading: the
// signal interrupts the write, and the run still ends as the signal's.
TEST_P(CliSignalled, WhileAWriteIsBlockedEndsAsTheSignalsWithTheBoardClosed) {
    const clitest::Child child = clitest::StartChild(
        kCli, {"--interval", "0", "--csv"}, Sim("freq=5000000"), clitest::Output::kPipeNeverRead);
    // Blocked once the trace stops growing.
    std::size_t seen = 0;
    for (int still = 0, waited = 0; still < 30 && waited < 20000; waited += 10) {
        Sleep(10);
        const std::size_t now = Trace().size();
        still = now == seen ? still + 1 : 0;
        seen = now;
    }
    ASSERT_GT(seen, 0U);
    clitest::SignalChild(child, GetParam().signal);
    const clitest::ChildResult r = clitest::WaitChild(child);
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err;
    EXPECT_EQ(r.err, "");
    ExpectOpenedAndClosedOnce();
}

INSTANTIATE_TEST_SUITE_P(Signals, CliSignalled,
                         ::testing::Values(Ending{"ctrl_c", SIGINT, 130},
                                           Ending{"hang_up", SIGHUP, 129},
                                           Ending{"terminate", SIGTERM, 143}),
                         [](const ::testing::TestParamInfo<Ending>& p) { return p.param.what; });

TEST_F(CliRun, AReaderGoingAwayEndsTheRunWithTheBoardClosed) {
    // head takes one line and exits; the reader's next write fails.
    const clitest::ChildResult r = RunChild(
        "/bin/sh", {"-c", kCli + " --interval 0 --stats | head -n 1 >/dev/null"}, Sim("freq=1000"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The summary goes to standard error, which is still there.
    EXPECT_GE(FigureAfter(r.err, "ostrevan-cli:"), 1.0) << r.err;
    EXPECT_NE(r.err.find("Allan deviation"), std::string::npos) << r.err;
    ExpectOpenedAndClosedOnce();
}
#else
// Wine cannot send a console event to another process here: its
// GenerateConsoleCtrlEvent fails with ERROR_INVALID_ACCESS on the console
// the tests run on, and on a console of the child's own. So Ctrl-C,
// Ctrl-Break and the console's close, logoff and shutdown events
// (cli/interrupt_win32.cpp) are not tested under Wine.

// The session's end reaches the program's hidden window: the run ends as
// on Ctrl-C, the summary written and the board closed. Its own CTest entry
// runs it alone: every window of the session gets the messages.
class CliSessionEnd : public CliRun, public ::testing::WithParamInterface<const char*> {};

// Whether the child's hidden window, which the session's messages reach,
// exists: its thread makes it while the run begins, and a session that
// ends before then is one the program never heard of.
bool HasSessionWindow(const clitest::Child& child) {
    const DWORD processId =
        GetProcessId(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(child.id)));
    for (HWND window = FindWindowExW(nullptr, nullptr, L"OstrevanCliSession", nullptr);
         window != nullptr;
         window = FindWindowExW(nullptr, window, L"OstrevanCliSession", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId) return true;
    }
    return false;
}

TEST_P(CliSessionEnd, ClosesTheBoardAndEndsTheRun) {
    // Bounded, so that a run the session's end missed ends on its own, with
    // status 0 and every reading taken.
    const clitest::Child child = clitest::StartChild(
        kCli, {"--interval", "20", "--count", "250", "--stats"}, Sim("freq=1000"));
    // Until the window is there and the readings have begun; the limit only
    // ends a wait for a child that never gets there.
    bool running = false;
    for (int waited = 0; !running && waited < clitest::kChildDeadlineMs; waited += 10) {
        Sleep(10);
        running = HasSessionWindow(child) && CountStartingWith(Trace(), "Tolvan_TimerStartA(") >= 2;
    }
    ASSERT_TRUE(running) << "the run did not begin with its session window";
    ASSERT_TRUE(commontest::EndSession(GetParam()));
    const clitest::ChildResult r = clitest::WaitChild(child);
    // Ended early, as on Ctrl-C, unless the system ended the process first
    // once its window had answered.
    EXPECT_TRUE(r.exitCode == 130 || r.exitCode == 0) << r.exitCode;
    EXPECT_LT(FigureAfter(r.err, "ostrevan-cli:"), 250.0) << r.err;
    EXPECT_NE(r.err.find("frequency Hz: "), std::string::npos) << r.err;
    ExpectOpenedAndClosedOnce();
}

INSTANTIATE_TEST_SUITE_P(Ways, CliSessionEnd, ::testing::ValuesIn(commontest::kSessionEnds),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             return std::string(p.index == 0 ? "end_session" : "forced_shutdown");
                         });
#endif

}  // namespace
