/*
 * The run's picture: its bounded record of the readings, and the SVG made
 * from it. Every number written into the file is one of ours, so the text
 * needs no escaping beyond what the titles hold.
 */
#include "cli/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cli/confidence.h"
#include "cli/crystal.h"
#include "measure/ranging.h"
#include "platform/named_file.h"
#include "text/message_quote.h"

namespace cli {
namespace {

constexpr double kWidth = 960;
constexpr double kLeft = 110;  // room for a frequency's ten digits
constexpr double kRight = 30;
constexpr double kTop = 34;  // the picture's title
constexpr double kNoteLine = 16;
constexpr double kTitle = 26;  // a panel's title above its area
constexpr double kAreaHeight = 170;
constexpr double kBelow = 46;  // the tick labels and the axis's name
constexpr double kPanelHeight = kTitle + kAreaHeight + kBelow;
constexpr double kFirstColumnSeconds = 0.001;
constexpr int kMostTicks = 8;
// A note's characters, which at 12 pixels fit the areas' width.
constexpr std::size_t kNoteCharacters = 125;
// Frequencies beyond this are no reading of this board; they would only
// blur the axes (and a frequency is never negative).
constexpr double kHighestDrawnHz = 1e10;
// Grid positions whose bins an int64 holds with room to merge.
constexpr double kFarthestPosition = 1e15;
constexpr const char* kPaleColour = "#a8c0e8";      // the frequency's extremes
constexpr const char* kBandColour = "#9ab8ea";      // the mean's standard uncertainty
constexpr const char* kHadamardColour = "#108a8a";  // beside the Allan panel's own

std::int64_t FloorThird(std::int64_t k) { return k >= 0 ? k / 3 : -((-k + 2) / 3); }

bool Drawable(double hz) { return std::isfinite(hz) && hz >= 0 && hz <= kHighestDrawnHz; }

// Minimum and maximum kept as values come.
void Widen(double* lo, double* hi, bool* any, double low, double high) {
    *lo = *any ? std::min(*lo, low) : low;
    *hi = *any ? std::max(*hi, high) : high;
    *any = true;
}

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Px(double value) { return Format("%.1f", value); }

std::string Label(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A linear map from [lo, hi] onto [from, to].
struct Scale {
    double lo, hi, from, to;
    double operator()(double v) const {
        return hi == lo ? (from + to) / 2 : from + (v - lo) * (to - from) / (hi - lo);
    }
};

// Widens a range that is one value, and leaves a margin on both sides.
void Pad(double* lo, double* hi, double least) {
    if (*hi - *lo < least) {
        const double middle = (*lo + *hi) / 2;
        *lo = middle - least / 2;
        *hi = middle + least / 2;
    }
    const double margin = (*hi - *lo) * 0.05;
    *lo -= margin;
    *hi += margin;
}

class SvgWriter {
public:
    std::string text;

    void Line(double x1, double y1, double x2, double y2, const char* colour,
              const char* extra = "") {
        text += "<line x1=\"" + Px(x1) + "\" y1=\"" + Px(y1) + "\" x2=\"" + Px(x2) + "\" y2=\"" +
                Px(y2) + "\" stroke=\"" + colour + "\"" + extra + "/>\n";
    }
    void Text(double x, double y, const std::string& s, const char* anchor = "start",
              const char* extra = "") {
        text += "<text x=\"" + Px(x) + "\" y=\"" + Px(y) + "\" text-anchor=\"" + anchor + "\"" +
                extra + ">" + s + "</text>\n";
    }
    void Frame(const PlotArea& a) {
        text += "<rect x=\"" + Px(a.x) + "\" y=\"" + Px(a.y) + "\" width=\"" + Px(a.width) +
                "\" height=\"" + Px(a.height) + "\" fill=\"none\" stroke=\"#000000\"/>\n";
    }
};

void XTicks(SvgWriter* svg, const PlotArea& a, const Scale& x, const Ticks& ticks,
            const std::string& name) {
    for (const double v : ticks.values) {
        const double px = x(v);
        svg->Line(px, a.y + a.height, px, a.y + a.height + 5, "#000000");
        svg->Line(px, a.y, px, a.y + a.height, "#e0e0e0");
        svg->Text(px, a.y + a.height + 18, Label(v, ticks.decimals), "middle");
    }
    svg->Text(a.x + a.width / 2, a.y + a.height + 38, name, "middle");
}

void YTicks(SvgWriter* svg, const PlotArea& a, const Scale& y, const Ticks& ticks) {
    for (const double v : ticks.values) {
        const double py = y(v);
        svg->Line(a.x - 5, py, a.x, py, "#000000");
        svg->Line(a.x, py, a.x + a.width, py, "#e0e0e0");
        svg->Text(a.x - 8, py + 4, Label(v, ticks.decimals), "end");
    }
}

void Title(SvgWriter* svg, const PlotArea& a, const std::string& title) {
    svg->Text(a.x, a.y - 9, title, "start", " font-weight=\"bold\"");
}

void Empty(SvgWriter* svg, const PlotArea& a, const std::string& why) {
    svg->Frame(a);
    svg->Text(a.x + a.width / 2, a.y + a.height / 2, why, "middle", " fill=\"#606060\"");
}

// The time axis and the value axis of a panel over time.
struct TimeAxes {
    Scale x, y;
};

TimeAxes DrawTimeAxes(SvgWriter* svg, const PlotArea& a, double lastSeconds, double lo, double hi) {
    const TimeAxes axes{{0, lastSeconds > 0 ? lastSeconds : 1, a.x, a.x + a.width},
                        {lo, hi, a.y + a.height, a.y}};
    XTicks(svg, a, axes.x, LinearTicks(0, axes.x.hi, kMostTicks),
           "time since the first reading (s)");
    YTicks(svg, a, axes.y, ValueTicks(lo, hi));
    return axes;
}

// The pixel of column i's middle, inside the frame.
double ColumnX(const TimeAxes& axes, const PlotArea& a, std::size_t i, double columnSeconds) {
    return std::min(axes.x((static_cast<double>(i) + 0.5) * columnSeconds), a.x + a.width);
}

// A stroke for each column from its low to its high value, at least
// `least` pixels long, inside the frame however far the values lie beyond
// the axis.
template <typename Pick>
void ColumnStrokes(SvgWriter* svg, const PlotArea& a, const TimeAxes& axes,
                   const std::vector<TimeColumn>& columns, double columnSeconds, const char* colour,
                   double least, Pick pick) {
    std::string path;
    const double top = a.y, foot = a.y + a.height;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        double low = 0, high = 0;
        if (!pick(columns[i], &low, &high)) continue;
        double y1 = axes.y(low), y2 = axes.y(high);
        if (y1 - y2 < least) {  // a column of one value still shows
            const double middle = (y1 + y2) / 2;
            y1 = middle + least / 2;
            y2 = middle - least / 2;
        }
        path += "M" + Px(ColumnX(axes, a, i, columnSeconds)) + " " + Px(std::clamp(y1, top, foot)) +
                "V" + Px(std::clamp(y2, top, foot));
    }
    if (!path.empty())
        svg->text += "<path d=\"" + path + "\" stroke=\"" + colour +
                     "\" stroke-width=\"2\" fill=\"none\"/>\n";
}

// The columns' means as a line, broken where a column has none, over the
// band of their standard uncertainties.
void MeanLine(SvgWriter* svg, const PlotArea& a, const TimeAxes& axes, const RunPlot& plot) {
    std::string line, band;
    std::vector<std::pair<double, double>> lower;  // the band's way back
    const auto closeBand = [&] {
        if (lower.empty()) return;
        for (auto p = lower.rbegin(); p != lower.rend(); ++p)
            band += "L" + Px(p->first) + " " + Px(p->second);
        band += "Z";
        lower.clear();
    };
    bool joined = false;
    const double top = a.y, foot = a.y + a.height;
    for (std::size_t i = 0; i < plot.Columns().size(); ++i) {
        const std::optional<ColumnMean> mean = MeanOfColumn(plot.Columns()[i]);
        if (!mean) {
            if (plot.Columns()[i].outOfRange == 0) continue;  // an empty column bridges nothing
            joined = false;
            closeBand();
            continue;
        }
        const double x = ColumnX(axes, a, i, plot.ColumnSeconds());
        line += (joined ? "L" : "M") + Px(x) + " " + Px(std::clamp(axes.y(mean->hz), top, foot));
        const double up = std::clamp(axes.y(mean->hz + mean->uncertaintyHz), top, foot);
        const double down = std::clamp(axes.y(mean->hz - mean->uncertaintyHz), top, foot);
        band += (lower.empty() ? "M" : "L") + Px(x) + " " + Px(up);
        lower.emplace_back(x, down);
        joined = true;
    }
    closeBand();
    if (!band.empty())
        svg->text += "<path d=\"" + band + "\" fill=\"" + kBandColour + "\" stroke=\"none\"/>\n";
    if (!line.empty())
        svg->text += "<path d=\"" + line + "\" stroke=\"" + DataColour(kFrequencyPanel) +
                     "\" stroke-width=\"1.5\" fill=\"none\"/>\n";
}

// The frequency over time: each column's mean and its band over its
// extremes, the out-of-range readings at their values, and the nominal.
void FrequencyPanel(SvgWriter* svg, const PlotArea& a, const RunPlot& plot,
                    const RunSummary& summary, const std::optional<NominalCheck>& check) {
    std::string title = "shown frequency (Hz)";
    if (plot.TimebasePpm() != 0.0)
        title +=
            ", corrected for a board clock " + Format("%+.4g", plot.TimebasePpm()) + " ppm off";
    title += ": column means, +-u shaded, extremes pale";
    if (summary.outOfRange > 0) title += "; red: out of range, at its value";
    Title(svg, a, title);
    // The axis is the means' and their bands', so that a drift the spread
    // of the readings would hide shows; the extremes beyond it reach the
    // frame's edge. What is marked on its own, the out-of-range readings
    // and the nominal, stands at its value.
    bool any = false, anyValue = false;
    double lo = 0, hi = 0;
    for (const TimeColumn& c : plot.Columns()) {
        if (const std::optional<ColumnMean> m = MeanOfColumn(c)) {
            Widen(&lo, &hi, &anyValue, m->hz - m->uncertaintyHz, m->hz + m->uncertaintyHz);
            any = true;
        }
        if (c.outOfRangeShown > 0)
            Widen(&lo, &hi, &anyValue, c.lowOutOfRangeHz, c.highOutOfRangeHz);
    }
    if (check) Widen(&lo, &hi, &anyValue, check->nominalHz, check->nominalHz);
    if (!anyValue) hi = 1;
    Pad(&lo, &hi, std::fabs(hi) * 1e-9 + 1e-6);  // a steady signal still has a span
    const TimeAxes axes = DrawTimeAxes(svg, a, plot.LastSeconds(), lo, hi);
    ColumnStrokes(svg, a, axes, plot.Columns(), plot.ColumnSeconds(), kPaleColour, 2,
                  [](const TimeColumn& c, double* low, double* high) {
                      *low = c.lowHz;
                      *high = c.highHz;
                      return c.inRange > 0;
                  });
    MeanLine(svg, a, axes, plot);
    // Over the means, and longer than a mean's stroke is wide, so that a
    // reading out of range at the means' value still shows.
    ColumnStrokes(svg, a, axes, plot.Columns(), plot.ColumnSeconds(), kOutOfRangeColour, 8,
                  [](const TimeColumn& c, double* low, double* high) {
                      *low = c.lowOutOfRangeHz;
                      *high = c.highOutOfRangeHz;
                      return c.outOfRangeShown > 0;
                  });
    if (check) {
        const double y = axes.y(check->nominalHz);
        svg->Line(a.x, y, a.x + a.width, y, "#000000", " stroke-dasharray=\"6 4\"");
        // On the line of the axis's name, right of it: clear of the data.
        svg->Text(a.x + a.width, a.y + a.height + 38,
                  "dashed: nominal " + Format("%.10g", check->nominalHz) + " Hz", "end");
    }
    svg->Frame(a);
    if (!any) svg->Text(a.x + a.width / 2, a.y + a.height / 2, "no reading in range", "middle");
}

// The duty over time, as its extremes per column; drawn only when a
// reading had one.
void DutyPanel(SvgWriter* svg, const PlotArea& a, const RunPlot& plot) {
    Title(svg, a, "duty (%)");
    double lo = 0, hi = 100;
    for (const TimeColumn& c : plot.Columns()) {
        if (c.withDuty == 0) continue;
        lo = std::min(lo, c.lowDuty);
        hi = std::max(hi, c.highDuty);
    }
    const TimeAxes axes = DrawTimeAxes(svg, a, plot.LastSeconds(), lo, hi);
    ColumnStrokes(svg, a, axes, plot.Columns(), plot.ColumnSeconds(), DataColour(kDutyPanel), 2,
                  [](const TimeColumn& c, double* low, double* high) {
                      *low = c.lowDuty;
                      *high = c.highDuty;
                      return c.withDuty > 0;
                  });
    svg->Frame(a);
}

// The histogram of the frequency: a bar for each bin with readings, from
// its lower edge to its upper, with half a bin's margin at each end.
void HistogramPanel(SvgWriter* svg, const PlotArea& a, const RunPlot& plot) {
    std::size_t firstUsed = RunPlot::kBins, lastUsed = 0;
    std::uint64_t most = 0;
    for (std::size_t i = 0; i < RunPlot::kBins; ++i) {
        if (plot.Bins()[i] == 0) continue;
        firstUsed = std::min(firstUsed, i);
        lastUsed = i;
        most = std::max(most, plot.Bins()[i]);
    }
    // The edges of bin i in hertz, the lower first: on a period's grid the
    // higher position is the lower frequency.
    const auto edges = [&plot](std::size_t i) {
        const double k = static_cast<double>(plot.StepsPerBin());
        const double j = static_cast<double>(plot.FirstBin() + static_cast<std::int64_t>(i));
        const double one = plot.HzAtPosition((j - 0.5) * k),
                     other = plot.HzAtPosition((j + 0.5) * k);
        return std::make_pair(std::min(one, other), std::max(one, other));
    };
    std::string title = "histogram of the shown frequency";
    if (most > 0) {
        const std::string steps = std::to_string(plot.StepsPerBin());
        const auto middle = edges((firstUsed + lastUsed) / 2);
        const std::string width = Format("%.4g", middle.second - middle.first);
        if (plot.Grid()->ofPeriod)
            title += ": readings per bin of " + steps +
                     (plot.StepsPerBin() == 1 ? " tick" : " ticks") + " of the period (about " +
                     width + " Hz), centred on a value";
        else
            title += ": readings per bin of " + width + " Hz (" + steps + " x the count's " +
                     Format("%.4g", plot.HzAtPosition(1) - plot.HzAtPosition(0)) +
                     " Hz), centred on a value";
        if (plot.OffGrid() > 0)
            title +=
                "; " + std::to_string(plot.OffGrid()) + " of another step counted by their value";
    }
    Title(svg, a, title);
    if (most == 0) {
        Empty(svg, a, "no reading in range");
        return;
    }
    double lo = edges(firstUsed).first, hi = edges(firstUsed).second;
    for (std::size_t i = firstUsed; i <= lastUsed; ++i) {
        lo = std::min(lo, edges(i).first);
        hi = std::max(hi, edges(i).second);
    }
    const double margin = (hi - lo) / static_cast<double>(2 * (lastUsed - firstUsed + 1));
    const Scale x{lo - margin, hi + margin, a.x, a.x + a.width};
    const Scale y{0, static_cast<double>(most) * 1.05, a.y + a.height, a.y};
    XTicks(svg, a, x, LinearTicks(x.lo, x.hi, kMostTicks), "shown frequency (Hz)");
    YTicks(svg, a, y, LinearTicks(0, static_cast<double>(most) * 1.05, 5));
    for (std::size_t i = firstUsed; i <= lastUsed; ++i) {
        if (plot.Bins()[i] == 0) continue;
        const double left = x(edges(i).first);
        const double right = x(edges(i).second);
        const double top = y(static_cast<double>(plot.Bins()[i]));
        svg->text += "<rect x=\"" + Px(left) + "\" y=\"" + Px(top) + "\" width=\"" +
                     Px(std::max(1.0, right - left - 1)) + "\" height=\"" +
                     Px(a.y + a.height - top) + "\" fill=\"" + DataColour(kHistogramPanel) +
                     "\"/>\n";
    }
    svg->Frame(a);
}

// A fraction in the fewest characters, for the labels in the narrow
// margin right of the Allan panel: 2e-9, 0.05.
std::string Fraction(double v) {
    if (v >= 1.0e-3) return Format("%g", v);
    const int exponent = static_cast<int>(std::floor(std::log10(v) + 1e-9));
    return Format("%.0f", v / std::pow(10.0, exponent)) + "e" + std::to_string(exponent);
}

// The Allan deviation against tau, log-log, each point with its interval's
// bar (cli/confidence.h) and the Hadamard deviation beside it; the left
// axis in hertz, the right one the same deviation as a fraction of the
// mean frequency.
void AllanPanel(SvgWriter* svg, const PlotArea& a, const RunSummary& summary) {
    Title(svg, a,
          "overlapping Allan deviation (dots, " +
              Format("%.0f", 100 * (kIntervalHigh - kIntervalLow)) +
              " % intervals) and Hadamard (squares): Hz left, fraction of the mean right");
    const double tau0 = summary.spacingSeconds.mean;
    struct Point {
        double tau, deviation, low, high;
        std::optional<double> hadamard;
    };
    std::vector<Point> points;
    if (summary.spacingSteady && tau0 > 0)
        for (const AllanOctave& o : summary.allanOctaves)
            if (o.deviation > 0) {
                const DeviationInterval interval = IntervalOf(o.deviation, o.edf);
                const std::optional<double> hadamard =
                    o.hadamard && *o.hadamard > 0 ? o.hadamard : std::nullopt;
                points.push_back({tau0 * static_cast<double>(o.factor), o.deviation, interval.low,
                                  interval.high, hadamard});
            }
    if (points.empty()) {
        Empty(svg, a,
              !summary.spacingSteady ? "not given: the readings' spacing is too uneven or too short"
                                     : "no deviation to draw (no pair of readings that differ)");
        return;
    }
    double xlo = points.front().tau, xhi = points.back().tau;
    double ylo = points.front().low, yhi = points.front().high;
    for (const Point& p : points) {
        ylo = std::min({ylo, p.low, p.hadamard.value_or(ylo)});
        yhi = std::max({yhi, p.high, p.hadamard.value_or(yhi)});
    }
    xlo /= 1.5, xhi *= 1.5, ylo /= 1.5, yhi *= 1.5;
    const Scale x{std::log10(xlo), std::log10(xhi), a.x, a.x + a.width};
    const Scale y{std::log10(ylo), std::log10(yhi), a.y + a.height, a.y};
    for (const double v : LogTicks(xlo, xhi)) {
        const double px = x(std::log10(v));
        svg->Line(px, a.y + a.height, px, a.y + a.height + 5, "#000000");
        svg->Line(px, a.y, px, a.y + a.height, "#e0e0e0");
        svg->Text(px, a.y + a.height + 18, Format("%g", v), "middle");
    }
    svg->Text(a.x + a.width / 2, a.y + a.height + 38, "tau (s)", "middle");
    for (const double v : LogTicks(ylo, yhi)) {
        const double py = y(std::log10(v));
        svg->Line(a.x - 5, py, a.x, py, "#000000");
        svg->Line(a.x, py, a.x + a.width, py, "#e0e0e0");
        svg->Text(a.x - 8, py + 4, Format("%g", v), "end");
    }
    const double mean = std::fabs(summary.frequencyHz.mean);
    if (mean > 0)
        for (const double v : LogTicks(ylo / mean, yhi / mean)) {
            const double py = y(std::log10(v * mean));
            svg->Line(a.x + a.width, py, a.x + a.width + 4, py, "#000000");
            svg->Text(a.x + a.width + 5, py + 3, Fraction(v), "start", " font-size=\"9\"");
        }
    const char* colour = DataColour(kAllanPanel);
    std::string line, bars, hadamardLine;
    for (const Point& p : points) {
        const double px = x(std::log10(p.tau));
        line += (line.empty() ? "M" : "L") + Px(px) + " " + Px(y(std::log10(p.deviation)));
        // The bar, then its caps: in pixels to a tenth, as Px writes them.
        const double low = y(std::log10(p.low)), high = y(std::log10(p.high));
        char bar[200];
        std::snprintf(bar, sizeof bar, "M%.1f %.1fV%.1fM%.1f %.1fH%.1fM%.1f %.1fH%.1f", px, low,
                      high, px - 4, low, px + 4, px - 4, high, px + 4);
        bars += bar;
        if (p.hadamard)
            hadamardLine +=
                (hadamardLine.empty() ? "M" : "L") + Px(px) + " " + Px(y(std::log10(*p.hadamard)));
    }
    svg->text +=
        "<path d=\"" + line + "\" stroke=\"" + colour + "\" stroke-width=\"2\" fill=\"none\"/>\n";
    svg->text += "<path d=\"" + bars + "\" stroke=\"" + colour + "\" fill=\"none\"/>\n";
    if (!hadamardLine.empty())
        svg->text += "<path d=\"" + hadamardLine + "\" stroke=\"" + kHadamardColour +
                     "\" stroke-dasharray=\"5 3\" fill=\"none\"/>\n";
    for (const Point& p : points) {
        const double px = x(std::log10(p.tau));
        svg->text += "<circle cx=\"" + Px(px) + "\" cy=\"" + Px(y(std::log10(p.deviation))) +
                     "\" r=\"3.5\" fill=\"" + colour + "\"/>\n";
        if (p.hadamard)
            svg->text +=
                "<rect x=\"" + Px(px - 3) + "\" y=\"" + Px(y(std::log10(*p.hadamard)) - 3) +
                "\" width=\"6\" height=\"6\" fill=\"none\" stroke=\"" + kHadamardColour + "\"/>\n";
    }
    svg->Frame(a);
}

}  // namespace

Ticks LinearTicks(double lo, double hi, int most) {
    Ticks ticks;
    const double span = hi - lo;
    if (!(span > 0) || !std::isfinite(span) || most < 1) {
        if (std::isfinite(lo)) ticks.values.push_back(lo);
        return ticks;
    }
    const double magnitude = std::pow(10.0, std::floor(std::log10(span / most)));
    double step = magnitude;
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * magnitude;
        if (span / step <= most) break;
    }
    for (double k = std::ceil(lo / step); k * step <= hi + step * 1e-9; k += 1) {
        const double v = k * step;
        ticks.values.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
        if (ticks.values.size() > static_cast<std::size_t>(most) + 2) break;
    }
    ticks.decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 12);
    return ticks;
}

