/*
 * ostrevan-cli run as a user runs it, against the simulated board: the
 * help, bad arguments and a missing board with their exit statuses, the
 * output of real readings, and the board opened and closed once whichever
 * way the run ends (the board's trace file tells).
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "tests/cli/child_process.h"

namespace {

using clitest::RunChild;

const std::string kCli = OSTREVAN_CLI;

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> SplitFields(const std::string& row) {
    std::vector<std::string> fields;
    std::istringstream in(row);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    if (!row.empty() && row.back() == ',') fields.emplace_back();
    return fields;
}

int CountStartingWith(const std::vector<std::string>& lines, const std::string& start) {
    int n = 0;
    for (const std::string& line : lines) n += line.rfind(start, 0) == 0 ? 1 : 0;
    return n;
}

class CliRun : public ::testing::Test {
protected:
    void SetUp() override {
        trace_ = std::string("cli_trace_") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
        std::remove(trace_.c_str());
    }
    void TearDown() override { std::remove(trace_.c_str()); }
    std::string Sim(const std::string& settings) const {
        return settings + (settings.empty() ? "" : ",") + "trace=" + trace_;
    }
    std::vector<std::string> Trace() const { return SplitLines(clitest::ReadText(trace_)); }

    // Opened once, initialised once, closed once, and closing was the last
    // thing done to the board.
    void ExpectOpenedAndClosedOnce() const {
        const std::vector<std::string> trace = Trace();
        EXPECT_EQ(CountStartingWith(trace, "Tolvan_Open("), 1);
        EXPECT_EQ(CountStartingWith(trace, "Tolvan_Initialize("), 1);
        EXPECT_EQ(CountStartingWith(trace, "Tolvan_Close("), 1);
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back().rfind("Tolvan_Close(", 0), 0u) << trace.back();
    }

    std::string trace_;
};

TEST_F(CliRun, HelpExplainsEverythingAndTouchesNoBoard) {
    const clitest::ChildResult r = RunChild(kCli, {"--help"}, Sim(""));
    EXPECT_EQ(r.exitCode, 0);
    for (const char* piece : {"Usage: ostrevan-cli", "--interval MS", "--count N", "--csv",
                              "elapsed_s,frequency_hz,period_s,high_time_s,display,duty,"
                              "out_of_range",
                              "Ctrl-C", "TOLVANIO_SIM", "Exit status"})
        EXPECT_NE(r.out.find(piece), std::string::npos) << piece;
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
    EXPECT_EQ(absent.out, "");

    // A bad setting: the board's own line says what, then ours.
    const clitest::ChildResult bad = RunChild(kCli, {"--count", "1"}, "freq=fast");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("TOLVANIO_SIM: bad value \"fast\" for freq"), std::string::npos)
        << bad.err;
    EXPECT_NE(bad.err.find("no board could be opened"), std::string::npos) << bad.err;
}

TEST_F(CliRun, FailOnTheNthOpenOfTheProcess) {
    // The reader opens once: failing the first open is no board, the second
    // never comes.
    EXPECT_EQ(RunChild(kCli, {"--count", "1", "--interval", "0"}, "fail=Open@1").exitCode, 1);
    EXPECT_EQ(RunChild(kCli, {"--count", "1", "--interval", "0"}, "fail=Open@2").exitCode, 0);
}

TEST_F(CliRun, CsvRowsOfOneKilohertz) {
    const clitest::ChildResult r =
        RunChild(kCli, {"--csv", "--count", "3", "--interval", "0"}, Sim("freq=1000,duty=50"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = SplitLines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(lines[0], "elapsed_s,frequency_hz,period_s,high_time_s,display,duty,out_of_range");
    double lastElapsed = -1.0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitFields(lines[i]);
        ASSERT_EQ(f.size(), 7u) << lines[i];
        const double elapsed = std::atof(f[0].c_str());
        EXPECT_GT(elapsed, lastElapsed) << lines[i];
        lastElapsed = elapsed;
        EXPECT_NEAR(std::atoi(f[1].c_str()), 1000, 50) << lines[i];
        EXPECT_EQ(f[2], "0.001");
        EXPECT_EQ(f[3], "0.0005");
        EXPECT_EQ(f[4], "\"   1000.0\"");
        EXPECT_EQ(f[5], "\" 50.0\"");
        EXPECT_EQ(f[6], "0");
    }
    EXPECT_EQ(lines[1].rfind("0.000,", 0), 0u) << lines[1];
    ExpectOpenedAndClosedOnce();
}

TEST_F(CliRun, CyclesStartAnIntervalApart) {
    const clitest::ChildResult r =
        RunChild(kCli, {"--csv", "--count=3", "--interval=250"}, Sim("freq=1000"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = SplitLines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const double gap = std::atof(lines[i].c_str()) - std::atof(lines[i - 1].c_str());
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
    EXPECT_EQ(lines[1].substr(lines[1].find(',')), ",0,0,,\"      0.0\",\"\",1");
    ExpectOpenedAndClosedOnce();
}

#if !defined(_WIN32)
TEST_F(CliRun, CtrlCClosesTheBoardBeforeExiting) {
    const clitest::Child child = clitest::StartChild(kCli, {"--interval", "0"}, Sim("freq=1000"));
    // Interrupt once it is measuring, in the middle of a cycle or between.
    for (int waited = 0; waited < 500 && CountStartingWith(Trace(), "Tolvan_TimerStartA(") < 2;
         waited += 10)
        Sleep(10);
    clitest::InterruptChild(child);
    const clitest::ChildResult r = clitest::WaitChild(child);
    EXPECT_EQ(r.exitCode, 130);
    EXPECT_NE(r.out.find(" Hz "), std::string::npos) << r.out;
    ExpectOpenedAndClosedOnce();
}

TEST_F(CliRun, AReaderGoingAwayEndsTheRunWithTheBoardClosed) {
    // head takes one line and exits; the reader's next write fails.
    const clitest::ChildResult r = RunChild(
        "/bin/sh", {"-c", kCli + " --interval 0 | head -n 1 >/dev/null"}, Sim("freq=1000"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ExpectOpenedAndClosedOnce();
}
#endif

}  // namespace
