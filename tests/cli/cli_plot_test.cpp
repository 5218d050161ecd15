/*
 * The run's picture without a browser: the ticks of its linear and
 * logarithmic axes, the layout's panels, and the bounded record of a long
 * run, which must keep every reading's extremes and count every reading
 * in its histogram while the columns and bins stay as many as they were,
 * and give a file a browser draws at once. Then where things are drawn, as
 * the numbers the SVG gives for a small run worked out by hand: each
 * reading against the axes' own ticks, larger values higher up, every mark
 * inside its frame, the columns' means showing a drift their spread hides,
 * the histogram's bins whole numbers of the values a reading can take, the
 * summary's offset and verdict in its words, the titles apart, and the
 * file written whole, once.
 */
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/confidence.h"
#include "cli/plot.h"
#include "cli/stats.h"
#include "measure/ranging.h"
#include "svg_elements.h"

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

// A value axis reads as a scale: more than two labels wherever the range
// has room for them, still round.
TEST(CliPlotTicks, AValueAxisHasMoreThanTwoLabels) {
    const struct {
        double lo, hi;
        std::vector<double> values;
    } cases[] = {
        {1000.6, 1011.6, {1002, 1004, 1006, 1008, 1010}},  // 5 a step would leave two
        {0, 100, {0, 20, 40, 60, 80, 100}},
        {3999999.96, 4000000.04, {3999999.96, 3999999.98, 4000000, 4000000.02, 4000000.04}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lo);
        const cli::Ticks t = cli::ValueTicks(c.lo, c.hi);
        ASSERT_EQ(t.values.size(), c.values.size());
        for (std::size_t i = 0; i < t.values.size(); ++i)
            EXPECT_NEAR(t.values[i], c.values[i], 1e-9 * (1 + std::fabs(c.values[i])));
    }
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

// The panels stack inside the picture below the notes; without the duty
// panel the picture keeps its height and the other three share its room.
TEST(CliPlotLayout, PanelsStackInsideThePicture) {
    for (const bool withDuty : {true, false})
        for (const std::size_t notes : {0u, 3u}) {
            SCOPED_TRACE(std::to_string(withDuty) + " " + std::to_string(notes));
            const cli::PlotLayout layout = cli::LayoutOfPlot(notes, withDuty);
            ASSERT_EQ(layout.noteBaselines.size(), notes);
            double below = notes > 0 ? layout.noteBaselines.back() : 0;
            for (int i = 0; i < cli::kPanelCount; ++i) {
                const cli::PlotArea& a = layout.areas[static_cast<std::size_t>(i)];
                if (i == cli::kDutyPanel && !withDuty) {
                    EXPECT_EQ(a.height, 0);
                    continue;
                }
                EXPECT_GT(a.width, 0);
                EXPECT_GT(a.height, 0);
                EXPECT_GE(a.x, 0);
                EXPECT_LE(a.x + a.width, layout.width);
                EXPECT_GT(a.y, below + 15);  // each below the last, with room for its axis
                below = a.y + a.height;
            }
            EXPECT_LT(below, layout.height);
            EXPECT_EQ(layout.height, cli::LayoutOfPlot(notes, !withDuty).height);
        }
    const cli::PlotLayout four = cli::LayoutOfPlot(0, true), three = cli::LayoutOfPlot(0, false);
    for (const cli::PlotPanel panel :
         {cli::kFrequencyPanel, cli::kHistogramPanel, cli::kAllanPanel})
        EXPECT_GT(three.areas[panel].height, four.areas[panel].height * 4 / 3 - 1);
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
    cli::RunPlot plot(0.0);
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
    double low = 1e300, high = -1e300, sum = 0;
    for (const cli::TimeColumn& c : plot.Columns()) {
        columnsIn += c.inRange;
        columnsOut += c.outOfRange;
        if (c.inRange == 0) continue;
        low = std::min(low, c.lowHz);
        high = std::max(high, c.highHz);
        // The merged means stay each column's own, inside its extremes.
        EXPECT_GE(c.meanHz, c.lowHz);
        EXPECT_LE(c.meanHz, c.highHz);
        sum += c.meanHz * static_cast<double>(c.inRange);
    }
    EXPECT_NEAR(sum / static_cast<double>(inRange), stats.Summary().frequencyHz.mean, 1e-6);
    EXPECT_EQ(columnsIn, inRange);
    EXPECT_EQ(columnsOut, 100u);
    EXPECT_EQ(low, lowest);  // the spikes kept, not averaged away
    EXPECT_EQ(high, highest);

    std::uint64_t counted = 0;
    for (const std::uint64_t n : plot.Bins()) counted += n;
    EXPECT_EQ(counted, inRange);
    const double k = static_cast<double>(plot.StepsPerBin());
    const double firstEdge = plot.HzAtPosition((static_cast<double>(plot.FirstBin()) - 0.5) * k);
    EXPECT_LE(firstEdge, lowest);
    EXPECT_GT(firstEdge + cli::RunPlot::kBins * k * plot.HzAtPosition(1), highest);

    const std::string svg = plot.Svg(stats.Summary(), cli::NominalCheck{1000000.0, {}, {}});
    EXPECT_LT(svg.size(), 150000u);
    EXPECT_NE(svg.find("nominal 1000000 Hz"), std::string::npos);
}

TEST(CliPlotRecord, SaysWhatItCorrectedAndWhatIsMissing) {
    cli::RunPlot plot(-3.5);
    cli::RunStats stats(-3.5);
    measure::Reading out;
    out.outOfRange = true;
    plot.Add(out, 0.0);
    stats.Add(out, 0.0);
    const std::string svg = plot.Svg(stats.Summary());
    EXPECT_NE(svg.find("corrected for a board clock -3.5 ppm off"), std::string::npos);
    EXPECT_NE(svg.find("no reading in range"), std::string::npos);
    EXPECT_NE(svg.find("no duty"), std::string::npos);
    EXPECT_EQ(svg.find("duty (%)"), std::string::npos);  // its panel left out
    EXPECT_EQ(svg.find("nominal"), std::string::npos);
    EXPECT_EQ(svg.find("offset"), std::string::npos);
}

// The offset in ppm, its uncertainty with each share, and the verdict,
// under the picture's title in the summary's own words: the picture's
// lines, joined, are the summary's.
TEST(CliPlotRecord, StatesTheSummarysOffsetAndVerdict) {
    const struct {
        const char* what;
        std::vector<double> hz;
        double clockPpm;
        std::optional<double> tolerancePpm;
    } runs[] = {
        {"with the board clock's share", {1000050, 1000100}, 8.0, 100.0},
        {"without a tolerance", {1000050, 1000100}, 0.0, std::nullopt},
        {"failing", {1000500, 1000600}, 0.0, 20.0},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        cli::RunPlot plot(0.0);
        cli::RunStats stats(0.0, run.clockPpm);
        for (int i = 0; i < 20; ++i) {
            measure::Reading r;
            r.frequencyHz = static_cast<std::int32_t>(run.hz[i < 10 ? 0 : 1]);
            r.shownHz = r.frequencyHz;
            r.countClockCode = 3;
            plot.Add(r, 0.1 * i);
            stats.Add(r, 0.1 * i);
        }
        const cli::NominalCheck check{1000000.0, std::nullopt, run.tolerancePpm};
        const cli::RunSummary summary = stats.Summary();
        const std::string text = cli::SummaryText(summary, check);
        std::string expected;
        for (const char* start : {"offset from ", "limit test "}) {
            const std::size_t at = text.find(start);
            if (at == std::string::npos) continue;
            expected += (expected.empty() ? "" : " ") + text.substr(at, text.find('\n', at) - at);
        }
        const cli::PlotLayout layout = plot.Layout(summary, check);
        const std::vector<clitest::Element> elements =
            clitest::ElementsOf(plot.Svg(summary, check));
        const double panelTitle = layout.areas[cli::kFrequencyPanel].y - 9;
        EXPECT_EQ(clitest::JoinedTexts(elements, layout.areas[0].x, 22, panelTitle), expected);
        EXPECT_EQ(expected.find("limit test") != std::string::npos, run.tolerancePpm.has_value());
        EXPECT_NE(expected.find(run.what[0] == 'f' ? "FAIL" : "ppm"), std::string::npos);
        for (const double y : layout.noteBaselines) EXPECT_LT(y, panelTitle - 12);
    }
}

using clitest::Element;
using clitest::ElementsOf;

// The groups of each match of `pattern` in the paths drawn in `colour`,
// those whose strokes are vertical ("V") or those that are lines through
// points.
std::vector<std::vector<std::string>> PathPieces(const std::vector<Element>& elements,
                                                 const char* colour, const std::regex& pattern,
                                                 bool vertical) {
    std::vector<std::vector<std::string>> pieces;
    for (const Element& e : elements) {
        if (e.name != "path" || e.Attribute("stroke") != colour) continue;
        const std::string d = e.Attribute("d");
        if ((d.find('V') != std::string::npos) != vertical) continue;
        for (std::sregex_iterator m(d.begin(), d.end(), pattern), end; m != end; ++m) {
            pieces.emplace_back();
            for (std::size_t i = 1; i < m->size(); ++i) pieces.back().push_back((*m)[i]);
        }
    }
    return pieces;
}

// A path's strokes "Mx y1Vy2", one for each column drawn.
struct Stroke {
    double x, y1, y2;
};
std::vector<Stroke> StrokesOf(const std::vector<Element>& elements, const char* colour) {
    std::vector<Stroke> strokes;
    for (const std::vector<std::string>& m :
         PathPieces(elements, colour, std::regex(R"re(M([-\d.]+) ([-\d.]+)V([-\d.]+))re"), true))
        strokes.push_back({std::stod(m[0]), std::stod(m[1]), std::stod(m[2])});
    return strokes;
}

// A path's points "Mx yLx y...", one for each column's mean; a new piece
// begins at each M.
struct Point {
    double x, y;
    bool starts;
};
std::vector<Point> PointsOf(const std::vector<Element>& elements, const char* colour) {
    std::vector<Point> points;
    for (const std::vector<std::string>& m :
         PathPieces(elements, colour, std::regex(R"re(([ML])([-\d.]+) ([-\d.]+))re"), false))
        points.push_back({std::stod(m[1]), std::stod(m[2]), m[0] == "M"});
    return points;
}

// An axis as its tick labels give it: the pixel of a value, on a linear
// or a logarithmic scale, from the first and the last labelled tick.
struct Axis {
    double firstValue = 0, firstPixel = 0, lastValue = 0, lastPixel = 0;
    bool logarithmic = false;
    std::size_t ticks = 0;
    double Pixel(double v) const {
        const auto at = [this](double u) { return logarithmic ? std::log10(u) : u; };
        return firstPixel + (at(v) - at(firstValue)) * (lastPixel - firstPixel) /
                                (at(lastValue) - at(firstValue));
    }
};

// The labels below the area (the time, the frequency or tau).
Axis XAxisOf(const std::vector<Element>& elements, const cli::PlotArea& a, bool logarithmic) {
    Axis axis;
    axis.logarithmic = logarithmic;
    for (const Element& e : elements) {
        if (e.name != "text" || std::fabs(e.Number("y") - (a.y + a.height + 18)) > 0.06) continue;
        if (e.Number("x") < a.x - 0.06 || e.Number("x") > a.x + a.width + 0.06) continue;
        if (axis.ticks++ == 0) {
            axis.firstValue = std::stod(e.text);
            axis.firstPixel = e.Number("x");
        }
        axis.lastValue = std::stod(e.text);
        axis.lastPixel = e.Number("x");
    }
    return axis;
}

// The labels left of the area; a label stands 4 pixels below its tick.
Axis YAxisOf(const std::vector<Element>& elements, const cli::PlotArea& a, bool logarithmic) {
    Axis axis;
    axis.logarithmic = logarithmic;
    for (const Element& e : elements) {
        if (e.name != "text" || std::fabs(e.Number("x") - (a.x - 8)) > 0.06) continue;
        const double y = e.Number("y") - 4;
        if (y < a.y - 0.06 || y > a.y + a.height + 0.06) continue;
        if (axis.ticks++ == 0) {
            axis.firstValue = std::stod(e.text);
            axis.firstPixel = y;
        }
        axis.lastValue = std::stod(e.text);
        axis.lastPixel = y;
    }
    return axis;
}

// A panel's two axes, as its tick labels give them; each needs two ticks
// to give a scale, which the caller asserts.
struct PanelAxes {
    Axis x, y;
    bool Scaled() const { return x.ticks >= 2 && y.ticks >= 2; }
};

PanelAxes AxesOf(const std::vector<Element>& elements, const cli::PlotArea& a, bool logarithmic) {
    return {XAxisOf(elements, a, logarithmic), YAxisOf(elements, a, logarithmic)};
}

bool Within(double v, double lo, double hi) { return v >= lo - 0.06 && v <= hi + 0.06; }

// Seven readings a quarter of a second apart, with their duties; one out
// of range may stand among them.
struct Known {
    double hz, duty;
    bool out = false;
};
const std::vector<Known> kKnownRun = {{1000.05, 20}, {1001.05, 25}, {1001.05, 25}, {1002.05, 30},
                                      {1003.05, 40}, {1003.05, 40}, {1003.05, 40}};

struct KnownPicture {
    cli::RunSummary summary;
    cli::PlotLayout layout;
    std::vector<Element> elements;
    std::string svg;
    const cli::PlotArea& Area(cli::PlotPanel panel) const { return layout.areas[panel]; }
};

KnownPicture DrawPlot(const cli::RunPlot& plot, const cli::RunStats& stats,
                      const std::optional<cli::NominalCheck>& check = std::nullopt) {
    KnownPicture picture;
    picture.summary = stats.Summary();
    picture.layout = plot.Layout(picture.summary, check);
    picture.svg = plot.Svg(picture.summary, check);
    picture.elements = ElementsOf(picture.svg);
    return picture;
}

KnownPicture Draw(const std::vector<Known>& run,
                  const std::optional<cli::NominalCheck>& check = std::nullopt) {
    cli::RunPlot plot(0.0);
    cli::RunStats stats;
    double t = 0;
    for (const Known& k : run) {
        measure::Reading r;
        r.shownHz = k.hz;
        r.dutyPercent = k.duty;
        r.outOfRange = k.out;
        plot.Add(r, t);
        stats.Add(r, t);
        t += 0.25;
    }
    return DrawPlot(plot, stats, check);
}

TEST(CliPlotGeometry, TheTimePanelsDrawEachReadingWhereItsAxesSay) {
    const KnownPicture picture = Draw(kKnownRun);
    const std::size_t n = kKnownRun.size();
    struct Panel {
        cli::PlotPanel panel;
        double Known::*value;
    };
    for (const Panel& p :
         {Panel{cli::kFrequencyPanel, &Known::hz}, Panel{cli::kDutyPanel, &Known::duty}}) {
        SCOPED_TRACE(p.panel);
        const cli::PlotArea& a = picture.Area(p.panel);
        const PanelAxes axes = AxesOf(picture.elements, a, false);
        ASSERT_TRUE(axes.Scaled());
        const Axis& time = axes.x;
        const Axis& value = axes.y;
        // Time runs left to right from the frame's edge, values upwards,
        // on more than two labels.
        EXPECT_NEAR(time.Pixel(0), a.x, 0.1);
        EXPECT_NEAR(time.Pixel(0.25 * static_cast<double>(n - 1)), a.x + a.width, 0.1);
        EXPECT_LT(value.lastPixel, value.firstPixel);
        EXPECT_GT(value.lastValue, value.firstValue);
        EXPECT_GT(value.ticks, 2u);
        // A stroke for each column with readings from its lowest to its
        // highest, each at its readings' time, with no more than a column's
        // width and a stroke's 2 pixels of slack: the duty's in its colour,
        // the frequency's pale, under the line of its means.
        const bool frequency = p.panel == cli::kFrequencyPanel;
        const std::vector<Stroke> strokes =
            StrokesOf(picture.elements, frequency ? "#a8c0e8" : cli::DataColour(p.panel));
        ASSERT_EQ(strokes.size(), n);
        const std::vector<Point> means = PointsOf(picture.elements, cli::DataColour(p.panel));
        ASSERT_EQ(means.size(), frequency ? n : 0u);
        for (std::size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            const Stroke& s = strokes[i];
            const double x = time.Pixel(0.25 * static_cast<double>(i));
            const double y = value.Pixel(kKnownRun[i].*p.value);
            EXPECT_NEAR(s.x, x, 1.0);
            EXPECT_TRUE(Within(s.x, a.x, a.x + a.width)) << s.x;
            EXPECT_NEAR(std::max(s.y1, s.y2), y + 1, 0.15);
            EXPECT_NEAR(std::min(s.y1, s.y2), y - 1, 0.15);
            if (!frequency) continue;
            EXPECT_NEAR(means[i].x, x, 1.0);
            EXPECT_NEAR(means[i].y, y, 0.15);
            EXPECT_EQ(means[i].starts, i == 0);  // one line through them all
        }
    }
    // The frequencies fill the frame but for a twentieth of their span at
    // each end; the duty's axis is 0 % at the frame's foot to 100 % at its
    // top.
    const cli::PlotArea& f = picture.Area(cli::kFrequencyPanel);
    const Axis hz = YAxisOf(picture.elements, f, false);
    EXPECT_NEAR(hz.Pixel(1003.05), f.y + f.height * 0.05 / 1.1, 0.1);
    EXPECT_NEAR(hz.Pixel(1000.05), f.y + f.height * 1.05 / 1.1, 0.1);
    const cli::PlotArea& d = picture.Area(cli::kDutyPanel);
    const Axis duty = YAxisOf(picture.elements, d, false);
    EXPECT_NEAR(duty.Pixel(0), d.y + d.height, 0.1);
    EXPECT_NEAR(duty.Pixel(100), d.y, 0.1);
    EXPECT_EQ(duty.lastValue, 100);
}

// Readings out of range stand in red at the value they showed, inside the
// axis that takes them in, and the line of means breaks at them.
TEST(CliPlotGeometry, OutOfRangeReadingsStandAtTheirValue) {
    std::vector<Known> run = kKnownRun;
    run.insert(run.begin() + 3, Known{1010.0, 30, true});
    run.push_back(Known{995.0, 30, true});
    const KnownPicture picture = Draw(run);
    const cli::PlotArea& a = picture.Area(cli::kFrequencyPanel);
    const PanelAxes axes = AxesOf(picture.elements, a, false);
    ASSERT_TRUE(axes.Scaled());
    const std::vector<Stroke> marks = StrokesOf(picture.elements, cli::kOutOfRangeColour);
    ASSERT_EQ(marks.size(), 2u);
    const struct { double seconds, hz; } expected[] = {{0.75, 1010.0}, {2.0, 995.0}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].hz);
        EXPECT_NEAR(marks[i].x, axes.x.Pixel(expected[i].seconds), 1.0);
        EXPECT_NEAR((marks[i].y1 + marks[i].y2) / 2, axes.y.Pixel(expected[i].hz), 0.15);
        EXPECT_TRUE(Within(marks[i].y1, a.y, a.y + a.height));
        EXPECT_TRUE(Within(marks[i].y2, a.y, a.y + a.height));
    }
    const std::vector<Point> means =
        PointsOf(picture.elements, cli::DataColour(cli::kFrequencyPanel));
    ASSERT_EQ(means.size(), kKnownRun.size());
    for (std::size_t i = 0; i < means.size(); ++i)
        EXPECT_EQ(means[i].starts, i == 0 || i == 3) << i;
}