Ticks ValueTicks(double lo, double hi) {
    Ticks ticks;
    for (int most = 5; most <= 7; ++most) {
        ticks = LinearTicks(lo, hi, most);
        if (ticks.values.size() > 2) break;
    }
    return ticks;
}

std::vector<double> LogTicks(double lo, double hi) {
    std::vector<double> ticks;
    if (!(lo > 0) || !(hi >= lo) || !std::isfinite(hi)) return ticks;
    const bool fine = hi / lo < 100;
    for (int e = static_cast<int>(std::floor(std::log10(lo)));
         e <= static_cast<int>(std::ceil(std::log10(hi))); ++e) {
        for (const double m : {1.0, 2.0, 5.0}) {
            if (m != 1.0 && !fine) continue;
            const double v = m * std::pow(10.0, e);
            if (v >= lo * (1 - 1e-12) && v <= hi * (1 + 1e-12)) ticks.push_back(v);
        }
    }
    if (ticks.empty()) ticks = {lo, hi};
    return ticks;
}

PlotLayout LayoutOfPlot(std::size_t notes, bool withDuty) {
    PlotLayout layout;
    layout.width = kWidth;
    const double top = kTop + kNoteLine * static_cast<double>(notes);
    layout.height = top + kPanelHeight * static_cast<double>(kPanelCount);
    for (std::size_t i = 0; i < notes; ++i)
        layout.noteBaselines.push_back(22 + kNoteLine * static_cast<double>(i + 1));
    // A panel left out gives its room to the others, shared equally.
    const int panels = withDuty ? kPanelCount : kPanelCount - 1;
    const double height =
        (kPanelHeight * static_cast<double>(kPanelCount) - (kTitle + kBelow) * panels) / panels;
    double y = top;
    for (int i = 0; i < kPanelCount; ++i) {
        if (i == kDutyPanel && !withDuty) continue;
        layout.areas[static_cast<std::size_t>(i)] = {kLeft, y + kTitle, kWidth - kLeft - kRight,
                                                     height};
        y += kTitle + height + kBelow;
    }
    return layout;
}

