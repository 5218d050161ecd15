/*
 * The run's picture: its bounded record of the readings, and the SVG made
 * from it. Every number written into the file is one of ours, so the text
 * needs no escaping beyond what the titles hold.
 */
#include "cli/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cli/confidence.h"
#include "cli/crystal.h"
#include "platform/named_file.h"
#include "text/message_quote.h"

namespace cli {
namespace {

constexpr double kWidth = 960;
constexpr double kLeft = 110;  // room for a frequency's ten digits
constexpr double kRight = 30;
constexpr double kTop = 34;    // the picture's title
constexpr double kTitle = 26;  // a panel's title above its area
constexpr double kAreaHeight = 170;
constexpr double kBelow = 46;  // the tick labels and the axis's name
constexpr double kPanelHeight = kTitle + kAreaHeight + kBelow;
constexpr double kFirstColumnSeconds = 0.001;
constexpr double kFirstBinHz = 1.0 / 1024.0;
constexpr int kMostTicks = 8;
constexpr const char* kHadamardColour = "#108a8a";  // beside the Allan panel's own

std::int64_t FloorHalf(std::int64_t k) { return k >= 0 ? k / 2 : -((-k + 1) / 2); }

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

// A panel of extremes per column over time, for the frequency or the duty.
template <typename Pick>
void TimePanel(SvgWriter* svg, const PlotArea& a, const std::vector<TimeColumn>& columns,
               double columnSeconds, double lastSeconds, double lo, double hi, const char* colour,
               Pick pick) {
    const Scale x{0, lastSeconds > 0 ? lastSeconds : 1, a.x, a.x + a.width};
    const Scale y{lo, hi, a.y + a.height, a.y};
    XTicks(svg, a, x, LinearTicks(0, x.hi, kMostTicks), "time since the first reading (s)");
    YTicks(svg, a, y, LinearTicks(lo, hi, kMostTicks / 2 + 1));
    std::string path;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        double low = 0, high = 0;
        if (!pick(columns[i], &low, &high)) continue;
        const double px =
            std::min(x((static_cast<double>(i) + 0.5) * columnSeconds), a.x + a.width);
        double y1 = y(low), y2 = y(high);
        if (y1 - y2 < 2) {  // a column of one value still shows
            y1 += 1;
            y2 -= 1;
        }
        path += "M" + Px(px) + " " + Px(y1) + "V" + Px(y2);
    }
    if (!path.empty())
        svg->text += "<path d=\"" + path + "\" stroke=\"" + colour +
                     "\" stroke-width=\"2\" fill=\"none\"/>\n";
    svg->Frame(a);
}

// The frequency over time, with the out-of-range marks and the nominal.
void FrequencyPanel(SvgWriter* svg, const PlotArea& a, const RunPlot& plot,
                    const RunSummary& summary) {
    const std::optional<double>& nominal = plot.NominalHz();
    std::string title = "shown frequency (Hz)";
    if (plot.TimebasePpm() != 0.0)
        title +=
            ", corrected for a board clock " + Format("%+.4g", plot.TimebasePpm()) + " ppm off";
    if (summary.outOfRange > 0) title += "; red marks: out of range";
    // The offset's uncertainty as the summary gives it, the board clock's
    // share said beside the readings'.
    const std::optional<Offset> offset =
        nominal ? OffsetOf(summary, *nominal) : std::optional<Offset>();
    if (offset && offset->uncertaintyPpm) {
        title += "; offset " + Format("%+.4g", offset->ppm) + " +- " +
                 Format("%.4g", *offset->uncertaintyPpm) + " ppm";
        if (offset->timebaseUncertaintyPpm > 0.0)
            title += " (readings " + Format("%.4g", *offset->readingsUncertaintyPpm) +
                     ", board clock " + Format("%.4g", offset->timebaseUncertaintyPpm) + ")";
    }
    Title(svg, a, title);
    bool any = false;
    double lo = 0, hi = 0;
    for (const TimeColumn& c : plot.Columns()) {
        if (c.inRange == 0) continue;
        lo = any ? std::min(lo, c.lowHz) : c.lowHz;
        hi = any ? std::max(hi, c.highHz) : c.highHz;
        any = true;
    }
    if (nominal) {
        lo = any ? std::min(lo, *nominal) : *nominal;
        hi = any ? std::max(hi, *nominal) : *nominal;
    }
    if (!any && !nominal) hi = 1;
    Pad(&lo, &hi, std::fabs(hi) * 1e-9 + 1e-6);  // a steady signal still has a span
    TimePanel(svg, a, plot.Columns(), plot.ColumnSeconds(), plot.LastSeconds(), lo, hi,
              DataColour(kFrequencyPanel), [](const TimeColumn& c, double* low, double* high) {
                  *low = c.lowHz;
                  *high = c.highHz;
                  return c.inRange > 0;
              });
    const Scale x{0, plot.LastSeconds() > 0 ? plot.LastSeconds() : 1, a.x, a.x + a.width};
    std::string marks;
    for (std::size_t i = 0; i < plot.Columns().size(); ++i) {
        if (plot.Columns()[i].outOfRange == 0) continue;
        const double px =
            std::min(x((static_cast<double>(i) + 0.5) * plot.ColumnSeconds()), a.x + a.width);
        marks += "M" + Px(px) + " " + Px(a.y + a.height - 1) + "V" + Px(a.y + a.height - 12);
    }
    if (!marks.empty())
        svg->text +=
            "<path d=\"" + marks + "\" stroke=\"" + kOutOfRangeColour + "\" stroke-width=\"2\"/>\n";
    if (nominal) {
        const Scale y{lo, hi, a.y + a.height, a.y};
        svg->Line(a.x, y(*nominal), a.x + a.width, y(*nominal), "#000000",
                  " stroke-dasharray=\"6 4\"");
        svg->Text(a.x + a.width - 4, y(*nominal) - 4,
                  "nominal " + Format("%.10g", *nominal) + " Hz", "end");
    }
    if (!any) svg->Text(a.x + a.width / 2, a.y + a.height / 2, "no reading in range", "middle");
}

// The duty over time.
void DutyPanel(SvgWriter* svg, const PlotArea& a, const RunPlot& plot) {
    Title(svg, a, "duty (%)");
    double lo = 0, hi = 100;
    bool any = false;
    for (const TimeColumn& c : plot.Columns()) {
        if (c.withDuty == 0) continue;
        lo = std::min(lo, c.lowDuty);
        hi = std::max(hi, c.highDuty);
        any = true;
    }
    TimePanel(svg, a, plot.Columns(), plot.ColumnSeconds(), plot.LastSeconds(), lo, hi,
              DataColour(kDutyPanel), [](const TimeColumn& c, double* low, double* high) {
                  *low = c.lowDuty;
                  *high = c.highDuty;
                  return c.withDuty > 0;
              });
    if (!any)
        svg->Text(a.x + a.width / 2, a.y + a.height / 2, "no duty: no period was measured",
                  "middle");
}

// The histogram of the frequency.
void HistogramPanel(SvgWriter* svg, const PlotArea& a, const RunPlot& plot) {
    std::size_t firstUsed = RunPlot::kBins, lastUsed = 0;
    std::uint64_t most = 0;
    for (std::size_t i = 0; i < RunPlot::kBins; ++i) {
        if (plot.Bins()[i] == 0) continue;
        firstUsed = std::min(firstUsed, i);
        lastUsed = i;
        most = std::max(most, plot.Bins()[i]);
    }
    Title(svg, a,
          "histogram of the shown frequency (readings per bin of " + Format("%.4g", plot.BinHz()) +
              " Hz)");
    if (most == 0) {
        Empty(svg, a, "no reading in range");
    } else {
        // The lower edge of bin i, in hertz.
        const auto edge = [&plot](std::size_t i) {
            return static_cast<double>(plot.FirstBin() + static_cast<std::int64_t>(i)) *
                   plot.BinHz();
        };
        const double lo = edge(firstUsed);
        const double hi = edge(lastUsed + 1);
        const Scale x{lo, hi, a.x, a.x + a.width};
        const Scale y{0, static_cast<double>(most) * 1.05, a.y + a.height, a.y};
        XTicks(svg, a, x, LinearTicks(lo, hi, kMostTicks), "shown frequency (Hz)");
        YTicks(svg, a, y, LinearTicks(0, static_cast<double>(most) * 1.05, 5));
        for (std::size_t i = firstUsed; i <= lastUsed; ++i) {
            if (plot.Bins()[i] == 0) continue;
            const double left = x(edge(i));
            const double right = x(edge(i + 1));
            const double top = y(static_cast<double>(plot.Bins()[i]));
            svg->text += "<rect x=\"" + Px(left) + "\" y=\"" + Px(top) + "\" width=\"" +
                         Px(std::max(1.0, right - left - 1)) + "\" height=\"" +
                         Px(a.y + a.height - top) + "\" fill=\"" + DataColour(kHistogramPanel) +
                         "\"/>\n";
        }
        svg->Frame(a);
    }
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

PlotLayout LayoutOfPlot() {
    PlotLayout layout;
    layout.width = kWidth;
    layout.height = kTop + kPanelHeight * static_cast<double>(kPanelCount);
    for (int i = 0; i < kPanelCount; ++i)
        layout.areas[static_cast<std::size_t>(i)] = {kLeft, kTop + kPanelHeight * i + kTitle,
                                                     kWidth - kLeft - kRight, kAreaHeight};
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

RunPlot::RunPlot(double timebasePpm, std::optional<double> nominalHz)
    : timebasePpm_(timebasePpm),
      nominalHz_(nominalHz),
      columns_(kColumns),
      columnSeconds_(kFirstColumnSeconds),
      bins_(kBins, 0),
      binHz_(kFirstBinHz) {}

void RunPlot::MergeColumns() {
    for (std::size_t i = 0; i < kColumns / 2; ++i) {
        TimeColumn merged = columns_[2 * i];
        const TimeColumn& next = columns_[2 * i + 1];
        if (next.inRange > 0) {
            merged.lowHz = merged.inRange > 0 ? std::min(merged.lowHz, next.lowHz) : next.lowHz;
            merged.highHz = merged.inRange > 0 ? std::max(merged.highHz, next.highHz) : next.highHz;
        }
        if (next.withDuty > 0) {
            merged.lowDuty =
                merged.withDuty > 0 ? std::min(merged.lowDuty, next.lowDuty) : next.lowDuty;
            merged.highDuty =
                merged.withDuty > 0 ? std::max(merged.highDuty, next.highDuty) : next.highDuty;
        }
        merged.inRange += next.inRange;
        merged.outOfRange += next.outOfRange;
        merged.withDuty += next.withDuty;
        columns_[i] = merged;
    }
    std::fill(columns_.begin() + kColumns / 2, columns_.end(), TimeColumn{});
    columnSeconds_ *= 2;
}

void RunPlot::MergeBins() {
    const std::int64_t first = FloorHalf(firstBin_);
    std::vector<std::uint64_t> merged(kBins, 0);
    for (std::size_t i = 0; i < kBins; ++i)
        merged[static_cast<std::size_t>(FloorHalf(firstBin_ + static_cast<std::int64_t>(i)) -
                                        first)] += bins_[i];
    bins_.swap(merged);
    firstBin_ = first;
    binHz_ *= 2;
}

void RunPlot::Count(double hz) {
    const auto binOf = [&] { return static_cast<std::int64_t>(std::floor(hz / binHz_)); };
    if (!anyBin_) {
        firstBin_ = binOf() - static_cast<std::int64_t>(kBins / 2);
        anyBin_ = true;
    }
    while (binOf() < firstBin_ || binOf() >= firstBin_ + static_cast<std::int64_t>(kBins))
        MergeBins();
    ++bins_[static_cast<std::size_t>(binOf() - firstBin_)];
}

void RunPlot::Add(const measure::Reading& reading, double elapsedSeconds) {
    const double t =
        std::isfinite(elapsedSeconds) && elapsedSeconds >= 0 ? elapsedSeconds : lastSeconds_;
    lastSeconds_ = std::max(lastSeconds_, t);
    ++readings_;
    while (std::floor(t / columnSeconds_) >= static_cast<double>(kColumns)) MergeColumns();
    TimeColumn& column = columns_[static_cast<std::size_t>(std::floor(t / columnSeconds_))];
    if (reading.outOfRange) {
        ++column.outOfRange;
        return;
    }
    const double hz = CorrectedForTimebase(reading.shownHz, timebasePpm_);
    // Frequencies above a gigahertz are no reading of this board; they
    // would only blur the bins (and a frequency is never negative).
    if (!std::isfinite(hz) || hz < 0 || hz > 1e10) return;
    column.lowHz = column.inRange > 0 ? std::min(column.lowHz, hz) : hz;
    column.highHz = column.inRange > 0 ? std::max(column.highHz, hz) : hz;
    ++column.inRange;
    if (reading.dutyPercent && std::isfinite(*reading.dutyPercent)) {
        const double d = *reading.dutyPercent;
        column.lowDuty = column.withDuty > 0 ? std::min(column.lowDuty, d) : d;
        column.highDuty = column.withDuty > 0 ? std::max(column.highDuty, d) : d;
        ++column.withDuty;
    }
    Count(hz);
}

std::string RunPlot::Svg(const RunSummary& summary) const {
    const PlotLayout layout = LayoutOfPlot();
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
                 std::to_string(summary.outOfRange) + " out of range",
             "start", " font-size=\"15\" font-weight=\"bold\"");

    FrequencyPanel(&svg, layout.areas[kFrequencyPanel], *this, summary);
    DutyPanel(&svg, layout.areas[kDutyPanel], *this);
    HistogramPanel(&svg, layout.areas[kHistogramPanel], *this);
    AllanPanel(&svg, layout.areas[kAllanPanel], summary);
    return svg.text + "</svg>\n";
}

bool WritePlot(const std::string& path, const RunPlot& plot, const RunSummary& summary,
               std::string* error) {
    const int cause = platform::ReplaceWhole(path, plot.Svg(summary));
    if (cause != 0)
        *error =
            "cannot write the plot " + text::QuoteForMessage(path) + ": " + std::strerror(cause);
    return cause == 0;
}

}  // namespace cli