// 10^6 readings of a count dithering between two steps of 100 Hz, which a
// slow drift moves from 30 % to 50 % of the upper one: every column's
// extremes are the same two steps, while the means rise by 20 Hz. The axis
// is the means', so the drift fills the frame; the nominal's label stands
// below it, clear of the data.
TEST(CliPlotGeometry, TheColumnsMeansShowADriftTheirExtremesHide) {
    cli::RunPlot plot(0.0);
    cli::RunStats stats;
    std::uint32_t state = 12345;
    constexpr int kReadings = 1000000;
    for (int i = 0; i < kReadings; ++i) {
        state = state * 1664525u + 1013904223u;
        const double upper = 0.3 + 0.2 * i / kReadings;
        measure::Reading r;
        r.countClockCode = 2;
        r.shownHz = 4000000.0 + ((state >> 8) / 16777216.0 < upper ? 100.0 : 0.0);
        plot.Add(r, 0.01 * i);
        stats.Add(r, 0.01 * i);
    }
    ASSERT_EQ(measure::CountStepHz(2), 100);
    const KnownPicture picture = DrawPlot(plot, stats, cli::NominalCheck{4000000.0, {}, {}});
    const cli::PlotArea& a = picture.Area(cli::kFrequencyPanel);
    const PanelAxes axes = AxesOf(picture.elements, a, false);
    ASSERT_TRUE(axes.Scaled());
    EXPECT_GT(axes.y.ticks, 2u);
    const std::vector<Point> means =
        PointsOf(picture.elements, cli::DataColour(cli::kFrequencyPanel));
    ASSERT_GT(means.size(), 400u);
    // A value from a pixel, by the axis's labels.
    const auto hzAt = [&](double y) {
        return axes.y.firstValue + (y - axes.y.firstPixel) *
                                       (axes.y.lastValue - axes.y.firstValue) /
                                       (axes.y.lastPixel - axes.y.firstPixel);
    };
    // The first and the last tenth of the columns, each averaged: 30 and
    // 50 Hz above the lower step, within what 10^5 readings resolve.
    const std::size_t tenth = means.size() / 10;
    double first = 0, last = 0;
    for (std::size_t i = 0; i < tenth; ++i) {
        first += hzAt(means[i].y) / static_cast<double>(tenth);
        last += hzAt(means[means.size() - 1 - i].y) / static_cast<double>(tenth);
    }
    EXPECT_NEAR(first - 4000000.0, 31.0, 1.5);
    EXPECT_NEAR(last - 4000000.0, 49.0, 1.5);
    // Each column's band is its mean +- its standard uncertainty, some
    // sd / sqrt(1250) = 1.4 Hz: the band's path spans it.
    bool band = false;
    for (const Element& e : picture.elements)
        band = band || (e.name == "path" && e.Attribute("fill") == "#9ab8ea");
    EXPECT_TRUE(band);
    // The axis spans the nominal and the means, not the extremes' 100 Hz.
    EXPECT_LT(hzAt(a.y) - hzAt(a.y + a.height), 70.0);
    bool labelled = false;
    for (const Element& e : picture.elements) {
        if (e.name != "text" || e.text != "dashed: nominal 4000000 Hz") continue;
        labelled = true;
        EXPECT_GT(e.Number("y") - 12, a.y + a.height + 18);  // below the tick labels
        EXPECT_NEAR(e.Number("x"), a.x + a.width, 0.06);
        EXPECT_EQ(e.Attribute("text-anchor"), "end");
    }
    EXPECT_TRUE(labelled);
}