const char* DataColour(PlotPanel panel) {
    switch (panel) {
        case kFrequencyPanel:
            return "#1f5fbf";
        case kDutyPanel:
            return "#1a8a3a";
        case kHistogramPanel:
            return "#8a4ab5";
        case kAllanPanel:
        case kPanelCount:
            break;
    }
    return "#c0601a";
}

std::optional<ColumnMean> MeanOfColumn(const TimeColumn& column) {
    if (column.inRange == 0) return std::nullopt;
    const std::optional<double> sd =
        column.inRange > 1
            ? std::optional<double>(
                  std::sqrt(column.squaredDeviations / static_cast<double>(column.inRange - 1)))
            : std::nullopt;
    return ColumnMean{column.meanHz,
                      UncertaintyOfMean(column.inRange, sd, column.resolutionHz).hz.value_or(0.0)};
}

RunPlot::RunPlot(double timebasePpm)
    : timebasePpm_(timebasePpm),
      columns_(kColumns),
      columnSeconds_(kFirstColumnSeconds),
      bins_(kBins, 0) {}

void RunPlot::MergeColumns() {
    for (std::size_t i = 0; i < kColumns / 2; ++i) {
        TimeColumn merged = columns_[2 * i];
        const TimeColumn& next = columns_[2 * i + 1];
        if (next.inRange > 0) {
            bool any = merged.inRange > 0;
            Widen(&merged.lowHz, &merged.highHz, &any, next.lowHz, next.highHz);
            // Welford's figures of two parts combined (Chan et al.).
            const double n = static_cast<double>(merged.inRange + next.inRange);
            const double apart = next.meanHz - merged.meanHz;
            merged.meanHz += apart * static_cast<double>(next.inRange) / n;
            merged.squaredDeviations +=
                next.squaredDeviations + apart * apart * static_cast<double>(merged.inRange) *
                                             static_cast<double>(next.inRange) / n;
            merged.resolutionHz = std::max(merged.resolutionHz, next.resolutionHz);
        }
        if (next.outOfRangeShown > 0) {
            bool any = merged.outOfRangeShown > 0;
            Widen(&merged.lowOutOfRangeHz, &merged.highOutOfRangeHz, &any, next.lowOutOfRangeHz,
                  next.highOutOfRangeHz);
        }
        if (next.withDuty > 0) {
            bool any = merged.withDuty > 0;
            Widen(&merged.lowDuty, &merged.highDuty, &any, next.lowDuty, next.highDuty);
        }
        merged.inRange += next.inRange;
        merged.outOfRange += next.outOfRange;
        merged.outOfRangeShown += next.outOfRangeShown;
        merged.withDuty += next.withDuty;
        columns_[i] = merged;
    }
    std::fill(columns_.begin() + kColumns / 2, columns_.end(), TimeColumn{});
    columnSeconds_ *= 2;
}

