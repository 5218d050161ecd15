/*
 * ostrevan-cli --plot: the run as one self-contained SVG picture, written
 * at its end. Under its title the summary's own lines of the offset from
 * the nominal and of the limit test's verdict, when they were asked for;
 * then the panels: the shown frequency over time (each column's mean with
 * its standard uncertainty as a band, its extremes pale behind it, the
 * out-of-range readings marked at the value they showed, the nominal drawn
 * when given), the duty over time (left out when no reading had one, its
 * room given to the others), a histogram of the frequency, and the Allan
 * deviation against tau on log-log axes.
 *
 * Memory stays bounded however long the run, and the file small enough
 * for a browser to draw at once: the time panels keep a fixed number of
 * columns, each the running figures of the readings within its span of
 * time; when the run outgrows them, neighbouring columns merge in pairs and
 * the span doubles, so a column is never narrower than a pixel's worth of
 * the run. The histogram keeps a fixed number of bins, each a whole odd
 * number of the values a reading can take (cli/crystal.h's ReadingGrid),
 * centred on one of them, so that no bin holds more of the possible values
 * than its neighbour and no reading lies on an edge; when a value falls
 * outside them and the window cannot slide to hold it, bins merge in
 * threes, so every reading is counted exactly, in a coarser bin. The grid
 * is the first reading's in range; a reading of another grid (another gate
 * or clock, a count among periods) is counted where its value falls, and
 * the panel says how many did. Only what is drawn is reduced: the
 * summary's figures come from every reading. The layout, the ticks and the
 * text are pure functions, tested on their own.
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
#include "text/outcome.h"

namespace cli {

/* Ticks for an axis from lo to hi: at most about `most`, at 1, 2 or 5
 * times a power of ten, with the decimals their labels need. */
struct Ticks {
    std::vector<double> values;
    int decimals = 0;
};
Ticks LinearTicks(double lo, double hi, int most);
/* Ticks for a value axis: the fewest of LinearTicks's above two, so that
 * the axis always reads as a scale, and no more than about seven. */
Ticks ValueTicks(double lo, double hi);
/* Ticks at the powers of ten from lo to hi (both above 0), with 2 and 5
 * between them when the range spans less than two decades. */
std::vector<double> LogTicks(double lo, double hi);

/* A panel's plotting area, in the picture's pixels; a panel left out has
 * no height. */
struct PlotArea {
    double x = 0, y = 0, width = 0, height = 0;
};
enum PlotPanel { kFrequencyPanel, kDutyPanel, kHistogramPanel, kAllanPanel, kPanelCount };
struct PlotLayout {
    double width = 0, height = 0;
    std::array<PlotArea, kPanelCount> areas;
    /* The baselines of the lines under the picture's title. */
    std::vector<double> noteBaselines;
};
/* The picture's layout with `notes` lines under its title, with the duty
 * panel or with its room shared by the other three. */
PlotLayout LayoutOfPlot(std::size_t notes, bool withDuty);

/* The colour each panel draws its data in, as "#rrggbb". */
const char* DataColour(PlotPanel panel);
/* The colour of the out-of-range marks. */
constexpr const char* kOutOfRangeColour = "#d01010";

/* The readings within one column's span of time: those in range by their
 * running figures (Welford's, merged exactly) and extremes, those out of
 * range by the extremes of the values they showed. */
struct TimeColumn {
    std::uint64_t inRange = 0;
    std::uint64_t outOfRange = 0;
    double lowHz = 0, highHz = 0;
    double meanHz = 0, squaredDeviations = 0;
    double resolutionHz = 0;            // the largest step of one reading in it
    std::uint64_t outOfRangeShown = 0;  // those with a value to draw
    double lowOutOfRangeHz = 0, highOutOfRangeHz = 0;
    std::uint64_t withDuty = 0;
    double lowDuty = 0, highDuty = 0;
};

/* A column's mean and its standard uncertainty, as the summary takes the
 * run's (cli/crystal.h's UncertaintyOfMean); none without a reading. */
struct ColumnMean {
    double hz = 0;
    double uncertaintyHz = 0;  // 0 from one reading
};
std::optional<ColumnMean> MeanOfColumn(const TimeColumn& column);

class RunPlot {
public:
    static constexpr std::size_t kColumns = 800;
    static constexpr std::size_t kBins = 64;

    explicit RunPlot(double timebasePpm);

    /* The next reading, begun `elapsedSeconds` after the first. */
    void Add(const measure::Reading& reading, double elapsedSeconds) {
        Add(SampleOf(reading, elapsedSeconds));
    }
    void Add(const RunSample& sample);

    /* The picture, with the Allan deviation and tau0 from the summary, and
     * the offset and the verdict when a nominal was given. */
    std::string Svg(const RunSummary& summary,
                    const std::optional<NominalCheck>& check = std::nullopt) const;
    /* The lines under the picture's title, and the layout they make. */
    static std::vector<std::string> Notes(const RunSummary& summary,
                                          const std::optional<NominalCheck>& check);
    PlotLayout Layout(const RunSummary& summary, const std::optional<NominalCheck>& check) const;

    const std::vector<TimeColumn>& Columns() const { return columns_; }
    double ColumnSeconds() const { return columnSeconds_; }
    /* The last reading's start, from the first's: the time axes' end. */
    double LastSeconds() const { return lastSeconds_; }
    double TimebasePpm() const { return timebasePpm_; }
    bool AnyDuty() const { return anyDuty_; }

    /* The histogram: bins_[i] holds the readings whose grid position p
     * (GridPosition) has floor(p / StepsPerBin() + 1/2) = FirstBin() + i. */
    const std::vector<std::uint64_t>& Bins() const { return bins_; }
    std::int64_t FirstBin() const { return firstBin_; }
    std::int64_t StepsPerBin() const { return stepsPerBin_; }
    /* The grid the bins count in, from the first reading in range. */
    const std::optional<ReadingGrid>& Grid() const { return grid_; }
    /* Readings counted by value on a grid not their own. */
    std::uint64_t OffGrid() const { return offGrid_; }
    /* Where a frequency lies on the grid: whole numbers are the values a
     * reading can take (counts, or ticks of the period); and back. */
    double GridPosition(double hz) const;
    double HzAtPosition(double position) const;

private:
    void MergeColumns();
    void MergeBins();
    void Count(double hz);

    double timebasePpm_;
    std::uint64_t readings_ = 0;
    double lastSeconds_ = 0.0;
    bool anyDuty_ = false;
    std::vector<TimeColumn> columns_;
    double columnSeconds_;
    std::vector<std::uint64_t> bins_;
    std::int64_t stepsPerBin_ = 1;  // 3^m, odd, so that a bin centres on a value
    std::int64_t firstBin_ = 0;
    bool anyBin_ = false;
    std::optional<ReadingGrid> grid_;
    double gridUnit_ = 0.0;  // Hz a count, or seconds a tick, corrected for the board clock
    std::uint64_t offGrid_ = 0;
};

/* Writes the picture to `path`, which it replaces only once the picture
 * is whole; on a failure, `path` is as it was. */
text::Outcome<> WritePlot(const std::string& path, const RunPlot& plot, const RunSummary& summary,
                          const std::optional<NominalCheck>& check);

}  // namespace cli

#endif