// The run of one grid: `values` possible readings from `first` on, each
// taken `each` times, in turn.
struct GridRun {
    const char* what;
    bool ofPeriod;
    ClockCode code;
    double first;  // Hz a count, or ticks of the period
    int values, each;
};

measure::Reading OnGrid(const GridRun& run, int k) {
    measure::Reading r;
    const double position = run.first + (run.ofPeriod ? -k : k);
    if (run.ofPeriod) {
        r.shownFromPeriod = true;
        r.periodClockCode = run.code;
        r.shownHz = 1.0 / (position * measure::PeriodTickSeconds(run.code));
        r.frequencyHz = static_cast<std::int32_t>(r.shownHz);
    } else {
        r.countClockCode = run.code;
        r.shownHz = position * measure::CountStepHz(run.code);
        r.frequencyHz = static_cast<std::int32_t>(r.shownHz);
    }
    return r;
}

// Bins of whole numbers of the readings' possible values, centred on one:
// at 10^5 readings evenly over 200 values, every full bar holds as many as
// the next, at their own width and place; a run of equal readings is one
// bar a step wide, centred on its value. Each bar inside the frame.
TEST(CliPlotGeometry, TheHistogramsBinsAreWholeStepsCentredOnTheReadings) {
    const GridRun runs[] = {
        {"counts of 50 Hz", false, 3, 20000, 200, 500},     // 1 MHz, 9 values a bin
        {"periods of 40 ns", true, 0, 25199, 200, 500},     // 1 kHz, 9 ticks a bin
        {"one count of 200 Hz", false, 1, 20000, 1, 1000},  // 4 MHz, one bar
        {"a few of 100 Hz", false, 2, 40000, 5, 3},
    };
    for (const GridRun& run : runs) {
        SCOPED_TRACE(run.what);
        cli::RunPlot plot(0.0);
        cli::RunStats stats;
        int t = 0;
        for (int e = 0; e < run.each; ++e)
            for (int k = 0; k < run.values; ++k, ++t) {
                plot.Add(OnGrid(run, k), 0.01 * t);
                stats.Add(OnGrid(run, k), 0.01 * t);
            }
        const KnownPicture picture = DrawPlot(plot, stats);
        const cli::PlotArea& a = picture.Area(cli::kHistogramPanel);
        const PanelAxes axes = AxesOf(picture.elements, a, false);
        ASSERT_TRUE(axes.Scaled());
        EXPECT_NEAR(axes.y.Pixel(0), a.y + a.height, 0.1);
        std::vector<Element> bars;
        for (const Element& e : picture.elements)
            if (e.name == "rect" && e.Attribute("fill") == cli::DataColour(cli::kHistogramPanel))
                bars.push_back(e);
        ASSERT_FALSE(bars.empty());
        // Half a bin's margin at each end: the bars clear of the frame.
        EXPECT_GT(bars.front().Number("x"), a.x + 1);
        EXPECT_LT(bars.back().Number("x") + bars.back().Number("width") + 1, a.x + a.width - 1);
        const int perBin = run.values >= 200 ? 9 : 1;
        EXPECT_EQ(plot.StepsPerBin(), perBin);
        const auto positionOf = [&](double hz) {
            return run.ofPeriod ? 1.0 / (hz * measure::PeriodTickSeconds(run.code))
                                : hz / measure::CountStepHz(run.code);
        };
        // A value from a pixel, by an axis's labels.
        const auto valueAt = [](const Axis& axis, double px) {
            return axis.firstValue + (px - axis.firstPixel) * (axis.lastValue - axis.firstValue) /
                                         (axis.lastPixel - axis.firstPixel);
        };
        double total = 0;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            SCOPED_TRACE(i);
            const double left = bars[i].Number("x"), width = bars[i].Number("width");
            const double top = bars[i].Number("y"), height = bars[i].Number("height");
            EXPECT_TRUE(Within(left, a.x, a.x + a.width));
            EXPECT_TRUE(Within(left + width + 1, a.x, a.x + a.width));
            EXPECT_NEAR(top + height, a.y + a.height, 0.1);
            // perBin values wide, its middle on a value, within the 0.05
            // pixels of a drawn edge.
            const double from = positionOf(valueAt(axes.x, left));
            const double to = positionOf(valueAt(axes.x, left + width + 1));
            const double slack = 0.1 * std::fabs(positionOf(valueAt(axes.x, left + 1)) - from);
            EXPECT_NEAR(std::fabs(to - from), perBin, slack);
            EXPECT_NEAR((from + to) / 2, std::round((from + to) / 2), slack);
            total += valueAt(axes.y, top);
        }
        // The counts themselves: every bar but the two at the ends full.
        std::vector<std::uint64_t> counts;
        for (const std::uint64_t b : plot.Bins())
            if (b > 0) counts.push_back(b);
        ASSERT_EQ(counts.size(), bars.size());
        for (std::size_t i = 1; i + 1 < counts.size(); ++i)
            EXPECT_EQ(counts[i], static_cast<std::uint64_t>(perBin * run.each)) << i;
        EXPECT_NEAR(total, run.values * run.each,
                    0.01 * run.values * run.each + 2.0 * static_cast<double>(bars.size()));
        if (run.values == 1) {
            ASSERT_EQ(bars.size(), 1u);
            EXPECT_NE(picture.svg.find("readings per bin of 200 Hz"), std::string::npos);
        }
        EXPECT_EQ(picture.svg.find("of another step"), std::string::npos);
    }
}