double RunPlot::GridPosition(double hz) const {
    if (!grid_) return 0.0;
    return grid_->ofPeriod ? 1.0 / (hz * gridUnit_) : hz / gridUnit_;
}

double RunPlot::HzAtPosition(double position) const {
    if (!grid_) return 0.0;
    return grid_->ofPeriod ? 1.0 / (position * gridUnit_) : position * gridUnit_;
}

// Three bins become one, centred on the middle one's value; the merged
// bins stand in the window's middle third, room to grow either way.
void RunPlot::MergeBins() {
    const std::int64_t middle = static_cast<std::int64_t>(kBins / 3);
    const std::int64_t first = FloorThird(firstBin_ + 1) - middle;
    std::vector<std::uint64_t> merged(kBins, 0);
    for (std::size_t i = 0; i < kBins; ++i)
        merged[static_cast<std::size_t>(FloorThird(firstBin_ + static_cast<std::int64_t>(i) + 1) -
                                        first)] += bins_[i];
    bins_.swap(merged);
    firstBin_ = first;
    stepsPerBin_ *= 3;
}

void RunPlot::Count(double hz) {
    const double position = GridPosition(hz);
    if (!std::isfinite(position) || std::fabs(position) > kFarthestPosition) return;
    const auto binOf = [&] {
        return static_cast<std::int64_t>(
            std::floor(position / static_cast<double>(stepsPerBin_) + 0.5));
    };
    const auto size = static_cast<std::int64_t>(kBins);
    if (!anyBin_) {
        firstBin_ = binOf() - size / 2;
        anyBin_ = true;
    }
    while (binOf() < firstBin_ || binOf() >= firstBin_ + size) {
        // The window slides, keeping its bins, where the used ones and the
        // new one fit in it; else the bins merge.
        std::int64_t low = binOf(), high = binOf();
        for (std::int64_t i = 0; i < size; ++i) {
            if (bins_[static_cast<std::size_t>(i)] == 0) continue;
            low = std::min(low, firstBin_ + i);
            high = std::max(high, firstBin_ + i);
        }
        if (high - low >= size) {
            MergeBins();
            continue;
        }
        const std::int64_t first = low - (size - 1 - (high - low)) / 2;
        std::vector<std::uint64_t> moved(kBins, 0);
        for (std::int64_t i = 0; i < size; ++i) {
            const std::int64_t to = firstBin_ + i - first;
            if (bins_[static_cast<std::size_t>(i)] > 0)
                moved[static_cast<std::size_t>(to)] = bins_[static_cast<std::size_t>(i)];
        }
        bins_.swap(moved);
        firstBin_ = first;
    }
    ++bins_[static_cast<std::size_t>(binOf() - firstBin_)];
}

