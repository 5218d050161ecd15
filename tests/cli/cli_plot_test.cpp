/*
 * The run's picture without a browser: the ticks of its linear and
 * logarithmic axes, the layout's panels, and the bounded record of a long
 * run, which must keep every reading's extremes and count every reading
 * in its histogram while the columns and bins stay as many as they were,
 * and give a file a browser draws at once. Then where things are drawn, as
 * the numbers the SVG gives for a small run worked out by hand: each
 * reading against the axes' own ticks, larger values higher up, every mark
 * inside its frame, the titles apart, and the file written whole, once.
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
// and the board clock's combined, each share said.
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

// One element of the picture: its name, attributes and text.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    double Number(const std::string& attribute) const {
        const auto at = attributes.find(attribute);
        return at == attributes.end() ? std::nan("") : std::stod(at->second);
    }
    std::string Attribute(const std::string& attribute) const {
        const auto at = attributes.find(attribute);
        return at == attributes.end() ? std::string() : at->second;
    }
};

// The picture's elements, one a line as the writer puts them.
std::vector<Element> ElementsOf(const std::string& svg) {
    std::vector<Element> elements;
    const std::regex element(R"re(^<(\w+)((?:\s+[\w-]+="[^"]*")*)\s*/?>(?:([^<]*)</\w+>)?$)re");
    const std::regex attribute(R"re(([\w-]+)="([^"]*)")re");
    std::istringstream lines(svg);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, element)) continue;
        Element e;
        e.name = m[1];
        e.text = m[3];
        const std::string attributes = m[2];
        for (std::sregex_iterator a(attributes.begin(), attributes.end(), attribute), end; a != end;
             ++a)
            e.attributes[(*a)[1]] = (*a)[2];
        elements.push_back(e);
    }
    return elements;
}

// A path's strokes "Mx y1Vy2", one for each column drawn.
struct Stroke {
    double x, y1, y2;
};
std::vector<Stroke> StrokesOf(const std::vector<Element>& elements, const char* colour) {
    std::vector<Stroke> strokes;
    const std::regex stroke(R"re(M([-\d.]+) ([-\d.]+)V([-\d.]+))re");
    for (const Element& e : elements) {
        if (e.name != "path" || e.Attribute("stroke") != colour) continue;
        const std::string d = e.Attribute("d");
        for (std::sregex_iterator m(d.begin(), d.end(), stroke), end; m != end; ++m)
            strokes.push_back({std::stod((*m)[1]), std::stod((*m)[2]), std::stod((*m)[3])});
    }
    return strokes;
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

// Seven readings a quarter of a second apart, with their duties.
struct Known {
    double hz, duty;
};
const std::vector<Known> kKnownRun = {{1000.05, 20}, {1001.05, 25}, {1001.05, 25}, {1002.05, 30},
                                      {1003.05, 40}, {1003.05, 40}, {1003.05, 40}};

struct KnownPicture {
    cli::RunSummary summary;
    std::vector<Element> elements;
};

KnownPicture Draw(const std::vector<Known>& run) {
    cli::RunPlot plot(0.0, std::nullopt);
    cli::RunStats stats;
    double t = 0;
    for (const Known& k : run) {
        measure::Reading r;
        r.shownHz = k.hz;
        r.dutyPercent = k.duty;
        plot.Add(r, t);
        stats.Add(r, t);
        t += 0.25;
    }
    KnownPicture picture;
    picture.summary = stats.Summary();
    picture.elements = ElementsOf(plot.Svg(picture.summary));
    return picture;
}

const cli::PlotArea& Area(cli::PlotPanel panel) {
    static const cli::PlotLayout layout = cli::LayoutOfPlot();
    return layout.areas[panel];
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
        const cli::PlotArea& a = Area(p.panel);
        const PanelAxes axes = AxesOf(picture.elements, a, false);
        ASSERT_TRUE(axes.Scaled());
        const Axis& time = axes.x;
        const Axis& value = axes.y;
        // Time runs left to right from the frame's edge, values upwards.
        EXPECT_NEAR(time.Pixel(0), a.x, 0.1);
        EXPECT_NEAR(time.Pixel(0.25 * static_cast<double>(n - 1)), a.x + a.width, 0.1);
        EXPECT_LT(value.lastPixel, value.firstPixel);
        EXPECT_GT(value.lastValue, value.firstValue);
        // A stroke for each column with readings (two fall in one), each
        // at its readings' time and between their extremes, with no more
        // than a column's width and a stroke's 2 pixels of slack.
        const std::vector<Stroke> strokes = StrokesOf(picture.elements, cli::DataColour(p.panel));
        ASSERT_EQ(strokes.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            const Stroke& s = strokes[i];
            const double y = value.Pixel(kKnownRun[i].*p.value);
            EXPECT_NEAR(s.x, time.Pixel(0.25 * static_cast<double>(i)), 1.0);
            EXPECT_TRUE(Within(s.x, a.x, a.x + a.width)) << s.x;
            EXPECT_NEAR(std::max(s.y1, s.y2), y + 1, 0.15);
            EXPECT_NEAR(std::min(s.y1, s.y2), y - 1, 0.15);
        }
    }
    // The frequencies fill the frame but for a twentieth of their span at
    // each end; the duty's axis is 0 % at the frame's foot to 100 % at its
    // top.
    const cli::PlotArea& f = Area(cli::kFrequencyPanel);
    const Axis hz = YAxisOf(picture.elements, f, false);
    EXPECT_NEAR(hz.Pixel(1003.05), f.y + f.height * 0.05 / 1.1, 0.1);
    EXPECT_NEAR(hz.Pixel(1000.05), f.y + f.height * 1.05 / 1.1, 0.1);
    const cli::PlotArea& d = Area(cli::kDutyPanel);
    const Axis duty = YAxisOf(picture.elements, d, false);
    EXPECT_NEAR(duty.Pixel(0), d.y + d.height, 0.1);
    EXPECT_NEAR(duty.Pixel(100), d.y, 0.1);
    EXPECT_EQ(duty.lastValue, 100);
}