// A run that mixes steps bins on its first reading's grid and counts the
// others by their value, every one of them, and says how many did.
TEST(CliPlotGeometry, AHistogramOfMixedStepsCountsEveryReading) {
    cli::RunPlot plot(0.0);
    cli::RunStats stats;
    const GridRun fine{"", false, 3, 20000, 10, 1}, coarse{"", false, 2, 10000, 10, 1};
    for (int k = 0; k < 30; ++k) {
        const measure::Reading r = OnGrid(k % 3 == 2 ? coarse : fine, k % 10);
        plot.Add(r, 0.1 * k);
        stats.Add(r, 0.1 * k);
    }
    std::uint64_t counted = 0;
    for (const std::uint64_t n : plot.Bins()) counted += n;
    EXPECT_EQ(counted, 30u);
    EXPECT_EQ(plot.OffGrid(), 10u);
    const std::string svg = plot.Svg(stats.Summary());
    EXPECT_NE(svg.find("; 10 of another step counted by their value"), std::string::npos);
}

TEST(CliPlotGeometry, TheAllanPointsStandAtTauInSecondsAndTheirDeviation) {
    const KnownPicture picture = Draw(kKnownRun);
    const cli::PlotArea& a = picture.Area(cli::kAllanPanel);
    const PanelAxes axes = AxesOf(picture.elements, a, true);
    ASSERT_TRUE(axes.Scaled());
    EXPECT_LT(axes.y.lastPixel, axes.y.firstPixel);  // larger deviations higher up
    std::vector<Element> points;
    for (const Element& e : picture.elements)
        if (e.name == "circle") points.push_back(e);
    const std::vector<cli::AllanOctave>& octaves = picture.summary.allanOctaves;
    ASSERT_EQ(points.size(), octaves.size());
    ASSERT_GE(points.size(), 2u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(octaves[i].factor);
        // tau = m x the readings' spacing of a quarter second.
        EXPECT_NEAR(points[i].Number("cx"),
                    axes.x.Pixel(0.25 * static_cast<double>(octaves[i].factor)), 0.15);
        EXPECT_NEAR(points[i].Number("cy"), axes.y.Pixel(octaves[i].deviation), 0.15);
        EXPECT_TRUE(Within(points[i].Number("cx"), a.x, a.x + a.width));
        EXPECT_TRUE(Within(points[i].Number("cy"), a.y, a.y + a.height));
    }
    // Each point's bar spans its interval, on the same axis.
    const std::vector<Stroke> bars = StrokesOf(picture.elements, cli::DataColour(cli::kAllanPanel));
    ASSERT_EQ(bars.size(), octaves.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(octaves[i].factor);
        const cli::DeviationInterval interval =
            cli::IntervalOf(octaves[i].deviation, octaves[i].edf);
        ASSERT_LT(interval.low, octaves[i].deviation);
        EXPECT_NEAR(bars[i].x, points[i].Number("cx"), 0.15);
        EXPECT_NEAR(bars[i].y1, axes.y.Pixel(interval.low), 0.15);
        EXPECT_NEAR(bars[i].y2, axes.y.Pixel(interval.high), 0.15);
    }
    // The right axis's labels are the same deviations over the mean
    // frequency: each stands (3 pixels below its tick) where the left
    // axis has its value in hertz.
    std::size_t fractions = 0;
    for (const Element& e : picture.elements) {
        if (e.name != "text" || std::fabs(e.Number("x") - (a.x + a.width + 5)) > 0.06) continue;
        ++fractions;
        EXPECT_NEAR(e.Number("y") - 3,
                    axes.y.Pixel(std::stod(e.text) * picture.summary.frequencyHz.mean), 0.15)
            << e.text;
    }
    EXPECT_GE(fractions, 2u);
    // The run rises, so its deviation grows with tau: up and to the right.
    EXPECT_GT(octaves[1].deviation, octaves[0].deviation);
    EXPECT_GT(points[1].Number("cx"), points[0].Number("cx"));
    EXPECT_LT(points[1].Number("cy"), points[0].Number("cy"));
}