void RunPlot::Add(const RunSample& reading) {
    const double elapsedSeconds = reading.elapsedSeconds;
    const double t =
        std::isfinite(elapsedSeconds) && elapsedSeconds >= 0 ? elapsedSeconds : lastSeconds_;
    lastSeconds_ = std::max(lastSeconds_, t);
    ++readings_;
    while (std::floor(t / columnSeconds_) >= static_cast<double>(kColumns)) MergeColumns();
    TimeColumn& column = columns_[static_cast<std::size_t>(std::floor(t / columnSeconds_))];
    const double hz = CorrectedForTimebase(reading.shownHz, timebasePpm_);
    if (reading.outOfRange) {
        ++column.outOfRange;
        if (Drawable(hz)) {
            bool any = column.outOfRangeShown > 0;
            Widen(&column.lowOutOfRangeHz, &column.highOutOfRangeHz, &any, hz, hz);
            ++column.outOfRangeShown;
        }
        return;
    }
    if (!Drawable(hz)) return;
    bool any = column.inRange > 0;
    Widen(&column.lowHz, &column.highHz, &any, hz, hz);
    ++column.inRange;
    const double apart = hz - column.meanHz;
    column.meanHz += apart / static_cast<double>(column.inRange);
    column.squaredDeviations += apart * (hz - column.meanHz);
    column.resolutionHz = std::max(column.resolutionHz, reading.stepHz);
    if (reading.dutyPercent && std::isfinite(*reading.dutyPercent)) {
        const double d = *reading.dutyPercent;
        any = column.withDuty > 0;
        Widen(&column.lowDuty, &column.highDuty, &any, d, d);
        ++column.withDuty;
        anyDuty_ = true;
    }
    const std::optional<ReadingGrid>& grid = reading.grid;
    if (!grid) {
        // A reading in range always lies on one; a sample made without it
        // is counted as off the bins' grid, never on a bin of its own.
        ++offGrid_;
        if (grid_) Count(hz);
        return;
    }
    if (!grid_) {
        grid_ = grid;
        const double factor = CorrectedForTimebase(1.0, timebasePpm_);
        gridUnit_ = grid_->ofPeriod ? measure::PeriodTickSeconds(grid_->code) / factor
                                    : measure::CountStepHz(grid_->code) * factor;
    } else if (!(*grid == *grid_)) {
        ++offGrid_;
    }
    Count(hz);
}

