/*
 * ostrevan-cli's options and output forms, without a board: every way of
 * writing the options, the complaint for each bad one, and the exact text
 * of a line (the CSV's rows are tests/cli/cli_csv_test.cpp).
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/output.h"
#include "tests/common/readings.h"

namespace {

text::Outcome<cli::Options> Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "ostrevan-cli");
    return cli::ParseOptions(static_cast<int>(args.size()), args.data());
}

// --from-csv takes the options of a run's ending, and always gives the
// summary, which is what it is for.
TEST(CliOptions, FromCsvTakesTheEndingsOptions) {
    const text::Outcome<cli::Options> r =
        Parse({"--from-csv", "r.csv", "--nominal", "4000000", "--tolerance-ppm", "50",
               "--target-ppm", "1", "--timebase-ppm=-2", "--timebase-uncertainty-ppm", "0.5",
               "--plot", "r.svg", "--export-frequency", "y.txt"});
    ASSERT_TRUE(r) << r.Why();
    EXPECT_EQ(r->fromCsvPath, "r.csv");
    EXPECT_EQ(r->exportFrequencyPath, "y.txt");
    EXPECT_EQ(r->plotPath, "r.svg");
    EXPECT_EQ(r->timebasePpm, -2.0);
    const text::Outcome<cli::Options> bare = Parse({"--from-csv=r.csv"});
    ASSERT_TRUE(bare) << bare.Why();
    EXPECT_TRUE(bare->stats);
}

TEST(CliOptions, DefaultsAndEveryForm) {
    const text::Outcome<cli::Options> none = Parse({});
    ASSERT_TRUE(none) << none.Why();
    EXPECT_EQ(none->intervalMs, 500u);
    EXPECT_FALSE(none->count.has_value());
    EXPECT_FALSE(none->csv);
    EXPECT_FALSE(none->stats);
    EXPECT_FALSE(none->help);
    EXPECT_FALSE(none->outputPath.has_value());
    EXPECT_EQ(none->gatePlan, measure::GatePlan::kWindow);
    const text::Outcome<cli::Options> gated = Parse({"--gate", "20"});
    ASSERT_TRUE(gated) << gated.Why();
    EXPECT_EQ(gated->gatePlan, measure::GatePlan::kTwentyMs);
    EXPECT_EQ(none->timebaseUncertaintyPpm, 0.0);
    const text::Outcome<cli::Options> clock = Parse({"--timebase-uncertainty-ppm=2.5"});
    ASSERT_TRUE(clock) << clock.Why();
    EXPECT_EQ(clock->timebaseUncertaintyPpm, 2.5);

    const text::Outcome<cli::Options> spaced =
        Parse({"--interval", "0", "--count", "7", "--csv", "--stats"});
    ASSERT_TRUE(spaced) << spaced.Why();
    EXPECT_EQ(spaced->intervalMs, 0u);
    EXPECT_EQ(spaced->count, 7u);
    EXPECT_TRUE(spaced->csv);
    EXPECT_TRUE(spaced->stats);

    const text::Outcome<cli::Options> joined =
        Parse({"--count=1", "--interval=86400000", "--output=a b.csv"});
    ASSERT_TRUE(joined) << joined.Why();
    EXPECT_EQ(joined->outputPath, "a b.csv");
    EXPECT_EQ(joined->intervalMs, 86400000u);
    EXPECT_EQ(joined->count, 1u);

    const text::Outcome<cli::Options> replaying =
        Parse({"--replay", "run.txt", "--count=2", "--csv"});
    ASSERT_TRUE(replaying) << replaying.Why();
    EXPECT_EQ(replaying->replayPath, "run.txt");
    EXPECT_FALSE(replaying->session.has_value());
    EXPECT_FALSE(none->replayPath.has_value());
    const text::Outcome<cli::Options> chosen = Parse({"--replay", "run.txt", "--session=2"});
    ASSERT_TRUE(chosen) << chosen.Why();
    EXPECT_EQ(chosen->session, 2u);

    for (const char* help : {"--help", "-h"}) {
        const text::Outcome<cli::Options> h = Parse({"--csv", help});
        ASSERT_TRUE(h) << h.Why();
        EXPECT_TRUE(h->help);
    }
}

// Numbers at the ends of their ranges and with every digit.
TEST(CliOptions, NumbersAcceptedToTheEndsOfTheirRanges) {
    const struct {
        std::vector<const char*> args;
        std::uint64_t count;
        std::uint32_t intervalMs;
    } cases[] = {
        {{"--count", "9", "--interval", "9"}, 9, 9},
        {{"--count=123456789", "--interval=1234567"}, 123456789, 1234567},
        {{"--count", "1000000000", "--interval=86400000"}, 1000000000, 86400000},
    };
    for (const auto& c : cases) {
        const text::Outcome<cli::Options> r = Parse(c.args);
        ASSERT_TRUE(r) << r.Why();
        EXPECT_EQ(r->count, c.count) << c.args[0];
        EXPECT_EQ(r->intervalMs, c.intervalMs) << c.args[0];
    }
}

struct BadArgs {
    std::vector<const char*> args;
    const char* complaint;
};

// A failing case names itself, not its bytes.
void PrintTo(const BadArgs& c, std::ostream* out) {
    for (const char* arg : c.args) *out << arg << ' ';
}

class CliBadOptions : public ::testing::TestWithParam<BadArgs> {};

TEST_P(CliBadOptions, AreRefusedWithAReason) {
    const text::Outcome<cli::Options> r = Parse(GetParam().args);
    EXPECT_FALSE(r);
    EXPECT_NE(r.Why().find(GetParam().complaint), std::string::npos) << r.Why();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliBadOptions,
    ::testing::Values(
        BadArgs{{"--interval"}, "--interval needs a value"},
        BadArgs{{"--gate", "10"}, "--gate wants 20 (the 20 ms gate at every frequency), not"},
        BadArgs{{"--gate", "20ms"}, "--gate wants 20"}, BadArgs{{"--gate"}, "--gate needs a value"},
        BadArgs{{"--timebase-uncertainty-ppm", "-1"},
                "--timebase-uncertainty-ppm wants ppm from 0 to 100000, not \"-1\""},
        BadArgs{{"--timebase-uncertainty-ppm", "100001"}, "--timebase-uncertainty-ppm wants"},
        BadArgs{{"--count"}, "--count needs a value"},
        BadArgs{{"--interval", "-5"}, "--interval wants"},
        BadArgs{{"--interval", "86400001"}, "--interval wants"},
        BadArgs{{"--interval=1.5"}, "--interval wants"}, BadArgs{{"--count", "0"}, "--count wants"},
        BadArgs{{"--count=abc"}, "--count wants"},
        BadArgs{{"--count", "99999999999999999999999"}, "--count wants"},
        BadArgs{{"--count", "1000000001"}, "--count wants"},
        BadArgs{{"--csv=1"}, "--csv takes no value"},
        BadArgs{{"--output"}, "--output needs a value"},
        BadArgs{{"--output="}, "--output wants a file name"},
        BadArgs{{"--stats=yes"}, "--stats takes no value"},
        BadArgs{{"--replay"}, "--replay needs a value"},
        BadArgs{{"--replay="}, "--replay needs the path"},
        BadArgs{{"--replay", "t", "--interval", "0"}, "--interval does not go with --replay"},
        BadArgs{{"--session", "2"}, "--session needs --replay"},
        BadArgs{{"--replay", "t", "--session", "0"}, "--session wants a session of the trace"},
        // The file holds the readings: nothing may make or shape more.
        BadArgs{{"--from-csv", "r.csv", "--replay", "t"}, "--replay does not go with --from-csv"},
        BadArgs{{"--from-csv", "r.csv", "--interval", "0"},
                "--interval does not go with --from-csv"},
        BadArgs{{"--from-csv", "r.csv", "--count", "5"}, "--count does not go with --from-csv"},
        BadArgs{{"--from-csv", "r.csv", "--csv"}, "--csv does not go with --from-csv"},
        BadArgs{{"--output", "o.csv", "--from-csv", "r.csv"},
                "--output does not go with --from-csv"},
        BadArgs{{"--from-csv", "r.csv", "--gate", "20"}, "--gate does not go with --from-csv"},
        BadArgs{{"--from-csv="}, "--from-csv wants a file name"},
        BadArgs{{"--export-frequency", "y.txt"}, "--export-frequency needs --nominal"},
        BadArgs{{"--from-csv", "r.csv", "--export-frequency", "y.txt"},
                "--export-frequency needs --nominal"},
        BadArgs{{"--verbose"}, "unknown option \"--verbose\""},
        // A value is joined with "=" to a long name only.
        BadArgs{{"-h=1"}, "unknown option \"-h=1\""},
        BadArgs{{"1000"}, "unexpected argument \"1000\""}));

// A complaint quotes what was given with control and invalid bytes
// escaped and a long value cut, so that it stays one short line that
// cannot repaint the terminal.
TEST(CliBadOptions, QuoteWhatWasGivenSafely) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--count", "\x1b[2J5"},
         "--count wants a number of readings from 1 to 1000000000, not \"\\x1b[2J5\""},
        {{"--interval=" + std::string(1000, '9')},
         "--interval wants milliseconds from 0 to 86400000, not \"" + std::string(64, '9') +
             "\"... (1000 bytes in all)"},
        {{"--bad\nname"}, "unknown option \"--bad\\x0aname\""},
        {{"--bogus=\x1b[31m"}, "unknown option \"--bogus\""},
        {{"\xff\xfe"}, "unexpected argument \"\\xff\\xfe\""},
    };
    for (const auto& c : cases) {
        std::vector<const char*> args;
        for (const std::string& a : c.args) args.push_back(a.c_str());
        const text::Outcome<cli::Options> r = Parse(args);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.Why(), c.error);
    }
}

/* A reading of 1 kHz with a 0.5 ms high time behind the texts. */
measure::Reading Sample(double period, const commontest::ShownTexts& shown, bool out) {
    return commontest::MakeReading(shown, out, 1000, period, 0.0005);
}

TEST(CliOutput, ALineReadsLikeTheWindow) {
    EXPECT_EQ(cli::ReadingLine(Sample(0.001, {" ", "  1", "000.0", " 50.0"}, false)),
              "  M   1 K 000.0 Hz   50.0 %  in range");
    // No duty: the column keeps its width.
    EXPECT_EQ(cli::ReadingLine(Sample(-1.0, {" ", "   ", "  0.0", ""}, true)),
              "  M     K   0.0 Hz        %  OUT OF RANGE");
}

}  // namespace