// Each title on a line of its own: the picture's above the first panel's,
// and each panel's between the labels of the one before and its frame.
TEST(CliPlotGeometry, TheTitlesStandApartAboveTheirPanels) {
    std::vector<Known> noDuty = kKnownRun;
    for (Known& k : noDuty) k.duty = std::nan("");
    const struct {
        const char* what;
        KnownPicture picture;
    } pictures[] = {
        {"plain", Draw(kKnownRun)},
        {"with the offset's and the verdict's notes",
         Draw(kKnownRun, cli::NominalCheck{1000.0, std::nullopt, 2000.0})},
        {"without the duty's panel", Draw(noDuty)},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.what);
        const KnownPicture& picture = p.picture;
        std::vector<double> titles;  // baselines, the picture's first
        for (const Element& e : picture.elements)
            if (e.name == "text" && e.Attribute("font-weight") == "bold")
                titles.push_back(e.Number("y"));
        std::vector<cli::PlotPanel> panels;
        for (int i = 0; i < cli::kPanelCount; ++i)
            if (picture.Area(static_cast<cli::PlotPanel>(i)).height > 0)
                panels.push_back(static_cast<cli::PlotPanel>(i));
        ASSERT_EQ(titles.size(), 1u + panels.size());
        EXPECT_GE(titles[0], 15);  // its 15-pixel letters inside the picture
        double below = titles[0];
        for (const double note : picture.layout.noteBaselines) {
            EXPECT_GE(note - below, 14);  // a 12-pixel line below the one above
            below = note;
        }
        for (std::size_t i = 0; i < panels.size(); ++i) {
            SCOPED_TRACE(panels[i]);
            const cli::PlotArea& a = picture.Area(panels[i]);
            const double title = titles[1 + i];
            EXPECT_GE(title - below, 15);  // a 12-pixel line and more below what is above
            EXPECT_LE(title, a.y - 3);     // its descenders clear of the frame
            below = a.y + a.height + 38;   // the axis's name
        }
    }
}

