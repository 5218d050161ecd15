/*
 * The run's picture without a browser: the ticks of its linear and
 * logarithmic axes, the layout's panels, and the bounded record of a long
 * run, which must keep every reading's extremes and count every reading
 * in its histogram while the columns and bins stay as many as they were,
 * and give a file a browser draws at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/plot.h"
#include "cli/stats.h"

namespace {

TEST(CliPlotTicks, LinearAtOneTwoOrFiveTimesAPowerOfTen) {
    const struct {
        double lo, hi;
        int most;
        std::vector<double> values;
        int decimals;
    } cases[] = {
        {0, 10, 8, {0, 2, 4, 6, 8, 10}, 0},
        {3999999.5, 4000000.5, 5, {3999999.6, 3999999.8, 4000000, 4000000.2, 4000000.4}, 1},
        {0, 0.0303, 8, {0, 0.005, 0.01, 0.015, 0.02, 0.025, 0.03}, 3},
        {-1.5, 1.5, 4, {-1, 0, 1}, 0},
        {95, 1005, 5, {200, 400, 600, 800, 1000}, 0},
        {7, 7, 5, {7}, 0},  // a single value: one tick at it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + " to " + std::to_string(c.hi));
        const cli::Ticks t = cli::LinearTicks(c.lo, c.hi, c.most);
        ASSERT_EQ(t.values.size(), c.values.size());
        for (std::size_t i = 0; i < t.values.size(); ++i)
            EXPECT_NEAR(t.values[i], c.values[i], 1e-9 * (1 + std::fabs(c.values[i])));
        EXPECT_EQ(t.decimals, c.decimals);
    }
    EXPECT_TRUE(cli::LinearTicks(std::nan(""), 1, 5).values.empty());
}

TEST(CliPlotTicks, LogarithmicAtDecadesOrFinerInANarrowRange) {
    const struct {
        double lo, hi;
        std::vector<double> values;
    } cases[] = {
        {0.01, 10, {0.01, 0.1, 1, 10}},
        {0.007, 3000, {0.01, 0.1, 1, 10, 100, 1000}},
        {0.02, 0.5, {0.02, 0.05, 0.1, 0.2, 0.5}},
        {3, 4, {3, 4}},  // nothing round inside: the ends
        {0, 1, {}},      // no logarithm of 0
    };
    for (const auto& c : cases) {
        const std::vector<double> t = cli::LogTicks(c.lo, c.hi);
        ASSERT_EQ(t.size(), c.values.size()) << c.lo;
        for (std::size_t i = 0; i < t.size(); ++i)
            EXPECT_NEAR(t[i], c.values[i], 1e-12 * c.values[i]);
    }
}

TEST(CliPlotLayout, PanelsStackInsideThePicture) {
    const cli::PlotLayout layout = cli::LayoutOfPlot();
    double below = 0;
    for (const cli::PlotArea& a : layout.areas) {
        EXPECT_GT(a.width, 0);
        EXPECT_GT(a.height, 0);
        EXPECT_GE(a.x, 0);
        EXPECT_LE(a.x + a.width, layout.width);
        EXPECT_GT(a.y, below);  // each below the last, with room for its axis
        below = a.y + a.height;
    }
    EXPECT_LT(below, layout.height);
}

measure::Reading Shown(double hz, bool out) {
    measure::Reading r;
    r.shownHz = hz;
    r.outOfRange = out;
    r.dutyPercent = 40.0 + std::fmod(hz, 20.0);
    return r;
}

TEST(CliPlotRecord, ALongRunStaysBoundedAndKeepsEveryReading) {
    // 10^5 readings 0.1 s apart, a slow wave of 3 Hz with a spike every
    // 9999 readings and an out-of-range reading every 1000.
    cli::RunPlot plot(0.0, 1000000.0);
    cli::RunStats stats;
    std::uint64_t inRange = 0;
    double lowest = 1e300, highest = -1e300;
    for (int i = 0; i < 100000; ++i) {
        const bool out = i % 1000 == 999;
        const double hz = 1000000.0 + 3.0 * std::sin(i * 1e-3) + (i % 9999 == 0 ? 40.0 : 0.0);
        plot.Add(Shown(hz, out), 0.1 * i);
        stats.Add(Shown(hz, out), 0.1 * i);
        if (!out) {
            ++inRange;
            lowest = std::min(lowest, hz);
            highest = std::max(highest, hz);
        }
    }
    ASSERT_EQ(plot.Columns().size(), cli::RunPlot::kColumns);
    ASSERT_EQ(plot.Bins().size(), cli::RunPlot::kBins);
    // The columns' span grew to hold the run in at most all of them.
    EXPECT_GE(plot.ColumnSeconds() * cli::RunPlot::kColumns, 9999.9);
    EXPECT_LT(plot.ColumnSeconds() * cli::RunPlot::kColumns, 2 * 9999.9);

    std::uint64_t columnsIn = 0, columnsOut = 0;
    double low = 1e300, high = -1e300;
    for (const cli::TimeColumn& c : plot.Columns()) {
        columnsIn += c.inRange;
        columnsOut += c.outOfRange;
        if (c.inRange == 0) continue;
        low = std::min(low, c.lowHz);
        high = std::max(high, c.highHz);
    }
    EXPECT_EQ(columnsIn, inRange);
    EXPECT_EQ(columnsOut, 100u);
    EXPECT_EQ(low, lowest);  // the spikes kept, not averaged away
    EXPECT_EQ(high, highest);

    std::uint64_t counted = 0;
    for (const std::uint64_t n : plot.Bins()) counted += n;
    EXPECT_EQ(counted, inRange);
    const double firstEdge = static_cast<double>(plot.FirstBin()) * plot.BinHz();
    EXPECT_LE(firstEdge, lowest);
    EXPECT_GT(firstEdge + cli::RunPlot::kBins * plot.BinHz(), highest);

    const std::string svg = plot.Svg(stats.Summary());
    EXPECT_LT(svg.size(), 150000u);
    EXPECT_NE(svg.find("nominal 1000000 Hz"), std::string::npos);
}

TEST(CliPlotRecord, SaysWhatItCorrectedAndWhatIsMissing) {
    cli::RunPlot plot(-3.5, std::nullopt);
    cli::RunStats stats(-3.5);
    measure::Reading out;
    out.outOfRange = true;
    plot.Add(out, 0.0);
    stats.Add(out, 0.0);
    const std::string svg = plot.Svg(stats.Summary());
    EXPECT_NE(svg.find("corrected for a board clock -3.5 ppm off"), std::string::npos);
    EXPECT_NE(svg.find("no reading in range"), std::string::npos);
    EXPECT_NE(svg.find("no duty"), std::string::npos);
    EXPECT_EQ(svg.find("nominal"), std::string::npos);
    EXPECT_EQ(svg.find("offset"), std::string::npos);
}

// The offset's uncertainty in the frequency panel's title: the readings'
// and the board clock's combined, each part said.
TEST(CliPlotRecord, GivesTheOffsetWithEachPartOfItsUncertainty) {
    cli::RunPlot plot(0.0, 1000000.0);
    cli::RunStats stats(0.0, 8.0);
    for (int i = 0; i < 20; ++i) {
        measure::Reading r;
        r.frequencyHz = i < 10 ? 1000050 : 1000100;
        r.shownHz = r.frequencyHz;
        r.countClockCode = 3;
        plot.Add(r, 0.1 * i);
        stats.Add(r, 0.1 * i);
    }
    const std::string svg = plot.Svg(stats.Summary());
    EXPECT_NE(svg.find("; offset +75 +- 9.844 ppm (readings 5.735, board clock 8)"),
              std::string::npos)
        << svg.substr(0, 2000);
}

}  // namespace
