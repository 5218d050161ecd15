/*
 * ostrevan-cli's crystal check and picture run as a user runs them, on the
 * simulated board: the limit test's three exit statuses, a target that
 * ends the run early and one that cannot be reached, the board clock's
 * correction in the CSV and the summary, and --plot's file (and the
 * status when it cannot be written).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/csv.h"
#include "tests/cli/child_process.h"
#include "tests/cli/output_text.h"
#if !defined(_WIN32)
#include <sys/resource.h>
#endif

namespace {

using clitest::RunChild;
using clitest::SplitFields;
using clitest::SplitLines;

const std::string kCli = OSTREVAN_CLI;

std::string LastLine(const std::string& text) {
    const std::vector<std::string> lines = SplitLines(text);
    return lines.empty() ? "" : lines.back();
}

TEST(CliCrystalRun, TheHelpNamesEveryOptionAndStatus) {
    const clitest::ChildResult r = RunChild(kCli, {"--help"}, std::nullopt);
    EXPECT_EQ(r.exitCode, 0);
    for (const char* piece :
         {"--nominal HZ", "--target-ppm P", "--tolerance-ppm T", "--timebase-ppm X",
          "--plot FILE.svg", "standard error of the mean", "4 for FAIL", "5 for UNDECIDED",
          "white frequency noise", "sqrt(12)", "corrected_hz"})
        EXPECT_NE(r.out.find(piece), std::string::npos) << piece;
}

TEST(CliCrystalRun, TheLimitTestsExitStatuses) {
    // A steady 4 MHz reads 4000000 every time: the uncertainty is the
    // 100 Hz step over sqrt(12), 7.2 ppm, so the interval is +-14.4 ppm.
    const struct {
        const char* nominal;
        const char* tolerance;
        int exitCode;
        const char* verdict;
    } cases[] = {
        {"4000000", "20", 0, "PASS"},
        {"4000000", "10", 5, "UNDECIDED"},
        {"4001000", "10", 4, "FAIL"},
    };
    for (const auto& c : cases) {
        const clitest::ChildResult r = RunChild(kCli,
                                                {"--interval", "0", "--count", "12", "--nominal",
                                                 c.nominal, "--tolerance-ppm", c.tolerance},
                                                "freq=4000000");
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(LastLine(r.err), std::string("limit test +-") + c.tolerance +
                                       " ppm, offset +- 2 standard uncertainties (about 95 % "
                                       "confidence): " +
                                       c.verdict)
            << r.err;
        EXPECT_EQ(SplitLines(r.out).size(), 12u);
    }
}

TEST(CliCrystalRun, ATargetEndsTheRunOrSaysWhyNot) {
    // 1 kHz from its period resolves 0.04 Hz, and reads one value: 11.5 ppm
    // from the first twenty readings, which are enough.
    const clitest::ChildResult reached = RunChild(
        kCli, {"--interval", "0", "--count", "400", "--nominal", "1000", "--target-ppm", "50"},
        "freq=1000");
    EXPECT_EQ(reached.exitCode, 0) << reached.err;
    EXPECT_EQ(SplitLines(reached.out).size(), 20u);
    EXPECT_NE(reached.err.find("target 50 ppm: 20 readings in range, as many as the spread of "
                               "the first 20 asked for"),
              std::string::npos)
        << reached.err;

    const clitest::ChildResult missed = RunChild(
        kCli, {"--interval", "0", "--count", "25", "--nominal", "1000", "--target-ppm", "1"},
        "freq=1000");
    EXPECT_EQ(missed.exitCode, 0) << missed.err;
    EXPECT_EQ(SplitLines(missed.out).size(), 25u);
    EXPECT_NE(missed.err.find("target 1 ppm: not reached after 25 readings in range; the first 20 "
                              "did not vary"),
              std::string::npos)
        << missed.err;
}

// A spread from white noise (about 30 ppm a reading, 6.7 ppm from twenty):
// the count the first twenty readings fix is the number of readings in range
// the run prints, and --count cuts a longer plan short. The board runs on
// the real clock, so each run's readings, and its plan, are its own.
TEST(CliCrystalRun, ATargetsCountIsFixedFromTheFirstReadings) {
    const std::string sim = "freq=1234567,white_fm_ppm=6,seed=5";
    const auto Run = [&](const char* target, const char* count) {
        return RunChild(
            kCli,
            {"--interval", "0", "--nominal", "1234567", "--target-ppm", target, "--count", count},
            sim);
    };
    const clitest::ChildResult r = Run("8", "100000");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string start = "target 8 ppm: ";
    const std::size_t at = r.err.find(start);
    ASSERT_NE(at, std::string::npos) << r.err;
    const unsigned long planned = std::strtoul(r.err.c_str() + at + start.size(), nullptr, 10);
    EXPECT_GE(planned, 20u) << r.err;
    EXPECT_NE(r.err.find(" readings in range, as many as the spread of the first 20 asked for"),
              std::string::npos)
        << r.err;
    std::size_t inRange = 0;
    for (const std::string& line : SplitLines(r.out))
        if (line.size() >= 8 && line.compare(line.size() - 8, 8, "in range") == 0) ++inRange;
    EXPECT_EQ(inRange, planned) << r.err;
    EXPECT_EQ(SplitLines(r.out).back().find("OUT OF RANGE"), std::string::npos) << r.out;

    // A target of 2 ppm asks for about 225: far more than 30 for any
    // first twenty but one in many millions.
    const clitest::ChildResult c = Run("2", "30");
    ASSERT_EQ(c.exitCode, 0) << c.err;
    const std::string cut = "target 2 ppm: not reached: the spread of the first 20 asked for ";
    const std::size_t from = c.err.find(cut);
    ASSERT_NE(from, std::string::npos) << c.err;
    EXPECT_GT(std::strtoul(c.err.c_str() + from + cut.size(), nullptr, 10), 30u) << c.err;
}

// At the top of the range the 5 ms count dithers between 8333200 Hz, in
// range, and 8333400 Hz, out of it: the mean of those in range is 16 ppm
// low, and the summary and the verdict say how many were left out.
TEST(CliCrystalRun, ReadingsOutOfRangeLeftOutOfTheOffsetAreSaid) {
    const clitest::ChildResult r = RunChild(
        kCli,
        {"--interval", "0", "--count", "30", "--nominal", "8333333", "--tolerance-ppm", "100"},
        "freq=8333333,seed=3");
    const std::string head = "ostrevan-cli: 30 readings, ";
    ASSERT_EQ(r.err.rfind(head, 0), 0u) << r.err;
    const unsigned long out = std::strtoul(r.err.c_str() + head.size(), nullptr, 10);
    ASSERT_GT(out, 0u) << r.err;
    ASSERT_LT(out, 30u) << r.err;
    const std::string many = std::to_string(out) + (out == 1 ? " reading" : " readings");
    EXPECT_NE(r.err.find("\n" + many + " out of range left out of the offset: "), std::string::npos)
        << r.err;
    EXPECT_NE(
        LastLine(r.err).find("(" + many + " out of range left out: the offset may be biased)"),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("offset from 8333333 Hz: -133"), std::string::npos) << r.err;
}

TEST(CliCrystalRun, TheCorrectionInTheCsvAndTheSummary) {
    const clitest::ChildResult r = RunChild(
        kCli, {"--interval", "0", "--count", "3", "--csv", "--stats", "--timebase-ppm", "-20"},
        "freq=1000000");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = SplitLines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitFields(lines[i]);
        ASSERT_EQ(f.size(), SplitFields(cli::CsvHeader()).size()) << lines[i];
        EXPECT_EQ(f[8], "1000000") << lines[i];  // shown_hz as the board read it
        EXPECT_EQ(f[11], "999980") << lines[i];
        EXPECT_EQ(f[12], "-20") << lines[i];
    }
    EXPECT_NE(r.err.find("frequency corrected for a board clock -20 ppm off: each reading times "
                         "0.99998\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("mean 999980,"), std::string::npos) << r.err;
}

// The figure after `name` in the summary's line that starts `start`, or
// NaN when there is none.
double SummaryFigure(const std::string& err, const std::string& start, const std::string& name) {
    for (const std::string& line : SplitLines(err)) {
        if (line.rfind(start, 0) != 0) continue;
        const std::size_t at = line.find(name);
        if (at != std::string::npos) return std::atof(line.c_str() + at + name.size());
    }
    return std::nan("");
}

// The simulated oscillators end to end: what the board is set to is what
// the summary reads, within four of its printed standard uncertainties,
// over several seeds. 1,234,567 Hz is shown as the 20 ms gate's count, 50 Hz
// (40 ppm) a step, its readings spread by the white noise.
struct OscillatorRun {
    const char* sim;
    const char* nominal;
    std::vector<std::string> args;
    double offsetPpm;  // what the summary should read
};

class CliOscillatorRun : public ::testing::TestWithParam<OscillatorRun> {};

TEST_P(CliOscillatorRun, TheSummaryReadsWhatTheBoardIsSetTo) {
    for (const char* seed : {"1", "2", "3"}) {
        std::vector<std::string> args = {"--interval", "0",         "--count",
                                         "120",        "--nominal", GetParam().nominal};
        args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
        const clitest::ChildResult r =
            RunChild(kCli, args, std::string(GetParam().sim) + ",seed=" + seed);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const double ppm = SummaryFigure(r.err, "offset from ", "Hz, ");
        const std::size_t at = r.err.find("standard uncertainty ");
        ASSERT_NE(at, std::string::npos) << r.err;
        const double uPpm = SummaryFigure(r.err.substr(at), "standard uncertainty ", "Hz, ");
        ASSERT_FALSE(std::isnan(ppm) || std::isnan(uPpm)) << r.err;
        EXPECT_GT(uPpm, 0.0) << r.err;
        EXPECT_NEAR(ppm, GetParam().offsetPpm, 4.0 * uPpm) << "seed " << seed << "\n" << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, CliOscillatorRun,
    ::testing::Values(
        // A board clock 80 ppm fast reads 80 ppm low (1 / 1.00008 - 1).
        OscillatorRun{"freq=1234567,clock_ppm=80,white_fm_ppm=3", "1234567", {}, -79.9936},
        // and --timebase-ppm 80 puts it right.
        OscillatorRun{
            "freq=1234567,clock_ppm=80,white_fm_ppm=3", "1234567", {"--timebase-ppm", "80"}, 0.0},
        // Random-walk noise small beside the white: the mean stays put.
        OscillatorRun{"freq=1234567,white_fm_ppm=3,rw_fm_ppm=0.5", "1234567", {}, 0.0},
        // The 20 ms gate at 8 MHz, its count wrapped twice: a clock 30 ppm
        // slow reads 30 ppm high (1 / 0.99997 - 1).
        OscillatorRun{
            "freq=8000123,clock_ppm=-30,white_fm_ppm=1", "8000123", {"--gate", "20"}, 30.0009}));

// A crystal exactly at 4 MHz reads one value for ever: the window's 10 ms
// gate leaves it a step of 25 ppm over sqrt(12), 7.2 ppm, and so UNDECIDED
// at +-10 ppm however long the run; the 20 ms gate's half the step decides.
TEST(CliCrystalRun, TheTwentyMsGateDecidesWhatTheWindowsCannot) {
    const std::vector<std::string> args = {"--interval", "0",       "--count",         "20",
                                           "--nominal",  "4000000", "--tolerance-ppm", "10"};
    const clitest::ChildResult window = RunChild(kCli, args, "freq=4000000,seed=4");
    EXPECT_EQ(window.exitCode, 5) << window.err;
    EXPECT_NE(window.err.find("7.2 ppm"), std::string::npos) << window.err;
    std::vector<std::string> twenty = args;
    twenty.insert(twenty.end(), {"--gate", "20"});
    const clitest::ChildResult r = RunChild(kCli, twenty, "freq=4000000,seed=4");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("standard uncertainty 14 Hz, 3.6 ppm"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("): PASS"), std::string::npos) << r.err;
}

// A calibration on a reference: the --timebase-ppm the summary gives is
// the board clock's offset set, within four of the uncertainty it gives;
// and with that uncertainty given back, the offset's is the two combined.
TEST(CliOscillatorRun, TheCalibrationFindsTheBoardClock) {
    for (const char* seed : {"1", "2", "3"}) {
        const clitest::ChildResult r =
            RunChild(kCli,
                     {"--interval", "0", "--count", "120", "--nominal", "4000000", "--gate", "20",
                      "--timebase-uncertainty-ppm", "1.5"},
                     std::string("freq=4000000,clock_ppm=12,white_fm_ppm=2,seed=") + seed);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string start = "as a reference of exactly 4000000 Hz, the board clock: ";
        const double x = SummaryFigure(r.err, start, "--timebase-ppm ");
        const double u = SummaryFigure(r.err, start, "standard uncertainty ");
        ASSERT_FALSE(std::isnan(x) || std::isnan(u)) << r.err;
        EXPECT_NEAR(x, 12.0, 4.0 * u) << "seed " << seed << "\n" << r.err;
        const double readings = SummaryFigure(r.err, "offset from ", "the readings' ");
        EXPECT_NE(r.err.find("and the board clock's 1.5 ppm, combined"), std::string::npos)
            << r.err;
        const double combinedPpm = SummaryFigure(r.err.substr(r.err.find("standard uncertainty ")),
                                                 "standard uncertainty ", "Hz, ");
        // Each figure to two digits of its resolution: within a few
        // hundredths, where a sum of the two shares would be far off.
        EXPECT_NEAR(combinedPpm, std::hypot(readings, 1.5), 0.03 * combinedPpm) << r.err;
        EXPECT_NEAR(u, readings, 0.03 * readings) << r.err;
    }
}

// The guide's worked example of a crystal check, as it is given there: a
// board clock 12 ppm fast corrected for with its uncertainty, and a 4 MHz
// crystal on frequency drifting 3.6 ppm an hour. The offset is near 0, its
// uncertainty the two shares combined, and the limit test passes.
TEST(CliOscillatorRun, TheGuidesWorkedExamplePasses) {
    for (const char* seed : {"1", "2"}) {
        const clitest::ChildResult r = RunChild(
            kCli,
            {"--interval", "0", "--count", "200", "--nominal", "4000000", "--gate", "20",
             "--timebase-ppm", "12", "--timebase-uncertainty-ppm", "1", "--tolerance-ppm", "10"},
            std::string("freq=4000000,clock_ppm=12,drift_ppm_per_hour=3.6,white_fm_ppm=2,seed=") +
                seed);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const double offsetPpm = SummaryFigure(r.err, "offset from ", "Hz, ");
        const std::size_t offsetAt = r.err.find("offset from ");
        ASSERT_NE(offsetAt, std::string::npos) << r.err;
        const double combinedPpm =
            SummaryFigure(r.err.substr(r.err.find("standard uncertainty ", offsetAt)),
                          "standard uncertainty ", "Hz, ");
        ASSERT_FALSE(std::isnan(offsetPpm) || std::isnan(combinedPpm)) << r.err;
        EXPECT_LT(std::fabs(offsetPpm), 2.0 * combinedPpm) << "seed " << seed << "\n" << r.err;
        EXPECT_GT(combinedPpm, 1.0) << r.err;
        EXPECT_NE(r.err.find("and the board clock's 1 ppm, combined"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("): PASS"), std::string::npos) << r.err;
    }
}

// Drift: the summary's drift is the rate set, within four of its standard
// uncertainties, and the line's end lies above the mean by it.
TEST(CliOscillatorRun, TheSummaryReadsTheDrift) {
    for (const char* seed : {"1", "2", "3"}) {
        const clitest::ChildResult r =
            RunChild(kCli, {"--interval", "0", "--count", "120", "--nominal", "1234567"},
                     std::string("freq=1234567,drift_ppm_per_hour=360000,seed=") + seed);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const double perHour = SummaryFigure(r.err, "drift ", "Hz/s, ");
        const std::size_t at =
            r.err.find("Hz/s, ", r.err.find("standard uncertainty", r.err.find("drift ")));
        ASSERT_NE(at, std::string::npos) << r.err;
        const double uPerHour = std::atof(r.err.c_str() + at + 6);
        ASSERT_GT(uPerHour, 0.0) << r.err;
        EXPECT_NEAR(perHour, 360000.0, 4.0 * uPerHour) << "seed " << seed << "\n" << r.err;
        const double mean = SummaryFigure(r.err, "frequency Hz: 120 readings", "mean ");
        EXPECT_GT(SummaryFigure(r.err, "drift ", "): "), mean) << r.err;
        // 100 ppm a second is the Allan deviation rising with tau, where the
        // readings came evenly enough to give one: a busy machine may space
        // them too unevenly, which the summary says instead. At 32 tau0 the
        // drift's own tau x 123.5 Hz/s / sqrt 2 is the Allan deviation, and
        // the Hadamard deviation, which the drift leaves alone, is the count's
        // rounding: under a tenth of it.
        if (r.err.find("Allan deviation: not given, the readings' spacing is too uneven") ==
            std::string::npos) {
            EXPECT_NE(r.err.find("the Allan deviation stops falling at tau "), std::string::npos)
                << r.err;
            std::string octave;  // the line of 32 tau0
            for (const std::string& line : SplitLines(r.err))
                if (line.find("(32 tau0)") != std::string::npos) octave = line;
            ASSERT_FALSE(octave.empty()) << r.err;
            const double tau = SummaryFigure(octave, "Allan", "at tau ");
            const double allan = SummaryFigure(octave, "Allan", "(32 tau0): ");
            const double hadamard = SummaryFigure(octave, "Allan", "Hadamard deviation ");
            const double drift = tau * 1234567.0 * 1.0e-4 / std::sqrt(2.0);
            EXPECT_NEAR(allan, drift, 0.2 * drift) << r.err;
            EXPECT_LT(hadamard, 0.1 * drift) << r.err;
        }
    }
}

TEST(CliPlotRun, WritesThePictureOrSaysWhyNot) {
    const std::string path = "cli_plot_run.svg";
    std::remove(path.c_str());
    // Unplugged after half a second: readings in range, then out of range.
    const clitest::ChildResult r =
        RunChild(kCli, {"--interval", "20", "--count", "40", "--plot", path}, "freq=60,unplug=0.5");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string svg = clitest::ReadText(path);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("out of range"), std::string::npos);
    std::remove(path.c_str());

    // A picture that could not be written is told before the run.
    const clitest::ChildResult lost = RunChild(
        kCli, {"--interval", "0", "--count", "2", "--plot", "no-such-folder/run.svg"}, "freq=1000");
    EXPECT_EQ(lost.exitCode, 2);
    EXPECT_EQ(lost.err.rfind(
                  "ostrevan-cli: cannot write the --plot file \"no-such-folder/run.svg\": ", 0),
              0u)
        << lost.err;
    EXPECT_EQ(lost.out, "");
}

#if !defined(_WIN32)
// A picture the disk cannot hold says why and leaves the file of the name
// as it was, with no cut picture beside it. A file-size limit (its signal
// ignored) stands in for the full disk natively: both cut a write short;
// the Windows build's full disk is cli_shell_output_test.sh's.
TEST(CliPlotRun, APictureTheDiskCannotHoldLeavesTheFileAsItWas) {
    const std::string path = "cli_plot_full.svg";
    const std::string older = "an older picture\n";
    { std::ofstream(path, std::ios::binary) << older; }
    rlimit unlimited{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    rlimit limited = unlimited;
    limited.rlim_cur = 4096;  // about half the picture
    // Inherited by the child alone: restored at once in the test.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const clitest::Child child = clitest::StartChild(
        kCli, {"--interval", "0", "--count", "40", "--plot", path}, "freq=60,unplug=0.5");
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, previous);
    const clitest::ChildResult r = clitest::WaitChild(child);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "ostrevan-cli: cannot write the plot \"" + path + "\": File too large\n");
    EXPECT_EQ(clitest::ReadText(path), older);
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_FALSE(entry.path().filename().string().rfind(path + ".", 0) == 0) << entry.path();
    std::remove(path.c_str());
}
#endif

}  // namespace
