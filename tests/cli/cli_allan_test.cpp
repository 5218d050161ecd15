/*
 * The octave Allan estimator against values worked out by hand, and
 * against the overlapping estimator written out directly (every start j,
 * the mean of m values against the mean of the next m, the squares
 * averaged and halved) on white frequency noise, a linear drift and
 * series broken by out-of-range readings, over every octave it gives.
 * A small full-overlap limit reaches the strided octaves on a short
 * series; the direct estimator then takes its starts at the same stride.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "cli/allan.h"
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

// The overlapping estimator at factor m, straight from its definition,
// each unbroken stretch on its own and the terms of all pooled.
cli::AllanOctave Direct(const Series& series, std::uint64_t factor, std::uint64_t steps) {
    const auto m = static_cast<std::size_t>(factor);
    const auto stride = static_cast<std::size_t>(factor > steps ? factor / steps : 1);
    cli::AllanOctave o;
    o.factor = factor;
    double sum = 0.0;
    std::vector<double> stretch;
    const auto close = [&] {
        for (std::size_t j = 0; j + 2 * m <= stretch.size(); j += stride) {
            double first = 0.0, second = 0.0;
            for (std::size_t i = 0; i < m; ++i) {
                first += stretch[j + i];
                second += stretch[j + m + i];
            }
            const double d = (second - first) / static_cast<double>(m);
            sum += d * d;
            ++o.terms;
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
        ++at;
    }
    EXPECT_EQ(at, octaves.size());
}

TEST(CliAllan, WorkedByHand) {
    struct Octave {
        std::uint64_t factor, terms;
        double deviation;
    };
    struct HandCase {
        const char* what;
        Series series;
        std::vector<Octave> octaves;
    };
    const HandCase cases[] = {
        // A drift of 1 a reading: the means of m differ by m, sigma = m / sqrt 2.
        {"linear drift", {1, 2, 3, 4}, {{1, 3, std::sqrt(0.5)}, {2, 1, std::sqrt(2.0)}}},
        // Alternation averages away from m = 2 on.
        {"alternation",
         {0, 1, 0, 1, 0, 1, 0, 1},
         {{1, 7, std::sqrt(0.5)}, {2, 5, 0.0}, {4, 1, 0.0}}},
        // Steps 2 | 0, 4: three terms pooled across the break, none
        // bridging it (the 3 to 10 would have given 7); no stretch holds 4.
        {"a break", {1, 3, std::nullopt, 10, 10, 14}, {{1, 3, std::sqrt(20.0 / 6.0)}}},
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
        text.find("Allan deviation at tau 0.25 s: 0.7071 Hz, 0.0007043 of the mean (6 pairs)\n"
                  "Allan deviation at tau 0.5 s (2 tau0): 1.414 Hz, 0.001409 of the mean "
                  "(2 terms)\n"),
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
    EXPECT_NE(octaves.find("(11 pairs)\n"
                           "Allan deviation at tau 0.5 s (2 tau0): 1.414 Hz, 0.001406 of the mean "
                           "(9 terms)\n"
                           "Allan deviation at tau 1 s (4 tau0): 2.828 Hz, 0.002813 of the mean "
                           "(5 terms)\n"),
              std::string::npos)
        << octaves;
}

}  // namespace
