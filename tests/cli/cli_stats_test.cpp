/*
 * The --stats summary's arithmetic on small series whose figures are
 * worked out by hand: a plain run, one with out-of-range readings and a
 * missing duty in it (no step across either), the runs too short for a
 * spread or a step, and values far from zero where a sum of squares would
 * lose the spread. Then the printed text, and what a Reading gives it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/stats.h"

namespace {

// A reading as far as the summary looks at it: what the cycle decided to
// show, and whether it was in range.
measure::Reading In(double hz, std::optional<double> duty) {
    measure::Reading r;
    r.shownHz = hz;
    r.dutyPercent = duty;
    return r;
}
measure::Reading Out() {
    measure::Reading r;
    r.outOfRange = true;
    return r;
}

struct Expected {
    std::uint64_t count;
    double mean, minimum, maximum;
    std::optional<double> sd;
    std::uint64_t steps;
    std::optional<double> largestStep, allan;
};

struct StatsCase {
    const char* name;
    std::vector<measure::Reading> samples;
    std::uint64_t readings, outOfRange;
    Expected frequency, duty;
    std::optional<double> allanFraction;
};

// A failing case names itself, not its bytes.
void PrintTo(const StatsCase& c, std::ostream* out) { *out << c.name; }

// The readings `spacing` seconds apart.
cli::RunSummary Summarise(const std::vector<measure::Reading>& samples, double spacing = 0.5) {
    cli::RunStats stats;
    double elapsed = 0.0;
    for (const measure::Reading& s : samples) {
        stats.Add(s, elapsed);
        elapsed += spacing;
    }
    return stats.Summary();
}

void ExpectClose(const std::optional<double>& actual, const std::optional<double>& expected,
                 const char* what) {
    ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
    if (expected) {
        EXPECT_NEAR(*actual, *expected, 1e-9 * (1.0 + std::fabs(*expected))) << what;
    }
}

void ExpectFigures(const cli::SeriesFigures& f, const Expected& e) {
    EXPECT_EQ(f.count, e.count);
    if (e.count > 0) {
        ExpectClose(f.mean, e.mean, "mean");
        ExpectClose(f.minimum, e.minimum, "minimum");
        ExpectClose(f.maximum, e.maximum, "maximum");
    }
    ExpectClose(f.standardDeviation, e.sd, "standard deviation");
    EXPECT_EQ(f.steps, e.steps);
    ExpectClose(f.largestStep, e.largestStep, "largest step");
    ExpectClose(f.allanDeviation, e.allan, "Allan deviation");
}

class CliStats : public ::testing::TestWithParam<StatsCase> {};

TEST_P(CliStats, FiguresAsWorkedOutByHand) {
    const StatsCase& c = GetParam();
    const cli::RunSummary s = Summarise(c.samples);
    EXPECT_EQ(s.readings, c.readings);
    EXPECT_EQ(s.outOfRange, c.outOfRange);
    {
        SCOPED_TRACE("frequency");
        ExpectFigures(s.frequencyHz, c.frequency);
    }
    {
        SCOPED_TRACE("duty");
        ExpectFigures(s.dutyPercent, c.duty);
    }
    ExpectClose(s.allanFraction, c.allanFraction, "Allan fraction");
}

const Expected kNone{0, 0, 0, 0, std::nullopt, 0, std::nullopt, std::nullopt};

INSTANTIATE_TEST_SUITE_P(
    Series, CliStats,
    ::testing::Values(
        // Deviations 0, 2, -2, 4, -4: squares 40 over 4; steps 2, 4, 6, 8:
        // squares 120 over 2 x 4. Duty deviations -10, 10, 0, 0, 0; steps
        // 20, 10, 0, 0: squares 500 over 8.
        StatsCase{"steady",
                  {In(100, 40), In(102, 60), In(98, 50), In(104, 50), In(96, 50)},
                  5,
                  0,
                  {5, 100, 96, 104, std::sqrt(10.0), 4, 8, std::sqrt(15.0)},
                  {5, 50, 40, 60, std::sqrt(50.0), 4, 20, std::sqrt(62.5)},
                  std::sqrt(15.0) / 100},
        // In range: 100, 130, 120, 110 (deviations -15, 15, 5, -5: squares
        // 500 over 3). Only 130-120 and 120-110 follow each other: steps 10
        // and 10, not the 30 across the first gap. The duties 50, 40, 60
        // never follow each other.
        StatsCase{"gaps",
                  {In(100, 50), Out(), In(130, 40), In(120, std::nullopt), In(110, 60), Out()},
                  6,
                  2,
                  {4, 115, 100, 130, std::sqrt(500.0 / 3), 2, 10, std::sqrt(50.0)},
                  {3, 50, 40, 60, 10.0, 0, std::nullopt, std::nullopt},
                  std::sqrt(50.0) / 115},
        StatsCase{"one reading",
                  {In(1000, 50)},
                  1,
                  0,
                  {1, 1000, 1000, 1000, std::nullopt, 0, std::nullopt, std::nullopt},
                  {1, 50, 50, 50, std::nullopt, 0, std::nullopt, std::nullopt},
                  std::nullopt},
        StatsCase{"empty", {}, 0, 0, kNone, kNone, std::nullopt},
        StatsCase{"all out of range", {Out(), Out(), Out()}, 3, 3, kNone, kNone, std::nullopt},
        // 1e9 + 4, 7, 13, 16: deviations -6, -3, 3, 6 give 90 over 3; steps
        // 3, 6, 3 give 54 over 6. Squares of 1e9 would leave nothing of 30.
        StatsCase{"far from zero",
                  {In(1e9 + 4, std::nullopt), In(1e9 + 7, std::nullopt), In(1e9 + 13, std::nullopt),
                   In(1e9 + 16, std::nullopt)},
                  4,
                  0,
                  {4, 1e9 + 10, 1e9 + 4, 1e9 + 16, std::sqrt(30.0), 3, 6, 3.0},
                  kNone,
                  3.0 / (1e9 + 10)},
        // A constant run: no spread at all, not a rounding error's worth.
        StatsCase{"constant",
                  {In(1234.567, 25), In(1234.567, 25), In(1234.567, 25)},
                  3,
                  0,
                  {3, 1234.567, 1234.567, 1234.567, 0.0, 2, 0.0, 0.0},
                  {3, 25, 25, 25, 0.0, 2, 0.0, 0.0},
                  0.0}),
    [](const ::testing::TestParamInfo<StatsCase>& row) {
        std::string name = row.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// Small series and the summary printed for each: every figure, and "-"
// where a run lacks one.
TEST(CliStatsText, SaysEveryFigureAndWhatIsMissing) {
    struct TextCase {
        const char* what;
        std::vector<measure::Reading> samples;
        double spacing;
        const char* text;
    };
    const TextCase cases[] = {
        {"gaps",
         {In(100, 50), Out(), In(130, 40), In(120, std::nullopt), In(110, 60.5), Out()},
         0.5,
         "ostrevan-cli: 6 readings, 2 out of range (counted, not in the figures)\n"
         "frequency Hz: 4 readings, mean 115, sd 12.91, min 100, max 130, largest step 10\n"
         "frequency Hz: standard error of the mean 6.455 (readings taken as independent)\n"
         "duty %: 3 readings, mean 50.16666667, sd 10.25, min 40, max 60.5, "
         "largest step -\n"
         "spacing s: mean 0.5, sd 0, min 0.5, max 0.5\n"
         "spacing s: median 0.5, 100 % of the spacings within 10 % of it\n"
         "Allan deviation at tau 0.5 s: 7.071 Hz, 0.06149 of the mean (2 pairs), 68 % interval "
         "5.136 to 20.76 Hz; Hadamard deviation 0 Hz, 0 of the mean (1 term)\n"},
        {"one in range, then one out",
         {In(1000.25, std::nullopt), Out()},
         1.25,
         "ostrevan-cli: 2 readings, 1 out of range (counted, not in the figures)\n"
         "frequency Hz: 1 reading, mean 1000.25, sd -, min 1000.25, max 1000.25, "
         "largest step -\n"
         "frequency Hz: standard error of the mean - (readings taken as independent)\n"
         "duty %: no reading in range\n"
         "spacing s: mean 1.25, sd -, min 1.25, max 1.25\n"
         "spacing s: median 1.25, 100 % of the spacings within 10 % of it\n"
         "Allan deviation at tau 1.25 s: - (no two consecutive readings in range)\n"},
        {"one reading",
         {In(5, std::nullopt)},
         0.5,
         "ostrevan-cli: 1 reading, 0 out of range\n"
         "frequency Hz: 1 reading, mean 5, sd -, min 5, max 5, largest step -\n"
         "frequency Hz: standard error of the mean - (readings taken as independent)\n"
         "duty %: no reading in range\n"
         "Allan deviation: - (fewer than two readings)\n"},
        // The fewest readings that have a spread, a step and a pair.
        {"two readings",
         {In(100, 40), In(103, 60)},
         0.5,
         "ostrevan-cli: 2 readings, 0 out of range\n"
         "frequency Hz: 2 readings, mean 101.5, sd 2.121, min 100, max 103, largest step 3\n"
         "frequency Hz: standard error of the mean 1.5 (readings taken as independent)\n"
         "duty %: 2 readings, mean 50, sd 14.14, min 40, max 60, largest step 20\n"
         "spacing s: mean 0.5, sd -, min 0.5, max 0.5\n"
         "spacing s: median 0.5, 100 % of the spacings within 10 % of it\n"
         "Allan deviation at tau 0.5 s: 2.121 Hz, 0.0209 of the mean (1 pair), 68 % interval "
         "1.511 to 9.961 Hz; Hadamard deviation - (no stretch of 3m readings)\n"},
        // A deviation over a mean of 0 is no figure.
        {"a mean of 0",
         {In(0, std::nullopt), In(0, std::nullopt)},
         0.5,
         "ostrevan-cli: 2 readings, 0 out of range\n"
         "frequency Hz: 2 readings, mean 0, sd 0, min 0, max 0, largest step 0\n"
         "frequency Hz: standard error of the mean 0 (readings taken as independent)\n"
         "duty %: no reading in range\n"
         "spacing s: mean 0.5, sd -, min 0.5, max 0.5\n"
         "spacing s: median 0.5, 100 % of the spacings within 10 % of it\n"
         "Allan deviation at tau 0.5 s: 0 Hz, - of the mean (1 pair), 68 % interval 0 to 0 Hz; "
         "Hadamard deviation - (no stretch of 3m readings)\n"},
        // The one out of range is counted among the readings and nowhere
        // in the figures.
        {"exactly one out of range",
         {In(100, 50), In(110, 50), Out()},
         0.5,
         "ostrevan-cli: 3 readings, 1 out of range (counted, not in the figures)\n"
         "frequency Hz: 2 readings, mean 105, sd 7.071, min 100, max 110, largest step 10\n"
         "frequency Hz: standard error of the mean 5 (readings taken as independent)\n"
         "duty %: 2 readings, mean 50, sd 0, min 50, max 50, largest step 0\n"
         "spacing s: mean 0.5, sd 0, min 0.5, max 0.5\n"
         "spacing s: median 0.5, 100 % of the spacings within 10 % of it\n"
         "Allan deviation at tau 0.5 s: 7.071 Hz, 0.06734 of the mean (1 pair), 68 % interval "
         "5.038 to 33.2 Hz; Hadamard deviation - (no stretch of 3m readings)\n"},
        // The extremes start from the first value, not from 0.
        {"every value below zero",
         {In(-5, std::nullopt), In(-3, std::nullopt)},
         0.5,
         "ostrevan-cli: 2 readings, 0 out of range\n"
         "frequency Hz: 2 readings, mean -4, sd 1.414, min -5, max -3, largest step 2\n"
         "frequency Hz: standard error of the mean 1 (readings taken as independent)\n"
         "duty %: no reading in range\n"
         "spacing s: mean 0.5, sd -, min 0.5, max 0.5\n"
         "spacing s: median 0.5, 100 % of the spacings within 10 % of it\n"
         "Allan deviation at tau 0.5 s: 1.414 Hz, 0.3536 of the mean (1 pair), 68 % interval "
         "1.008 to 6.641 Hz; Hadamard deviation - (no stretch of 3m readings)\n"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cli::SummaryText(Summarise(c.samples, c.spacing)), c.text);
    }
}

// The drift's line through the readings against their time, worked out by
// hand: its slope, its value at the last reading and their uncertainties.
TEST(CliStatsDrift, TheLineThroughTheReadings) {
    // Too few, or all at one time: no line.
    cli::LineFit none;
    EXPECT_FALSE(none.Fit());
    none.Add(1.0, 5.0);
    EXPECT_FALSE(none.Fit());
    none.Add(1.0, 6.0);
    EXPECT_FALSE(none.Fit());

    // Two points: a line, no scatter to judge it by.
    cli::LineFit two;
    two.Add(0.0, 1.0e6);
    two.Add(2.0, 1.0e6 + 3.0);
    ASSERT_TRUE(two.Fit());
    EXPECT_DOUBLE_EQ(two.Fit()->hzPerSecond, 1.5);
    EXPECT_DOUBLE_EQ(two.Fit()->endHz, 1.0e6 + 3.0);
    EXPECT_FALSE(two.Fit()->hzPerSecondUncertainty);

    // Four points about y = 10 + 2t at t = 0, 1, 2, 3 with residuals
    // +1, -1, -1, +1: slope 2, scatter 4 / 2 = 2 over Stt = 5, so the
    // slope's u is sqrt(2 / 5); at t = 3, 1.5 from the mean:
    // sqrt(2 (1/4 + 2.25 / 5)).
    cli::LineFit four;
    const double ys[] = {11.0, 11.0, 13.0, 17.0};
    for (int i = 0; i < 4; ++i) four.Add(i, ys[i]);
    const std::optional<cli::DriftFit> fit = four.Fit();
    ASSERT_TRUE(fit && fit->hzPerSecondUncertainty && fit->endUncertaintyHz);
    EXPECT_NEAR(fit->hzPerSecond, 2.0, 1e-12);
    EXPECT_NEAR(fit->endHz, 13.0 + 2.0 * 1.5, 1e-12);
    EXPECT_NEAR(*fit->hzPerSecondUncertainty, std::sqrt(2.0 / 5.0), 1e-12);
    EXPECT_NEAR(*fit->endUncertaintyHz, std::sqrt(2.0 * (0.25 + 2.25 / 5.0)), 1e-12);
    EXPECT_EQ(fit->endSeconds, 3.0);

    // A day of readings of 8 MHz drifting 1 mHz a second keeps its digits.
    cli::LineFit day;
    for (int i = 0; i <= 86400; i += 10) day.Add(i, 8.0e6 + 1.0e-3 * i);
    ASSERT_TRUE(day.Fit());
    EXPECT_NEAR(day.Fit()->hzPerSecond, 1.0e-3, 1e-9);
    EXPECT_NEAR(day.Fit()->endHz, 8.0e6 + 86.4, 1e-6);
}

// Spacings from counts of each: {seconds, how many}, in that order.
std::vector<double> Starts(std::initializer_list<std::pair<double, int>> spacings) {
    std::vector<double> starts = {0.0};
    for (const auto& [seconds, n] : spacings)
        for (int i = 0; i < n; ++i) starts.push_back(starts.back() + seconds);
    return starts;
}

TEST(CliStatsSpacing, TauIsTheMeasuredSpacingWhileItIsSteady) {
    struct SpacingCase {
        const char* what;
        std::vector<double> starts;
        double tau;
        const char* says;  // the summary's line on the spacing, or on its refusal
    };
    // Asked for 50 ms apart, cycles of about 80 ms set the spacing; the
    // interval asked for is nowhere in the figure. A few slow cycles leave
    // the spacing steady however much they raise its sd; an even mix of
    // two spacings, or a spread too wide, is refused with the --interval
    // that would space the readings evenly.
    const SpacingCase cases[] = {
        {"cycles longer than the interval",
         {0.0, 0.080, 0.162, 0.241, 0.322},
         0.0805,
         "spacing s: median 0.08, 100 % of the spacings within 10 % of it\n"
         "Allan deviation at tau 0.0805 s: "},
        {"back to back", Starts({{0.0781, 3}}), 0.0781,
         "spacing s: median 0.0781, 100 % of the spacings within 10 % of it\n"
         "Allan deviation at tau 0.0781 s: "},
        // An sd of 0.31 of the mean, which the slow two make.
        {"a few slow cycles", Starts({{0.078, 20}, {0.2, 1}, {0.078, 20}, {0.2, 1}}),
         (40 * 0.078 + 2 * 0.2) / 42,
         "spacing s: median 0.078, 95.24 % of the spacings within 10 % of it\n"
         "Allan deviation at tau 0.08381 s: "},
        // Nine in ten within the band is steady, eight is not.
        {"nine in ten", Starts({{0.1, 9}, {0.2, 1}}), 0.11, "Allan deviation at tau 0.11 s: "},
        {"eight in ten", Starts({{0.1, 8}, {0.2, 2}}), 0.12,
         "Allan deviation: not given, the readings' spacing is too uneven for one tau: 80 % of "
         "the spacings within 10 % of their median, fewer than 90 %; an --interval above the "
         "slow cycles gives one: --interval 220 or more\n"},
        {"two spacings in turn",
         {0.0, 0.08, 0.24, 0.32, 0.48, 0.56, 0.72},
         0.12,
         "spacing s: median 0.08, 50 % of the spacings within 10 % of it\n"
         "Allan deviation: not given, the readings' spacing is too uneven for one tau: 50 % of "
         "the spacings within 10 % of their median, fewer than 90 %; an --interval above the "
         "slow cycles gives one: --interval 180 or more\n"},
        {"one late reading", {0.0, 0.1, 0.2, 0.5}, 0.5 / 3, "--interval 330 or more\n"},
        // 0.1 and 0.12: the lower median 0.1, and 0.12 outside its tenth.
        {"spread over a tenth", {0.0, 0.1, 0.22}, 0.11, "50 % of the spacings within"},
        // No --interval is above a leap of the clock, nor is one advised.
        {"a leap of the clock",
         {0.0, 0.1, 0.2, 3.0e300},
         1.0e300,
         "spacing s: median 0.1, 66.67 % of the spacings within 10 % of it\n"
         "Allan deviation: not given, the readings' spacing is too uneven for one tau: 66.67 % of "
         "the spacings within 10 % of their median, fewer than 90 %\n"},
        {"readings at one time",
         {5.0, 5.0, 5.0},
         0.0,
         "spacing s: median 0, 0 % of the spacings within 10 % of it\n"
         "Allan deviation: not given, the readings' spacing is too uneven for one tau: 0 % of the "
         "spacings within 10 % of their median, fewer than 90 %\n"},
    };
    for (const SpacingCase& c : cases) {
        SCOPED_TRACE(c.what);
        cli::RunStats stats;
        for (std::size_t i = 0; i < c.starts.size(); ++i)
            stats.Add(In(1000.0 + static_cast<double>(i % 2), std::nullopt), c.starts[i]);
        const cli::RunSummary summary = stats.Summary();
        EXPECT_NEAR(summary.spacingSeconds.mean, c.tau, 1e-12 * (1 + c.tau));
        const std::string text = cli::SummaryText(summary);
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_EQ(summary.spacingSteady, text.find("Allan deviation at tau ") != std::string::npos)
            << text;
    }
}

}  // namespace