// Readings that never vary, and a spacing too uneven for an Allan
// deviation: every coordinate a number inside the picture, the frequency
// in the middle of its frame, and no Allan point where the summary says
// there is none.
TEST(CliPlotGeometry, AStillRunAndAnUnevenOneDrawNothingOutside) {
    const struct {
        const char* what;
        std::vector<double> starts;
        const char* allanSays;
    } runs[] = {
        {"still", {0, 0.5, 1.0, 1.5}, "no deviation to draw"},
        {"uneven", {0, 0.1, 0.2, 0.9, 1.0}, "not given: the readings' spacing is too uneven"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        cli::RunPlot plot(0.0);
        cli::RunStats stats;
        const bool still = std::string(run.what) == "still";
        for (std::size_t i = 0; i < run.starts.size(); ++i) {
            measure::Reading r;
            r.shownHz = still ? 4000000.0 : 4000000.0 + static_cast<double>(i % 2) * 100;
            r.dutyPercent = 50.0;
            plot.Add(r, run.starts[i]);
            stats.Add(r, run.starts[i]);
        }
        const cli::RunSummary summary = stats.Summary();
        const std::string svg = plot.Svg(summary);
        const cli::PlotLayout layout = plot.Layout(summary, std::nullopt);
        EXPECT_EQ(svg.find("nan"), std::string::npos);
        EXPECT_EQ(svg.find("inf"), std::string::npos);
        const std::vector<Element> elements = ElementsOf(svg);
        for (const Element& e : elements)
            for (const char* c : {"x", "x1", "x2", "cx", "y", "y1", "y2", "cy"}) {
                const double v = e.Number(c);
                if (std::isnan(v)) continue;
                const bool across = c[0] == 'x' || (c[0] == 'c' && c[1] == 'x');
                EXPECT_TRUE(Within(v, 0, across ? layout.width : layout.height)) << e.name << c;
            }
        const std::vector<Point> means = PointsOf(elements, cli::DataColour(cli::kFrequencyPanel));
        EXPECT_EQ(means.size(), run.starts.size());
        for (const Point& p : means) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            if (still) {
                const cli::PlotArea& f = layout.areas[cli::kFrequencyPanel];
                EXPECT_NEAR(p.y, f.y + f.height / 2, 0.15);
            }
        }
        const bool anyPoint = std::any_of(elements.begin(), elements.end(),
                                          [](const Element& e) { return e.name == "circle"; });
        EXPECT_FALSE(anyPoint);
        EXPECT_NE(svg.find(run.allanSays), std::string::npos);
        EXPECT_EQ(cli::SummaryText(summary).find("Allan deviation: not given") != std::string::npos,
                  !still);
    }
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file holds the picture alone however often it is written, and a
// write that fails, on opening, writing or closing, says so.
TEST(CliPlotFile, WrittenWholeOnceAndItsFailuresSaid) {
    cli::RunPlot plot(0.0);
    cli::RunStats stats;
    for (int i = 0; i < 10; ++i) {
        measure::Reading r;
        r.shownHz = 1000.0 + i % 3;
        r.dutyPercent = 50.0;
        plot.Add(r, 0.1 * i);
        stats.Add(r, 0.1 * i);
    }
    const std::string path = "cli_plot_file.svg";
    for (int time = 0; time < 2; ++time) {
        const text::Outcome<> written = cli::WritePlot(path, plot, stats.Summary(), std::nullopt);
        ASSERT_TRUE(written) << written.Why();
    }
    EXPECT_EQ(ReadWhole(path), plot.Svg(stats.Summary()));
    std::remove(path.c_str());

    const struct {
        std::string path;
        const char* cause;
    } failing[] = {
        {"no such folder/plot.svg", "No such file or directory"},
#if !defined(_WIN32)
        {"/dev/full", "No space left on device"},
#endif
    };
    for (const auto& bad : failing) {
        SCOPED_TRACE(bad.path);
        const text::Outcome<> written =
            cli::WritePlot(bad.path, plot, stats.Summary(), std::nullopt);
        EXPECT_FALSE(written);
        EXPECT_EQ(written.Why(), "cannot write the plot \"" + bad.path + "\": " + bad.cause);
    }

#if !defined(_WIN32)
    // A limit on the file's size of one block, which the picture (some
    // 6 kB) outgrows: the writes within the buffer succeed and the close,
    // which writes the rest, is what fails.
    ASSERT_GT(plot.Svg(stats.Summary()).size(), 4096u);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit unlimited = limit;
    limit.rlim_cur = 4096;
    void (*const before)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const text::Outcome<> written = cli::WritePlot(path, plot, stats.Summary(), std::nullopt);
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, before);
    std::remove(path.c_str());
    EXPECT_FALSE(written);
    EXPECT_EQ(written.Why(), "cannot write the plot \"" + path + "\": File too large");
#endif
}

}  // namespace
