/*
 * ostrevan-cli --plot: the run as one self-contained SVG picture, written
 * at its end. Four panels: the shown frequency over time (out-of-range
 * readings marked, the nominal drawn when given), the duty over time, a
 * histogram of the frequency, and the Allan deviation against tau on
 * log-log axes.
 *
 * Memory stays bounded however long the run, and the file small enough
 * for a browser to draw at once: the time panels keep a fixed number of
 * columns, each the extremes of the readings within its span of time;
 * when the run outgrows them, neighbouring columns merge in pairs and the
 * span doubles, so a column is never narrower than a pixel's worth of the
 * run. The histogram keeps a fixed number of bins of a width that is a
 * power of two Hz; when a value falls outside them, bins merge in pairs
 * likewise, so every reading is counted exactly, in a coarser bin. Only
 * what is drawn is reduced: the summary's figures come from every reading.
 * The layout, the ticks and the text are pure functions, tested on their
 * own.
 */
#ifndef OSTREVAN_CLI_PLOT_H
#define OSTREVAN_CLI_PLOT_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/stats.h"
#include "measure/cycle.h"

namespace cli {

/* Ticks for an axis from lo to hi: at most about `most`, at 1, 2 or 5
 * times a power of ten, with the decimals their labels need. */
struct Ticks {
    std::vector<double> values;
    int decimals = 0;
};
Ticks LinearTicks(double lo, double hi, int most);
/* Ticks at the powers of ten from lo to hi (both above 0), with 2 and 5
 * between them when the range spans less than two decades. */
std::vector<double> LogTicks(double lo, double hi);

/* A panel's plotting area, in the picture's pixels. */
struct PlotArea {
    double x = 0, y = 0, width = 0, height = 0;
};
enum PlotPanel { kFrequencyPanel, kDutyPanel, kHistogramPanel, kAllanPanel, kPanelCount };
struct PlotLayout {
    double width = 0, height = 0;
    std::array<PlotArea, kPanelCount> areas;
};
PlotLayout LayoutOfPlot();

/* The colour each panel draws its data in, as "#rrggbb". */
const char* DataColour(PlotPanel panel);
/* The colour of the out-of-range marks. */
constexpr const char* kOutOfRangeColour = "#d01010";

/* The extremes of the readings within one column's span of time. */
struct TimeColumn {
    std::uint64_t inRange = 0;
    std::uint64_t outOfRange = 0;
    double lowHz = 0, highHz = 0;
    std::uint64_t withDuty = 0;
    double lowDuty = 0, highDuty = 0;
};

class RunPlot {
public:
    static constexpr std::size_t kColumns = 800;
    static constexpr std::size_t kBins = 64;

    RunPlot(double timebasePpm, std::optional<double> nominalHz);

    /* The next reading, begun `elapsedSeconds` after the first. */
    void Add(const measure::Reading& reading, double elapsedSeconds) {
        Add(SampleOf(reading, elapsedSeconds));
    }
    void Add(const RunSample& sample);

    /* The picture, with the Allan deviation and tau0 from the summary. */
    std::string Svg(const RunSummary& summary) const;

    const std::vector<TimeColumn>& Columns() const { return columns_; }
    double ColumnSeconds() const { return columnSeconds_; }
    /* The last reading's start, from the first's: the time axes' end. */
    double LastSeconds() const { return lastSeconds_; }
    double TimebasePpm() const { return timebasePpm_; }
    const std::optional<double>& NominalHz() const { return nominalHz_; }
    const std::vector<std::uint64_t>& Bins() const { return bins_; }
    double BinHz() const { return binHz_; }
    std::int64_t FirstBin() const { return firstBin_; }

private:
    void MergeColumns();
    void MergeBins();
    void Count(double hz);

    double timebasePpm_;
    std::optional<double> nominalHz_;
    std::uint64_t readings_ = 0;
    double lastSeconds_ = 0.0;
    std::vector<TimeColumn> columns_;
    double columnSeconds_;
    std::vector<std::uint64_t> bins_;
    double binHz_;
    std::int64_t firstBin_ = 0;  // the index, in widths of binHz_ from 0 Hz, of bins_[0]
    bool anyBin_ = false;
};

/* Writes the picture to `path`, which it replaces only once the picture
 * is whole; false with the reason in `error`, and `path` as it was. */
bool WritePlot(const std::string& path, const RunPlot& plot, const RunSummary& summary,
               std::string* error);

}  // namespace cli

#endif