// Cuts a line of the summary where it has a space, each piece at most a
// note's width (a word longer than that alone on its piece).
std::vector<std::string> Wrapped(const std::string& line) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    while (line.size() - from > kNoteCharacters) {
        std::size_t cut = line.rfind(' ', from + kNoteCharacters);
        if (cut == std::string::npos || cut <= from) cut = line.find(' ', from + kNoteCharacters);
        if (cut == std::string::npos) break;
        pieces.push_back(line.substr(from, cut - from));
        from = cut + 1;
    }
    pieces.push_back(line.substr(from));
    return pieces;
}

std::vector<std::string> RunPlot::Notes(const RunSummary& summary,
                                        const std::optional<NominalCheck>& check) {
    std::vector<std::string> notes;
    if (!check) return notes;
    for (const std::string& piece : Wrapped(OffsetLine(summary, check->nominalHz)))
        notes.push_back(piece);
    if (const std::optional<std::string> limit = LimitLine(summary, *check))
        for (const std::string& piece : Wrapped(*limit)) notes.push_back(piece);
    return notes;
}

PlotLayout RunPlot::Layout(const RunSummary& summary,
                           const std::optional<NominalCheck>& check) const {
    return LayoutOfPlot(Notes(summary, check).size(), anyDuty_);
}

