/*
 * The run's figures, and their text. Every figure that a run may lack (a
 * spread from one value, a step with no two consecutive values) is an
 * empty optional and prints as "-", never as a 0 that looks measured.
 */
#include "cli/stats.h"

#include <cmath>
#include <cstdio>

namespace cli {

void Series::Add(double value) {
    ++count_;
    const double delta = value - mean_;
    mean_ += delta / static_cast<double>(count_);
    // delta and (value - new mean) have the same sign, so the sum never
    // goes below 0.
    squaredDeviations_ += delta * (value - mean_);
    if (count_ == 1 || value < minimum_) minimum_ = value;
    if (count_ == 1 || value > maximum_) maximum_ = value;

    if (hasPrevious_) {
        const double step = std::fabs(value - previous_);
        ++steps_;
        if (steps_ == 1 || step > largestStep_) largestStep_ = step;
        squaredSteps_ += step * step;
    }
    previous_ = value;
    hasPrevious_ = true;
}

SeriesFigures Series::Figures() const {
    SeriesFigures figures;
    figures.count = count_;
    if (count_ == 0) return figures;
    figures.mean = mean_;
    figures.minimum = minimum_;
    figures.maximum = maximum_;
    if (count_ >= 2)
        figures.standardDeviation = std::sqrt(squaredDeviations_ / static_cast<double>(count_ - 1));
    figures.steps = steps_;
    if (steps_ > 0) {
        figures.largestStep = largestStep_;
        figures.allanDeviation = std::sqrt(squaredSteps_ / (2.0 * static_cast<double>(steps_)));
    }
    return figures;
}

void RunStats::Add(const Reading& reading, double elapsedSeconds) {
    if (readings_ > 0) spacing_.Add(elapsedSeconds - lastElapsedSeconds_);
    lastElapsedSeconds_ = elapsedSeconds;
    ++readings_;
    if (reading.outOfRange) {
        ++outOfRange_;
        frequency_.Interrupt();
        duty_.Interrupt();
        return;
    }
    frequency_.Add(reading.shownHz);
    if (reading.dutyPercent)
        duty_.Add(*reading.dutyPercent);
    else
        duty_.Interrupt();
}

RunSummary RunStats::Summary() const {
    RunSummary summary;
    summary.readings = readings_;
    summary.outOfRange = outOfRange_;
    summary.frequencyHz = frequency_.Figures();
    summary.dutyPercent = duty_.Figures();
    summary.spacingSeconds = spacing_.Figures();
    const SeriesFigures& spacing = summary.spacingSeconds;
    // One spacing alone is as steady as can be.
    summary.spacingSteady = spacing.count > 0 && spacing.mean > 0.0 &&
                            (!spacing.standardDeviation ||
                             *spacing.standardDeviation <= kMostUnevenSpacing * spacing.mean);
    const SeriesFigures& f = summary.frequencyHz;
    if (f.allanDeviation && f.mean != 0.0)
        summary.allanFraction = *f.allanDeviation / std::fabs(f.mean);
    return summary;
}

namespace {

// Levels to ten significant digits, which keeps the millihertz of a
// reciprocal reading up to the megahertz; spreads to four.
std::string Level(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::string Spread(const std::optional<double>& value) {
    if (!value) return "-";
    char text[48];
    std::snprintf(text, sizeof text, "%.4g", *value);
    return text;
}

std::string Count(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string SeriesLine(const char* name, const SeriesFigures& f) {
    std::string line = std::string(name) + ": ";
    if (f.count == 0) return line + "no reading in range\n";
    return line + Count(f.count, "reading", "readings") + ", mean " + Level(f.mean) + ", sd " +
           Spread(f.standardDeviation) + ", min " + Level(f.minimum) + ", max " + Level(f.maximum) +
           ", largest step " + Spread(f.largestStep) + "\n";
}

}  // namespace

std::string SummaryText(const RunSummary& summary) {
    std::string text = "ostrevan-cli: " + Count(summary.readings, "reading", "readings") + ", " +
                       std::to_string(summary.outOfRange) + " out of range" +
                       (summary.outOfRange > 0 ? " (counted, not in the figures)\n" : "\n");
    text += SeriesLine("frequency Hz", summary.frequencyHz);
    text += SeriesLine("duty %", summary.dutyPercent);

    const SeriesFigures& spacing = summary.spacingSeconds;
    if (spacing.count == 0) return text + "Allan deviation: - (fewer than two readings)\n";
    text += "spacing s: mean " + Spread(spacing.mean) + ", sd " +
            Spread(spacing.standardDeviation) + ", min " + Spread(spacing.minimum) + ", max " +
            Spread(spacing.maximum) + "\n";
    if (!summary.spacingSteady)
        return text +
               "Allan deviation: not given, the readings' spacing is too uneven for one tau\n";

    text += "Allan deviation at tau " + Spread(spacing.mean) + " s: ";
    const SeriesFigures& f = summary.frequencyHz;
    if (!f.allanDeviation) return text + "- (no two consecutive readings in range)\n";
    return text + Spread(f.allanDeviation) + " Hz, " + Spread(summary.allanFraction) +
           " of the mean (" + Count(f.steps, "pair", "pairs") + ")\n";
}

}  // namespace cli