TEST(CliPlotGeometry, TheHistogramsBarsHoldTheirReadingsInsideTheFrame) {
    const KnownPicture picture = Draw(kKnownRun);
    const cli::PlotArea& a = Area(cli::kHistogramPanel);
    const PanelAxes axes = AxesOf(picture.elements, a, false);
    ASSERT_TRUE(axes.Scaled());
    EXPECT_LT(axes.y.lastPixel, axes.y.firstPixel);
    EXPECT_NEAR(axes.y.Pixel(0), a.y + a.height, 0.1);
    std::vector<Element> bars;
    for (const Element& e : picture.elements)
        if (e.name == "rect" && e.Attribute("fill") == cli::DataColour(cli::kHistogramPanel))
            bars.push_back(e);
    // The four values, each with its own bar as tall as its count and as
    // wide as a bin: 1/16 Hz, the finest power of two whose 64 bins, from
    // a multiple of it (1000 Hz), hold the run. The first bar starts at the
    // frame's left, the last ends at its right (less the pixel between
    // bars).
    const double bin = 0.0625;
    const struct {
        double hz;
        int readings;
    } values[] = {{1000.05, 1}, {1001.05, 2}, {1002.05, 1}, {1003.05, 3}};
    ASSERT_EQ(bars.size(), std::size(values));
    for (std::size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(values[i].hz);
        const double left = bars[i].Number("x"), width = bars[i].Number("width");
        const double top = bars[i].Number("y"), height = bars[i].Number("height");
        const double x = axes.x.Pixel(values[i].hz);
        EXPECT_GE(x, left - 0.1);
        EXPECT_LT(x, left + width + 1);
        EXPECT_TRUE(Within(left, a.x, a.x + a.width));
        EXPECT_TRUE(Within(left + width, a.x, a.x + a.width));
        EXPECT_NEAR(top, axes.y.Pixel(values[i].readings), 0.15);
        EXPECT_NEAR(top + height, a.y + a.height, 0.1);
        EXPECT_NEAR(width + 1, axes.x.Pixel(values[i].hz + bin) - x, 0.15);
    }
    EXPECT_NEAR(bars.front().Number("x"), a.x, 0.1);
    EXPECT_NEAR(bars.back().Number("x") + bars.back().Number("width") + 1, a.x + a.width, 0.15);

    // The bins start centred on the first reading, so a run that stays
    // within 32 of the finest bins either side of it keeps them: 1/1024 Hz.
    const KnownPicture narrow = Draw({{1000.05, 50}, {1000.03, 50}, {1000.06, 50}});
    const Axis fine = XAxisOf(narrow.elements, a, false);
    ASSERT_GE(fine.ticks, 2u);
    std::size_t narrowBars = 0;
    for (const Element& e : narrow.elements) {
        if (e.name != "rect" || e.Attribute("fill") != cli::DataColour(cli::kHistogramPanel))
            continue;
        ++narrowBars;
        const double left = e.Number("x");
        EXPECT_NEAR(e.Number("width") + 1, fine.Pixel(1000 + 1.0 / 1024) - fine.Pixel(1000), 0.15)
            << left;
    }
    EXPECT_EQ(narrowBars, 3u);
}

