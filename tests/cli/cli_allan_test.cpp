/*
 * The octave Allan and Hadamard estimator against values worked out by
 * hand, and against both overlapping estimators written out directly
 * (every start j, the mean of m values against the mean of the next m,
 * the squares averaged and halved; the second difference of three such
 * means, the squares averaged over six) on white frequency noise, a linear
 * drift and series broken by out-of-range readings, over every octave it
 * gives. A small full-overlap limit reaches the strided octaves on a short
 * series; the direct estimator then takes its starts at the same stride.
 * Then the confidence: the chi-squared quantile against published tables,
 * the EDF worked by hand, and the intervals' coverage of the true
 * deviation on white noise; and the simulated board's drifting oscillator,
 * whose drift raises the Allan deviation and leaves the Hadamard's alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "board/oscillator.h"
#include "cli/allan.h"
#include "cli/confidence.h"
#include "cli/stats.h"

namespace {

using Series = std::vector<std::optional<double>>;  // none: an out-of-range reading

std::vector<cli::AllanOctave> Estimate(const Series& series,
                                       std::uint64_t steps = cli::OctaveAllan::kSteps) {
    cli::OctaveAllan allan(steps);
    for (const std::optional<double>& v : series) {
        if (v)
            allan.Add(*v);
        else
            allan.Interrupt();
    }
    return allan.Octaves();
}

// Both overlapping estimators at factor m, straight from their
// definitions, each unbroken stretch on its own and the terms of all pooled.
cli::AllanOctave Direct(const Series& series, std::uint64_t factor, std::uint64_t steps) {
    const auto m = static_cast<std::size_t>(factor);
    const auto stride = static_cast<std::size_t>(factor > steps ? factor / steps : 1);
    cli::AllanOctave o;
    o.factor = factor;
    double sum = 0.0, hadamardSum = 0.0;
    std::vector<double> stretch;
    const auto mean = [&stretch, m](std::size_t from) {
        double total = 0.0;
        for (std::size_t i = 0; i < m; ++i) total += stretch[from + i];
        return total / static_cast<double>(m);
    };
    const auto close = [&] {
        for (std::size_t j = 0; j + 2 * m <= stretch.size(); j += stride) {
            const double d = mean(j + m) - mean(j);
            sum += d * d;
            ++o.terms;
        }
        for (std::size_t j = 0; j + 3 * m <= stretch.size(); j += stride) {
            const double d = mean(j + 2 * m) - 2.0 * mean(j + m) + mean(j);
            hadamardSum += d * d;
            ++o.hadamardTerms;
        }
        stretch.clear();
    };
    for (const std::optional<double>& v : series) {
        if (v)
            stretch.push_back(*v);
        else
            close();
    }
    close();
    if (o.terms > 0) o.deviation = std::sqrt(sum / (2.0 * static_cast<double>(o.terms)));
    if (o.hadamardTerms > 0)
        o.hadamard = std::sqrt(hadamardSum / (6.0 * static_cast<double>(o.hadamardTerms)));
    return o;
}

// Every octave with a term, and only those, as the direct estimator has them.
void ExpectAsDirect(const Series& series, std::uint64_t steps) {
    const std::vector<cli::AllanOctave> octaves = Estimate(series, steps);
    std::size_t at = 0;
    for (std::uint64_t m = 1; m <= series.size(); m *= 2) {
        const cli::AllanOctave direct = Direct(series, m, steps);
        if (direct.terms == 0) continue;
        SCOPED_TRACE("m = " + std::to_string(m));
        ASSERT_LT(at, octaves.size());
        EXPECT_EQ(octaves[at].factor, m);
        EXPECT_EQ(octaves[at].terms, direct.terms);
        // Far inside the four digits the summary prints.
        EXPECT_NEAR(octaves[at].deviation, direct.deviation, 1e-7 * direct.deviation + 1e-12);
        EXPECT_EQ(octaves[at].hadamardTerms, direct.hadamardTerms);
        ASSERT_EQ(octaves[at].hadamard.has_value(), direct.hadamard.has_value());
        if (direct.hadamard) {
            EXPECT_NEAR(*octaves[at].hadamard, *direct.hadamard, 1e-7 * *direct.hadamard + 1e-12);
        }
        ++at;
    }
    EXPECT_EQ(at, octaves.size());
}

TEST(CliAllan, WorkedByHand) {
    struct Octave {
        std::uint64_t factor, terms;
        double deviation;
        std::optional<double> hadamard;
    };
    struct HandCase {
        const char* what;
        Series series;
        std::vector<Octave> octaves;
    };
    const HandCase cases[] = {
        // A drift of 1 a reading: the means of m differ by m, sigma = m / sqrt 2.
        // and the Hadamard's second differences of the means are all 0.
        {"linear drift", {1, 2, 3, 4}, {{1, 3, std::sqrt(0.5), 0.0}, {2, 1, std::sqrt(2.0), {}}}},
        // Alternation averages away from m = 2 on; at m = 1 its second
        // differences are all +-2: sqrt(4 / 6).
        {"alternation",
         {0, 1, 0, 1, 0, 1, 0, 1},
         {{1, 7, std::sqrt(0.5), std::sqrt(4.0 / 6.0)}, {2, 5, 0.0, 0.0}, {4, 1, 0.0, {}}}},
        // Hadamard at m = 1: second differences -2, 1, 2, -4, 2, squares
        // 29 over 6 x 5; at m = 2 the means 0.5, 0.5, 0, 1, 1, 0 give the
        // second differences 1.5 and -1.5: 4.5 over 6 x 2. The Allan's
        // steps 1, -1, 0, 2, -2, 0 square to 10 over 2 x 6; the means step
        // -0.5, 0.5, 1, -1: 2.5 over 2 x 4.
        {"a lone pulse and a pair",
         {0, 1, 0, 0, 2, 0, 0},
         {{1, 6, std::sqrt(10.0 / 12.0), std::sqrt(29.0 / 30.0)},
          {2, 4, std::sqrt(2.5 / 8.0), std::sqrt(4.5 / 12.0)}}},
        // Steps 2 | 0, 4: three terms pooled across the break, none
        // bridging it (the 3 to 10 would have given 7); no stretch holds 4.
        // Only the second stretch holds 3: 14 - 20 + 10, squared over 6.
        {"a break",
         {1, 3, std::nullopt, 10, 10, 14},
         {{1, 3, std::sqrt(20.0 / 6.0), std::sqrt(16.0 / 6.0)}}},
        {"breaks only", {std::nullopt, 5, std::nullopt, 6, std::nullopt}, {}},
        {"empty", {}, {}},
    };
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<cli::AllanOctave> got = Estimate(c.series);
        ASSERT_EQ(got.size(), c.octaves.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].factor, c.octaves[i].factor);
            EXPECT_EQ(got[i].terms, c.octaves[i].terms);
            EXPECT_NEAR(got[i].deviation, c.octaves[i].deviation, 1e-12);
            ASSERT_EQ(got[i].hadamard.has_value(), c.octaves[i].hadamard.has_value());
            if (got[i].hadamard) {
                EXPECT_NEAR(*got[i].hadamard, *c.octaves[i].hadamard, 1e-12);
            }
        }
    }
}

// A 4 MHz reading with white noise of about 1 Hz, a drift of `slope` Hz
// a reading on top, and a break every `breakEvery` readings (0: none).
Series Generated(std::size_t n, double slope, std::size_t breakEvery, std::uint32_t seed) {
    std::mt19937 random(seed);  // its output is the same on every library
    Series series;
    for (std::size_t i = 0; i < n; ++i) {
        if (breakEvery != 0 && i % breakEvery == breakEvery - 1) {
            series.push_back(std::nullopt);
            continue;
        }
        const double uniform = static_cast<double>(random()) / 4294967296.0 - 0.5;
        series.push_back(4000000.0 + 3.4 * uniform + slope * static_cast<double>(i));
    }
    return series;
}

TEST(CliAllan, AsTheOverlappingEstimatorOnNoiseDriftAndBreaks) {
    struct SeriesCase {
        const char* what;
        Series series;
        std::uint64_t steps;
    };
    const SeriesCase cases[] = {
        {"white frequency noise", Generated(3000, 0.0, 0, 1), cli::OctaveAllan::kSteps},
        {"a linear drift under the noise", Generated(3000, 0.01, 0, 2), cli::OctaveAllan::kSteps},
        {"breaks every 700", Generated(3000, 0.005, 700, 4), cli::OctaveAllan::kSteps},
        {"breaks every 3", Generated(200, 0.0, 3, 5), cli::OctaveAllan::kSteps},
        // Starts every m / 4 readings from m = 8 on.
        {"strided octaves", Generated(3000, 0.0, 0, 6), 4},
        {"strided octaves with breaks", Generated(3000, 0.01, 1100, 7), 4},
        {"every octave strided", Generated(1000, 0.0, 0, 8), 1},
    };
    for (const SeriesCase& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectAsDirect(c.series, c.steps);
    }
}

TEST(CliAllan, TheSummaryGivesTheOctavesAtTheMeasuredTau) {
    cli::RunStats stats;
    measure::Reading r;
    for (int i = 0; i < 9; ++i) {
        r.outOfRange = i == 4;
        r.shownHz = 1000.0 + i;  // a drift of 1 Hz a reading, broken at the fifth: mean 1004
        stats.Add(r, 0.25 * i);
    }
    const cli::RunSummary summary = stats.Summary();
    ASSERT_EQ(summary.allanOctaves.size(), 2u);
    // The first octave is the figure of consecutive pairs the summary
    // already gives.
    ASSERT_TRUE(summary.frequencyHz.allanDeviation);
    EXPECT_NEAR(summary.allanOctaves[0].deviation, *summary.frequencyHz.allanDeviation, 1e-12);
    const std::string text = cli::SummaryText(summary);
    EXPECT_NE(
        text.find("Allan deviation at tau 0.25 s: 0.7071 Hz, 0.0007043 of the mean (6 pairs), "
                  "68 % interval 0.5543 to 1.158 Hz; Hadamard deviation 0 Hz, 0 of the mean "
                  "(4 terms)\n"
                  "Allan deviation at tau 0.5 s (2 tau0): 1.414 Hz, 0.001409 of the mean "
                  "(2 terms), 68 % interval 1.07 to 2.795 Hz; Hadamard deviation - (no stretch "
                  "of 3m readings)\n"),
        std::string::npos)
        << text;

    // Unbroken, twelve readings give each octave its own count of terms,
    // 12 - 2m + 1, none of them its factor.
    cli::RunStats unbroken;
    for (int i = 0; i < 12; ++i) {
        r.outOfRange = false;
        r.shownHz = 1000.0 + i;
        unbroken.Add(r, 0.25 * i);
    }
    const std::string octaves = cli::SummaryText(unbroken.Summary());
    EXPECT_NE(octaves.find("(11 pairs), 68 % interval 0.5778 to 0.9986 Hz; Hadamard deviation "
                           "0 Hz, 0 of the mean (10 terms)\n"
                           "Allan deviation at tau 0.5 s (2 tau0): 1.414 Hz, 0.001406 of the mean "
                           "(9 terms), 68 % interval 1.132 to 2.133 Hz; Hadamard deviation 0 Hz, "
                           "0 of the mean (7 terms)\n"
                           "Allan deviation at tau 1 s (4 tau0): 2.828 Hz, 0.002813 of the mean "
                           "(5 terms), 68 % interval 2.131 to 5.747 Hz; Hadamard deviation 0 Hz, "
                           "0 of the mean (1 term)\n"),
              std::string::npos)
        << octaves;
}

// Published critical values of the chi-squared distribution (the tables of
// the NIST/SEMATECH e-Handbook of Statistical Methods, 1.3.6.7.4, as
// printed: three decimals, or three digits for the smallest), the
// quantile at each to half the last digit printed.
TEST(CliConfidence, TheChiSquaredQuantileAsPublished) {
    struct Quantile {
        double dof, p, x, lastDigit;
    };
    const Quantile table[] = {
        {1, 0.01, 0.000157, 1e-6},  {1, 0.05, 0.00393, 1e-5},   {1, 0.95, 3.841, 1e-3},
        {2, 0.05, 0.103, 1e-3},     {2, 0.95, 5.991, 1e-3},     {5, 0.01, 0.554, 1e-3},
        {5, 0.05, 1.145, 1e-3},     {5, 0.95, 11.070, 1e-3},    {10, 0.10, 4.865, 1e-3},
        {10, 0.90, 15.987, 1e-3},   {10, 0.99, 23.209, 1e-3},   {30, 0.05, 18.493, 1e-3},
        {30, 0.95, 43.773, 1e-3},   {100, 0.01, 70.065, 1e-3},  {100, 0.05, 77.929, 1e-3},
        {100, 0.95, 124.342, 1e-3}, {100, 0.99, 135.807, 1e-3},
    };
    for (const Quantile& q : table) {
        SCOPED_TRACE("dof " + std::to_string(q.dof) + ", p " + std::to_string(q.p));
        EXPECT_NEAR(cli::ChiSquaredQuantile(q.p, q.dof), q.x, q.lastDigit / 2);
    }
    // Past 10^5 degrees the cube-root normal approximation takes over: no
    // step where it does, each degree moving the quantile by about one.
    for (const double p : {cli::kIntervalLow, cli::kIntervalHigh}) {
        const double below = cli::ChiSquaredQuantile(p, 99999.0);
        const double above = cli::ChiSquaredQuantile(p, 100001.0);
        EXPECT_NEAR(above - below, 2.0, 0.01);
    }
    for (const auto& [p, dof] : std::vector<std::pair<double, double>>{
             {0.0, 10}, {1.0, 10}, {0.5, 0.0}, {0.5, -1.0}, {std::nan(""), 10}, {0.5, HUGE_VAL}})
        EXPECT_TRUE(std::isnan(cli::ChiSquaredQuantile(p, dof))) << p << " " << dof;
}

// The white-FM EDF worked by hand, (3 (N - 1) / 2m - 2 (N - 2) / N)
// 4m^2 / (4m^2 + 5), for N phase points (readings and one), and the
// EDFs of stretches summed.
TEST(CliConfidence, TheEdfOfWhiteFrequencyNoise) {
    // 999 terms at m = 1: 1000 readings, N = 1001.
    EXPECT_NEAR(cli::WhiteFmAllanEdf(999, 1, 1), (1500.0 - 1998.0 / 1001.0) * 4.0 / 9.0, 1e-9);
    // 93 terms at m = 4: N = 101.
    EXPECT_NEAR(cli::WhiteFmAllanEdf(93, 4, 1), (37.5 - 198.0 / 101.0) * 64.0 / 69.0, 1e-9);
    // 10 starts every 2 readings at m = 8: 9 x 2 + 16 readings, N = 35.
    EXPECT_NEAR(cli::WhiteFmAllanEdf(10, 8, 2), (102.0 / 16.0 - 66.0 / 35.0) * 256.0 / 261.0, 1e-9);
    EXPECT_EQ(cli::WhiteFmAllanEdf(0, 1, 1), 0.0);

    Series twoStretches = Generated(100, 0.0, 0, 9);
    twoStretches.push_back(std::nullopt);
    const Series second = Generated(60, 0.0, 0, 10);
    twoStretches.insert(twoStretches.end(), second.begin(), second.end());
    const std::vector<cli::AllanOctave> octaves = Estimate(twoStretches);
    ASSERT_GE(octaves.size(), 2u);
    EXPECT_NEAR(octaves[1].edf, cli::WhiteFmAllanEdf(97, 2, 1) + cli::WhiteFmAllanEdf(57, 2, 1),
                1e-9);
    // An interval from no degrees of freedom is the deviation alone.
    const cli::DeviationInterval none = cli::IntervalOf(2.0, 0.0);
    EXPECT_EQ(none.low, 2.0);
    EXPECT_EQ(none.high, 2.0);
}

// The intervals do what they claim: on white frequency noise of sd 1,
// whose Allan deviation at m is 1 / sqrt(m), 68 % of the runs' intervals
// hold it at every octave (within what 600 runs can tell: 1.9 % sd).
TEST(CliConfidence, TheIntervalsHoldTheTrueDeviationAsOftenAsTheyClaim) {
    std::mt19937 random(11);  // and Box-Muller, the same on every library
    const auto normal = [&random] {
        const double u1 = (static_cast<double>(random()) + 1.0) / 4294967297.0;
        const double u2 = static_cast<double>(random()) / 4294967296.0;
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    };
    constexpr int kRuns = 600;
    const std::uint64_t factors[] = {1, 4, 16};
    int held[3] = {0, 0, 0};
    for (int run = 0; run < kRuns; ++run) {
        cli::OctaveAllan allan;
        for (int i = 0; i < 256; ++i) allan.Add(normal());
        for (const cli::AllanOctave& o : allan.Octaves()) {
            for (std::size_t f = 0; f < 3; ++f) {
                if (o.factor != factors[f]) continue;
                const cli::DeviationInterval interval = cli::IntervalOf(o.deviation, o.edf);
                const double truth = 1.0 / std::sqrt(static_cast<double>(o.factor));
                if (interval.low <= truth && truth <= interval.high) ++held[f];
            }
        }
    }
    for (std::size_t f = 0; f < 3; ++f) {
        SCOPED_TRACE("m = " + std::to_string(factors[f]));
        EXPECT_NEAR(static_cast<double>(held[f]) / kRuns, cli::kIntervalHigh - cli::kIntervalLow,
                    0.06);
    }
}

// The simulated board's oscillator read as a counter reads it, gates of
// 0.1 s back to back, with white frequency noise of 3 ppm: a drift of
// 100 ppm a second, 1e-5 a reading, adds m 1e-5 / sqrt 2 to the Allan
// deviation at m (the means of m readings step by m 1e-5), rising with
// tau far above the noise, and leaves the Hadamard deviation as it is
// without the drift, at the white noise's 3 ppm sqrt(1 s / tau).
std::vector<cli::AllanOctave> OscillatorOctaves(double driftPpmPerHour) {
    constexpr double kHz = 1.0e6, kGateNs = 1.0e8;
    board::OscillatorNoise noise;
    noise.whiteFmPpm = 3.0;
    noise.driftPpmPerHour = driftPpmPerHour;
    board::Oscillator oscillator(kHz, noise, 5);
    cli::OctaveAllan allan;
    double cycles = oscillator.CyclesAt(0.0);
    for (int i = 1; i <= 1024; ++i) {
        const double next = oscillator.CyclesAt(kGateNs * i);
        allan.Add((next - cycles) / (kGateNs / 1.0e9) / kHz - 1.0);  // the fractional frequency
        cycles = next;
    }
    return allan.Octaves();
}

TEST(CliAllan, ADriftRaisesTheAllanDeviationAndNotTheHadamard) {
    const std::vector<cli::AllanOctave> steady = OscillatorOctaves(0.0);
    const std::vector<cli::AllanOctave> drifting = OscillatorOctaves(360000.0);
    ASSERT_EQ(steady.size(), drifting.size());
    for (std::size_t i = 0; i < steady.size(); ++i) {
        const std::uint64_t m = steady[i].factor;
        if (m > 64) break;  // 16 terms and fewer of their own: too few to judge
        SCOPED_TRACE("m = " + std::to_string(m));
        const double white = 3.0e-6 / std::sqrt(0.1 * static_cast<double>(m));
        ASSERT_TRUE(steady[i].hadamard && drifting[i].hadamard);
        EXPECT_NEAR(*steady[i].hadamard, white, 0.35 * white);
        EXPECT_NEAR(*drifting[i].hadamard, *steady[i].hadamard, 1e-6 * white);
        EXPECT_NEAR(steady[i].deviation, white, 0.35 * white);
        const double drift = static_cast<double>(m) * 1.0e-5 / std::sqrt(2.0);
        EXPECT_NEAR(drifting[i].deviation, std::hypot(steady[i].deviation, drift), 0.05 * drift);
        if (i > 0) {
            EXPECT_GT(drifting[i].deviation, drifting[i - 1].deviation);
            EXPECT_LT(*drifting[i].hadamard, *drifting[i - 1].hadamard);
        }
    }
}

}  // namespace
