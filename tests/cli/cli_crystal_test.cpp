/*
 * The crystal check: the board clock's correction, a reading's resolution
 * at each gate and capture clock, the mean's uncertainty (its standard
 * error, or the resolution when the readings did not vary), the limit
 * test's three verdicts at and around its limits, the summary's lines for
 * a nominal, a target and a tolerance, and the options that ask for them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "cli/crystal.h"
#include "cli/options.h"
#include "cli/stats.h"

namespace {

// A count taken with the gate of `gateCode`, as the cycle leaves it.
measure::Reading Counted(std::int32_t hz, ClockCode gateCode) {
    measure::Reading r;
    r.frequencyHz = hz;
    r.shownHz = hz;
    r.countClockCode = gateCode;
    return r;
}

// The reciprocal of a period captured at `periodCode`, shown.
measure::Reading FromPeriod(std::int32_t countHz, double shownHz, ClockCode periodCode) {
    measure::Reading r = Counted(countHz, 3);
    r.shownHz = shownHz;
    r.shownFromPeriod = true;
    r.periodClockCode = periodCode;
    return r;
}

TEST(CliCrystal, TheCorrectionUndoesAClockThatIsOff) {
    // A clock 25 ppm fast reads 4 MHz as 4 MHz / 1.000025.
    EXPECT_NEAR(cli::CorrectedForTimebase(4000000.0 / 1.000025, 25.0), 4000000.0, 1e-6);
    // A negative figure is a slow clock, which reads high, so the correction lowers the reading:
    // 50 ppm of 4 MHz is 200 Hz.
    EXPECT_NEAR(cli::CorrectedForTimebase(4000000.0, -50.0), 3999800.0, 1e-6);
    // Compared exactly: with no correction a reading must come through unchanged, not merely
    // close.
    EXPECT_EQ(cli::CorrectedForTimebase(1234.5, 0.0), 1234.5);
}

TEST(CliCrystal, ResolutionOfOneReading) {
    const struct {
        const char* what;
        measure::Reading reading;
        double hz;
    } cases[] = {
        {"a count with the 20 ms gate", Counted(1000000, 3), 50.0},
        {"a count with the 10 ms gate", Counted(4000000, 2), 100.0},
        {"the first 5 ms count alone", Counted(7000000, 1), 200.0},
        {"the first count where the re-count failed", Counted(1000000, 1), 200.0},
        // f^2 times a tick: 1 kHz on the 40 ns clock, 60 Hz on 320 ns.
        {"1 kHz from its period", FromPeriod(1000, 1000.0, 0), 0.04},
        {"60 Hz from its period", FromPeriod(50, 60.0, 3), 3600 * 3.2e-7},
        {"300 Hz from its period", FromPeriod(300, 300.0, 1), 90000 * 8e-8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(cli::ReadingResolutionHz(c.reading), c.hz, 1e-9 * c.hz);
    }
    measure::Reading out = Counted(9000000, 1);
    out.outOfRange = true;
    EXPECT_EQ(cli::ReadingResolutionHz(out), 0.0);
}

TEST(CliCrystal, TheMeansUncertainty) {
    EXPECT_FALSE(cli::UncertaintyOfMean(1, std::nullopt, 100.0).hz);
    const struct {
        const char* what;
        std::uint64_t count;
        double sd, step, hz;
        cli::UncertaintyBasis basis;
    } cases[] = {
        {"a spread beyond the steps", 100, 20.0, 1.0, 2.0, cli::UncertaintyBasis::kSpread},
        // One odd reading in 26 of 100 Hz steps: sd 19.61, so a standard
        // error of 3.846; a step averaged over 26 is 5.661.
        {"few dithers", 26, 19.61161351, 100.0, 5.661385171,
         cli::UncertaintyBasis::kAveragedRounding},
        {"identical readings, however many", 1000000, 0.0, 100.0, 28.86751346,
         cli::UncertaintyBasis::kOneRounding},
        // The fewest that have a spread: 3 / sqrt(2).
        {"two readings", 2, 3.0, 1.0, 2.121320344, cli::UncertaintyBasis::kSpread},
        {"two identical readings", 2, 0.0, 50.0, 14.43375673, cli::UncertaintyBasis::kOneRounding},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const cli::MeanUncertainty u = cli::UncertaintyOfMean(c.count, c.sd, c.step);
        ASSERT_TRUE(u.hz);
        EXPECT_NEAR(*u.hz, c.hz, 1e-8);
        EXPECT_EQ(u.basis, c.basis);
    }
}

// Where the standard error understates: the longest octave of ten
// independent pairs or more not falling below 2^(-1/4) of the one before.
TEST(CliCrystal, TheAllanDeviationStopsFalling) {
    struct O {
        std::uint64_t factor, terms;
        double deviation;
    };
    const struct {
        const char* what;
        std::vector<O> octaves;
        std::optional<std::uint64_t> factor;  // of the octave it flags
    } cases[] = {
        {"white noise falls as 1/sqrt(tau)", {{1, 999, 10.0}, {2, 997, 7.1}, {4, 993, 5.0}}, {}},
        {"a drift rises", {{1, 999, 10.0}, {2, 997, 9.0}, {4, 993, 11.0}}, 4},
        {"flat, as flicker is", {{1, 999, 10.0}, {2, 997, 10.0}}, 2},
        {"just slower than tau^(-1/4)", {{1, 999, 10.0}, {2, 997, 8.5}}, 2},
        {"just faster", {{1, 999, 10.0}, {2, 997, 8.4}}, {}},
        // 40 terms at m = 8 are five pairs: too few to judge by.
        {"a long octave of few pairs is left out",
         {{1, 999, 10.0}, {2, 997, 7.0}, {4, 80, 5.0}, {8, 40, 9.0}},
         {}},
        {"one octave alone", {{1, 999, 10.0}}, {}},
        {"none", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<cli::AllanOctave> octaves;
        for (const O& o : c.octaves) {
            octaves.emplace_back();
            octaves.back().factor = o.factor;
            octaves.back().terms = o.terms;
            octaves.back().deviation = o.deviation;
        }
        const std::optional<cli::AllanUnderstatement> u = cli::AllanStopsFalling(octaves);
        ASSERT_EQ(u.has_value(), c.factor.has_value());
        if (u) {
            EXPECT_EQ(u->factor, *c.factor);
            EXPECT_EQ(u->uncertaintyHz, c.octaves.back().deviation);
        }
    }
}

TEST(CliCrystal, LimitVerdicts) {
    const struct {
        double ppm;
        std::optional<double> uncertaintyPpm;
        cli::Verdict verdict;
    } cases[] = {
        {3, 1, cli::Verdict::kPass},
        {8, 1, cli::Verdict::kPass},  // 6 to 10: on the limit
        {-8, 1, cli::Verdict::kPass},
        {9, 1, cli::Verdict::kUndecided},
        {-9, 1, cli::Verdict::kUndecided},
        {0, 6, cli::Verdict::kUndecided},
        {12.5, 1, cli::Verdict::kFail},
        {-13, 1, cli::Verdict::kFail},
        {11.9, 1, cli::Verdict::kUndecided},
        {3, std::nullopt, cli::Verdict::kUndecided},
        // Two uncertainties, not 1.96: 8.02 + 2 passes the limit, 11.98 - 2
        // does not.
        {8.02, 1, cli::Verdict::kUndecided},
        {-8.02, 1, cli::Verdict::kUndecided},
        {11.98, 1, cli::Verdict::kUndecided},
        {-11.98, 1, cli::Verdict::kUndecided},
    };
    for (const auto& c : cases) {
        cli::Offset offset;
        offset.ppm = c.ppm;
        offset.uncertaintyPpm = c.uncertaintyPpm;
        EXPECT_EQ(cli::LimitVerdict(offset, 10.0), c.verdict) << c.ppm;
    }
}

cli::RunSummary Summarise(const std::vector<double>& hz, double timebasePpm = 0.0) {
    cli::RunStats stats(timebasePpm);
    for (std::size_t i = 0; i < hz.size(); ++i)
        stats.Add(Counted(static_cast<std::int32_t>(hz[i]), 3), 0.1 * static_cast<double>(i));
    return stats.Summary();
}

// Returns everything from the first match to the end, so a comparison also catches extra or
// missing lines after it. A missing start gives "(none)", which fails with a readable difference.
std::string After(const std::string& text, const std::string& start) {
    const std::size_t at = text.find(start);
    return at == std::string::npos ? "(none)" : text.substr(at);
}

TEST(CliCrystal, TheSummarysOffsetTargetAndVerdict) {
    // Ten readings of 1 MHz + 50 Hz and ten of 1 MHz + 100 Hz: mean
    // +75 Hz = +75 ppm, sd 25.65, standard error 5.735 Hz.
    std::vector<double> hz(10, 1000050.0);
    hz.insert(hz.end(), 10, 1000100.0);
    const cli::RunSummary summary = Summarise(hz);
    EXPECT_EQ(
        After(cli::SummaryText(summary, cli::NominalCheck{1000000.0, {}, 70.0}), "offset from"),
        // The 50 Hz step over sqrt(12 x 20), 3.2 Hz, keeps the tenths.
        "offset from 1000000 Hz: +75.0 Hz, +75.0 ppm, standard uncertainty 5.7 Hz, 5.7 ppm\n"
        "as a reference of exactly 1000000 Hz, the board clock: --timebase-ppm -75.0, standard "
        "uncertainty 5.7 ppm\n"
        // The line through a step of 50 Hz at 1 s: 250 / 6.65 Hz/s, at
        // 1.9 s the mean plus 0.95 s of it.
        "drift +37.59 Hz/s, +1.353e+05 ppm per hour, standard uncertainty 5.09 Hz/s, 1.832e+04 "
        "ppm per hour; the line at the run's end (1.9 s): 1000110.714 Hz, standard uncertainty "
        "5.657 Hz\n"
        "limit test +-70 ppm, offset +- 2 standard uncertainties (about 95 % confidence): "
        "UNDECIDED\n");
    EXPECT_EQ(cli::SummaryVerdict(summary, {1000000.0, std::nullopt, 100.0}), cli::Verdict::kPass);
    EXPECT_EQ(cli::SummaryVerdict(summary, {1000000.0, std::nullopt, 50.0}), cli::Verdict::kFail);
    EXPECT_FALSE(cli::SummaryVerdict(summary, {1000000.0, std::nullopt, std::nullopt}));

    // Readings that never vary cannot reach a target finer than their step.
    const std::string still = cli::SummaryText(Summarise(std::vector<double>(50, 1000000.0)),
                                               cli::NominalCheck{1000000.0, 1.0, 100.0});
    EXPECT_EQ(After(still, "offset from"),
              "offset from 1000000 Hz: 0 Hz, 0 ppm, standard uncertainty 14 Hz, 14 ppm "
              "(every reading the same: one reading's step over sqrt(12))\n"
              "as a reference of exactly 1000000 Hz, the board clock: --timebase-ppm 0, standard "
              "uncertainty 14 ppm\n"
              "drift +0 Hz/s, +0 ppm per hour, standard uncertainty 0 Hz/s, 0 ppm per hour; the "
              "line at the run's end (4.9 s): 1000000 Hz, standard uncertainty 0 Hz\n"
              "target 1 ppm: not reached after 50 readings in range; the first 20 did not vary, so "
              "no number of them lowers the uncertainty to it\n"
              "limit test +-100 ppm, offset +- 2 standard uncertainties (about 95 % confidence): "
              "PASS\n");

    // One reading a step off among 26: a standard error of 1.923 Hz, under
    // the 50 Hz step over sqrt(12 x 26), 2.831 Hz, which stands, and says so.
    std::vector<double> dither(25, 1000000.0);
    dither.push_back(1000050.0);
    const std::string offset = After(
        cli::SummaryText(Summarise(dither), cli::NominalCheck{1000000.0, {}, {}}), "offset from");
    EXPECT_EQ(offset.substr(0, offset.find('\n') + 1),
              "offset from 1000000 Hz: +1.9 Hz, +1.9 ppm, standard uncertainty 2.8 Hz, "
              "2.8 ppm (the readings' step over sqrt(12 n), above their standard error)\n");

    // A mean of exactly the nominal, which the running mean leaves
    // 1.164e-10 Hz below it: zero, to the tenths the readings resolve.
    std::vector<double> even;
    for (int i = 0; i < 5; ++i) even.insert(even.end(), {1000050.0, 1000000.0, 999950.0});
    const std::string zero = After(
        cli::SummaryText(Summarise(even), cli::NominalCheck{1000000.0, {}, {}}), "offset from");
    EXPECT_EQ(zero.substr(0, zero.find('\n') + 1),
              "offset from 1000000 Hz: 0 Hz, 0 ppm, standard uncertainty 10.9 Hz, 10.9 ppm\n");

    // No reading in range: nothing to judge by.
    cli::RunStats none;
    measure::Reading out;
    out.outOfRange = true;
    none.Add(out, 0.0);
    EXPECT_EQ(
        After(cli::SummaryText(none.Summary(), cli::NominalCheck{1000.0, {}, 10.0}), "offset"),
        "offset from 1000 Hz: - (no reading in range)\n"
        "limit test +-10 ppm, offset +- 2 standard uncertainties (about 95 % confidence): "
        "UNDECIDED\n");
}

// The offset's figures to the place the readings resolve: the second
// significant digit of their resolution, and zero as zero.
TEST(CliCrystal, FiguresToTheirResolution) {
    const struct {
        const char* what;
        double value, resolution;
        bool withSign;
        const char* text;
    } cases[] = {
        {"the arithmetic's remainder of an exact zero", 1.164e-10, 0.0031, true, "0"},
        {"a remainder below zero", -1.164e-10, 0.0031, true, "0"},
        {"rounded to zero", 0.00004, 0.0031, true, "0"},
        {"unsigned zero", 0.0, 2.9, false, "0"},
        {"tenths of a resolution of 3.2", 75.0, 3.2, true, "+75.0"},
        {"units of a resolution of 14.4", 14.43375673, 14.43375673, false, "14"},
        {"thousandths of 0.032", -1.92345, 0.032, true, "-1.923"},
        {"tens of 320", 1234.0, 320.0, true, "+1230"},
        {"rounded half away from zero", 0.25, 1.0, true, "+0.3"},
        {"an uncertainty at its resolution", 0.0115, 0.0115, false, "0.012"},
        {"no finer than fifteen places", 1.0 / 3.0, 1e-30, false, "0.333333333333333"},
        {"no resolution known: four digits", 1.164e-10, 0.0, true, "+1.164e-10"},
        {"a resolution that is no number", 2.5, std::nan(""), false, "2.5"},
        {"a value past the integers", 1e300, 1e-20, true, "+1e+300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cli::ToResolution(c.value, c.resolution, c.withSign), c.text);
    }
    // The mean's resolution: the step over sqrt(12 n) while the readings
    // vary, one reading's over sqrt(12) when they do not.
    EXPECT_NEAR(cli::UncertaintyOfMean(20, 25.0, 50.0).resolutionHz, 3.227486122, 1e-8);
    EXPECT_NEAR(cli::UncertaintyOfMean(20, 0.0, 50.0).resolutionHz, 14.43375673, 1e-8);
    EXPECT_NEAR(cli::UncertaintyOfMean(1, std::nullopt, 50.0).resolutionHz, 14.43375673, 1e-8);
    EXPECT_EQ(cli::UncertaintyOfMean(0, std::nullopt, 50.0).resolutionHz, 0.0);
}

// Twenty readings alternating 50 Hz apart: sd 25.65, a share of 5.735 ppm
// of 1 MHz, so a target of 5 ppm asks for 20 x (5.735 / 5)^2, 26.3: 27.
std::vector<double> Alternating(std::size_t n) {
    std::vector<double> hz;
    for (std::size_t i = 0; i < n; ++i) hz.push_back(i % 2 == 0 ? 1000050.0 : 1000100.0);
    return hz;
}

// --target-ppm's count: fixed from the first twenty readings in range, and
// nothing after them moves it, whatever the later readings' mean or spread.
TEST(CliCrystal, TheTargetsCountIsFixedByTheFirstStretch) {
    const cli::NominalCheck five{1000000.0, 5.0, std::nullopt};
    EXPECT_FALSE(cli::PlannedReadings(Summarise(Alternating(19)), five));
    EXPECT_EQ(cli::PlannedReadings(Summarise(Alternating(20)), five), 27u);

    // After the first twenty: readings all alike, readings far off (the mean
    // moved by 5000 ppm, the spread a hundredfold), or more of the same.
    std::vector<double> alike = Alternating(20);
    alike.insert(alike.end(), 30, 1000075.0);
    std::vector<double> wild = Alternating(20);
    for (int i = 0; i < 30; ++i) wild.push_back(i % 2 == 0 ? 1005000.0 : 1010000.0);
    for (const std::vector<double>* run : {&alike, &wild}) {
        for (std::size_t n = 20; n <= run->size(); ++n) {
            const cli::RunSummary summary =
                Summarise(std::vector<double>(run->begin(), run->begin() + static_cast<long>(n)));
            EXPECT_EQ(cli::PlannedReadings(summary, five), 27u) << n;
            EXPECT_EQ(cli::TargetReached(summary, five), n >= 27) << n;
        }
    }

    const struct {
        const char* what;
        std::vector<double> hz;
        double targetPpm;
        std::optional<std::uint64_t> planned;
    } cases[] = {
        {"the first stretch already below the target", Alternating(20), 5.8, 20u},
        {"just above it", Alternating(20), 5.7, 21u},
        {"one reading's step over sqrt(12) meets it", std::vector<double>(20, 1e6), 14.5, 20u},
        {"a stretch that never varied cannot plan below its step", std::vector<double>(20, 1e6),
         14.4, std::nullopt},
        // Far beyond any run, and no overflow.
        {"a target no run reaches", Alternating(20), 1e-12, 1000000000000000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cli::PlannedReadings(Summarise(c.hz), {1000000.0, c.targetPpm, std::nullopt}),
                  c.planned);
    }
    EXPECT_FALSE(cli::PlannedReadings(Summarise(Alternating(20)), {1000000.0, {}, 10.0}));

    // Out-of-range readings are not of the stretch, and the board clock's
    // share, which no count lowers, is not planned for.
    cli::RunStats broken(0.0, 50.0);
    measure::Reading lost;
    lost.outOfRange = true;
    const std::vector<double> hz = Alternating(20);
    for (std::size_t i = 0; i < hz.size(); ++i) {
        broken.Add(lost, 0.2 * static_cast<double>(i));
        broken.Add(Counted(static_cast<std::int32_t>(hz[i]), 3),
                   0.2 * static_cast<double>(i) + 0.1);
    }
    EXPECT_EQ(cli::PlannedReadings(broken.Summary(), five), 27u);

    // What the summary says in each case.
    const struct {
        const char* what;
        std::vector<double> hz;
        const char* line;
    } said[] = {
        {"taken", Alternating(27),
         "target 5 ppm: 27 readings in range, as many as the spread of the first 20 asked for "
         "(the count fixed then, the mean not watched)\n"},
        {"cut short by --count", Alternating(24),
         "target 5 ppm: not reached: the spread of the first 20 asked for 27 readings in range, "
         "the run had 24\n"},
        {"before the stretch", Alternating(19),
         "target 5 ppm: not reached after 19 readings in range (the first 20 fix how many it "
         "takes)\n"},
    };
    for (const auto& c : said) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(After(cli::SummaryText(Summarise(c.hz), five), "target "), c.line);
    }
}

// Readings out of range left out of a judged offset: the summary and the
// verdict say how many, as the mean of the rest may be biased; a run with
// none says nothing of it.
TEST(CliCrystal, ReadingsLeftOutOfTheOffsetAreSaid) {
    cli::RunStats stats;
    measure::Reading over;
    over.outOfRange = true;
    const std::vector<double> hz = Alternating(20);
    for (std::size_t i = 0; i < hz.size(); ++i) {
        stats.Add(Counted(static_cast<std::int32_t>(hz[i]), 3), 0.1 * static_cast<double>(i));
        if (i % 4 == 0) stats.Add(over, 0.1 * static_cast<double>(i) + 0.05);
    }
    const std::string text =
        cli::SummaryText(stats.Summary(), cli::NominalCheck{1000000.0, {}, 200.0});
    EXPECT_NE(text.find("\n5 readings out of range left out of the offset: where readings fall "
                        "in and out of range, as near the top of the range (8333333 Hz), the mean "
                        "of those in range is biased\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("(about 95 % confidence): PASS (5 readings out of range left out: the "
                        "offset may be biased)\n"),
              std::string::npos)
        << text;
    const std::string clean =
        cli::SummaryText(Summarise(Alternating(20)), cli::NominalCheck{1000000.0, {}, 200.0});
    EXPECT_EQ(clean.find("left out"), std::string::npos) << clean;
}

// A run that crosses 30 kHz shows some readings from their period, in
// finer steps, and some counted, in 50 Hz steps: the coarser floors the
// uncertainty, in whichever order they came.
TEST(CliCrystal, TheResolutionOfARunIsItsCoarsestReadings) {
    const measure::Reading period = FromPeriod(29950, 29950.0, 0);  // 35.88 Hz steps
    const measure::Reading counted = Counted(30000, 3);             // 50 Hz steps
    const std::vector<measure::Reading> runs[] = {
        {period, counted, period}, {counted, period, period}, {period, period, counted}};
    for (const std::vector<measure::Reading>& run : runs) {
        cli::RunStats stats;
        for (std::size_t i = 0; i < run.size(); ++i)
            stats.Add(run[i], 0.1 * static_cast<double>(i));
        EXPECT_EQ(stats.Summary().resolutionHz, 50.0);
    }
    cli::RunStats fine;
    fine.Add(period, 0.0);
    fine.Add(period, 0.1);
    EXPECT_NEAR(fine.Summary().resolutionHz, 29950.0 * 29950.0 * 4e-8, 1e-9);
}

// The board clock's uncertainty: combined with the readings' in the offset
// and the limit test, each share said. The calibration undoes the
// correction given.
TEST(CliCrystal, TheBoardClocksUncertaintyCombinesWithTheReadings) {
    std::vector<double> hz(10, 1000050.0);
    hz.insert(hz.end(), 10, 1000100.0);
    // Readings' 5.735 ppm and the clock's 8 ppm: 9.843 ppm, of a mean
    // corrected by +20 ppm (1000095 Hz): the clock's share 8.0008 Hz.
    cli::RunStats stats(20.0, 8.0);
    for (std::size_t i = 0; i < hz.size(); ++i)
        stats.Add(Counted(static_cast<std::int32_t>(hz[i]), 3), 0.1 * static_cast<double>(i));
    const cli::RunSummary summary = stats.Summary();
    const std::optional<cli::Offset> offset = cli::OffsetOf(summary, 1000000.0);
    ASSERT_TRUE(offset && offset->uncertaintyPpm && offset->readingsUncertaintyPpm);
    EXPECT_NEAR(*offset->readingsUncertaintyPpm, 5.7355, 1e-3);
    EXPECT_NEAR(*offset->uncertaintyPpm, std::hypot(5.7355 * 1.00002, 8.0 * 1.000095), 2e-3);
    EXPECT_EQ(
        After(cli::SummaryText(summary, cli::NominalCheck{1000000.0, {}, 30.0}), "offset from"),
        "offset from 1000000 Hz: +95.0 Hz, +95.0 ppm, standard uncertainty 9.8 Hz, 9.8 ppm: the "
        "readings' 5.7 ppm and the board clock's 8 ppm, combined as the root of the sum of "
        "their squares\n"
        "as a reference of exactly 1000000 Hz, the board clock: --timebase-ppm -75.0, standard "
        "uncertainty 5.7 ppm\n"
        "drift +37.59 Hz/s, +1.353e+05 ppm per hour, standard uncertainty 5.09 Hz/s, 1.833e+04 "
        "ppm per hour; the line at the run's end (1.9 s): 1000130.716 Hz, standard uncertainty "
        "5.657 Hz\n"
        "limit test +-30 ppm, offset +- 2 standard uncertainties, the readings' and the board "
        "clock's combined (about 95 % confidence): FAIL\n");
    // +95 + 2 x 9.844 reaches 114.7: a tolerance of 110 is UNDECIDED with
    // the clock's share, PASS without it (106.5).
    EXPECT_EQ(cli::SummaryVerdict(summary, {1000000.0, std::nullopt, 110.0}),
              cli::Verdict::kUndecided);
    cli::RunStats exact(20.0);
    for (std::size_t i = 0; i < hz.size(); ++i)
        exact.Add(Counted(static_cast<std::int32_t>(hz[i]), 3), 0.1 * static_cast<double>(i));
    EXPECT_EQ(cli::SummaryVerdict(exact.Summary(), {1000000.0, std::nullopt, 110.0}),
              cli::Verdict::kPass);

    // A clock's uncertainty with no readings' judges nothing.
    EXPECT_FALSE(cli::OffsetFromNominal(1e6, cli::MeanUncertainty{}, 1e6, 3.0).uncertaintyPpm);
    // The calibration: a board 100 ppm fast reads 1 MHz as 999900.01;
    // corrected by a first guess of 60 ppm it reads 999960.0; either way it
    // gives X = 100.
    for (const double guess : {0.0, 60.0}) {
        const double mean = 1.0e6 / 1.0001 * (1.0 + guess * 1e-6);
        const std::optional<cli::Calibration> c =
            cli::CalibrationFromReference(mean, 2.0, 1.0e6, guess);
        ASSERT_TRUE(c);
        EXPECT_NEAR(c->timebasePpm, 100.0, 1e-6) << guess;
        EXPECT_NEAR(c->uncertaintyPpm, 2.0, 1e-3) << guess;
    }
    EXPECT_FALSE(cli::CalibrationFromReference(0.0, 2.0, 1.0e6, 0.0));
}

TEST(CliCrystal, TheSummarySaysWhenItCorrected) {
    const cli::RunSummary summary = Summarise({1000000, 1000000}, 25.0);
    EXPECT_DOUBLE_EQ(summary.frequencyHz.mean, 1000025.0);
    const std::string text = cli::SummaryText(summary);
    EXPECT_NE(text.find("frequency corrected for a board clock +25 ppm off: each reading times "
                        "1.000025\n"),
              std::string::npos)
        << text;
    // With the default correction of zero the summary must not mention one.
    EXPECT_EQ(cli::SummaryText(Summarise({1000000, 1000000})).find("corrected"), std::string::npos);
}

text::Outcome<cli::Options> Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "ostrevan-cli");
    return cli::ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(CliCrystalOptions, TakenAndRefused) {
    const text::Outcome<cli::Options> all =
        Parse({"--nominal", "4000000", "--target-ppm=0.5", "--tolerance-ppm", "30",
               "--timebase-ppm", "-12.25", "--plot", "run.svg"});
    ASSERT_TRUE(all) << all.Why();
    EXPECT_EQ(all->nominalHz, 4000000.0);
    EXPECT_EQ(all->targetPpm, 0.5);
    EXPECT_EQ(all->tolerancePpm, 30.0);
    EXPECT_EQ(all->timebasePpm, -12.25);
    EXPECT_EQ(all->plotPath, "run.svg");
    EXPECT_TRUE(all->stats);  // the offset is in the summary

    // Every digit, and the ends of the ranges.
    const struct {
        std::vector<const char*> args;
        double nominalHz, tolerancePpm, timebasePpm;
    } taken[] = {
        {{"--nominal", "9", "--tolerance-ppm", "9.5", "--timebase-ppm", "-9"}, 9, 9.5, -9},
        {{"--nominal", "1000000000", "--tolerance-ppm=100000", "--timebase-ppm=-100000"},
         1e9,
         1e5,
         -1e5},
        {{"--nominal", "0.9", "--tolerance-ppm", "0.5", "--timebase-ppm", "100000"}, 0.9, 0.5, 1e5},
    };
    for (const auto& c : taken) {
        const text::Outcome<cli::Options> r = Parse(c.args);
        ASSERT_TRUE(r) << r.Why();
        EXPECT_EQ(r->nominalHz, c.nominalHz) << c.args[1];
        EXPECT_EQ(r->tolerancePpm, c.tolerancePpm) << c.args[1];
        EXPECT_EQ(r->timebasePpm, c.timebasePpm) << c.args[1];
    }

    // The lowest nominal, and a picture's extension in any case.
    const text::Outcome<cli::Options> lowest =
        Parse({"--nominal", "0.000001", "--plot", "Run.SVG"});
    ASSERT_TRUE(lowest) << lowest.Why();
    EXPECT_EQ(lowest->nominalHz, 0.000001);
    EXPECT_EQ(lowest->plotPath, "Run.SVG");

    // Below about 1e-300 Hz the offset's ppm is infinite.
    const std::string tiny = "0." + std::string(300, '0') + "1";

    const struct {
        std::vector<const char*> args;
        const char* complaint;
    } bad[] = {
        {{"--nominal", "0"}, "--nominal wants a frequency in Hz from 0.000001 to 1000000000"},
        {{"--nominal", "0.0000009"}, "--nominal wants"},
        {{"--nominal", tiny.c_str()}, "--nominal wants"},
        {{"--nominal", "-5"}, "--nominal wants"},
        {{"--nominal", "4e6"}, "--nominal wants"},
        {{"--nominal", "inf"}, "--nominal wants"},
        {{"--nominal", "nan"}, "--nominal wants"},
        {{"--nominal", "1.2.3"}, "--nominal wants"},
        {{"--nominal", "."}, "--nominal wants"},
        // A point stands between two digits, as in TOLVANIO_SIM (text/number.h).
        {{"--nominal", ".5"}, "--nominal wants"},
        {{"--nominal", "5."}, "--nominal wants"},
        {{"--timebase-ppm", "-.5"}, "--timebase-ppm wants"},
        {{"--nominal", "1000000001"}, "--nominal wants"},
        {{"--nominal", "1000", "--target-ppm", "0"}, "--target-ppm wants ppm above 0"},
        {{"--nominal", "1000", "--tolerance-ppm", "-1"}, "--tolerance-ppm wants"},
        {{"--timebase-ppm", "100001"}, "--timebase-ppm wants ppm from -100000 to 100000"},
        {{"--timebase-ppm", "-100001"}, "--timebase-ppm wants"},
        {{"--timebase-ppm", "-200000"}, "--timebase-ppm wants"},
        {{"--timebase-ppm", "--5"}, "--timebase-ppm wants"},
        {{"--target-ppm", "1"}, "--target-ppm needs --nominal"},
        {{"--tolerance-ppm", "1"}, "--tolerance-ppm needs --nominal"},
        {{"--plot="}, "--plot needs a file name"},
        {{"--plot"}, "--plot needs a value"},
        {{"--plot", "run.png"}, "--plot wants a file name ending in .svg, not \"run.png\""},
        {{"--plot", "run.svg.png"}, "--plot wants a file name ending in .svg"},
        {{"--plot=svg"}, "--plot wants a file name ending in .svg"},
    };
    for (const auto& c : bad) {
        const text::Outcome<cli::Options> r = Parse(c.args);
        EXPECT_FALSE(r) << c.args[0];
        EXPECT_NE(r.Why().find(c.complaint), std::string::npos) << r.Why();
    }
}

}  // namespace