TEST(CliPlotGeometry, TheAllanPointsStandAtTauInSecondsAndTheirDeviation) {
    const KnownPicture picture = Draw(kKnownRun);
    const cli::PlotArea& a = Area(cli::kAllanPanel);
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
    const KnownPicture picture = Draw(kKnownRun);
    std::vector<double> titles;  // baselines, the picture's first
    for (const Element& e : picture.elements)
        if (e.name == "text" && e.Attribute("font-weight") == "bold")
            titles.push_back(e.Number("y"));
    ASSERT_EQ(titles.size(), 1u + cli::kPanelCount);
    EXPECT_GE(titles[0], 15);  // its 15-pixel letters inside the picture
    double below = titles[0];
    for (int i = 0; i < cli::kPanelCount; ++i) {
        SCOPED_TRACE(i);
        const cli::PlotArea& a = Area(static_cast<cli::PlotPanel>(i));
        const double title = titles[1 + static_cast<std::size_t>(i)];
        EXPECT_GE(title - below, 15);  // a 12-pixel line and more below what is above
        EXPECT_LE(title, a.y - 3);     // its descenders clear of the frame
        below = a.y + a.height + 38;   // the axis's name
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
    const cli::PlotLayout layout = cli::LayoutOfPlot();
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        cli::RunPlot plot(0.0, std::nullopt);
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
        for (const Stroke& s : StrokesOf(elements, cli::DataColour(cli::kFrequencyPanel))) {
            EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y1) && std::isfinite(s.y2));
            if (still) {
                const cli::PlotArea& f = layout.areas[cli::kFrequencyPanel];
                EXPECT_NEAR((s.y1 + s.y2) / 2, f.y + f.height / 2, 0.15);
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
    cli::RunPlot plot(0.0, std::nullopt);
    cli::RunStats stats;
    const std::string path = "cli_plot_file.svg";
    std::string error;
    ASSERT_TRUE(cli::WritePlot(path, plot, stats.Summary(), &error)) << error;
    ASSERT_TRUE(cli::WritePlot(path, plot, stats.Summary(), &error)) << error;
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
        error.clear();
        EXPECT_FALSE(cli::WritePlot(bad.path, plot, stats.Summary(), &error));
        EXPECT_EQ(error, "cannot write the plot \"" + bad.path + "\": " + bad.cause);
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
    error.clear();
    const bool written = cli::WritePlot(path, plot, stats.Summary(), &error);
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, before);
    std::remove(path.c_str());
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "cannot write the plot \"" + path + "\": File too large");
#endif
}

}  // namespace