std::string RunPlot::Svg(const RunSummary& summary,
                         const std::optional<NominalCheck>& check) const {
    const PlotLayout layout = Layout(summary, check);
    SvgWriter svg;
    svg.text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        Px(layout.width) + "\" height=\"" + Px(layout.height) + "\" viewBox=\"0 0 " +
        Px(layout.width) + " " + Px(layout.height) +
        "\" font-family=\"sans-serif\" font-size=\"12\">\n" +
        "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg.Text(kLeft, 22,
             "ostrevan-cli: " + std::to_string(summary.readings) + " readings, " +
                 std::to_string(summary.outOfRange) + " out of range" +
                 (anyDuty_ ? "" : "; no duty: no period was measured"),
             "start", " font-size=\"15\" font-weight=\"bold\"");
    const std::vector<std::string> notes = Notes(summary, check);
    for (std::size_t i = 0; i < notes.size(); ++i)
        svg.Text(kLeft, layout.noteBaselines[i], notes[i]);

    FrequencyPanel(&svg, layout.areas[kFrequencyPanel], *this, summary, check);
    if (anyDuty_) DutyPanel(&svg, layout.areas[kDutyPanel], *this);
    HistogramPanel(&svg, layout.areas[kHistogramPanel], *this);
    AllanPanel(&svg, layout.areas[kAllanPanel], summary);
    return svg.text + "</svg>\n";
}

text::Outcome<> WritePlot(const std::string& path, const RunPlot& plot, const RunSummary& summary,
                          const std::optional<NominalCheck>& check) {
    text::Outcome<> written = platform::ReplaceWhole(path, plot.Svg(summary, check));
    if (!written)
        return text::Failure{"cannot write the plot " + text::QuoteForMessage(path) + ": " +
                             written.Why()};
    return written;
}

}  // namespace cli
