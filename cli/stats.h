/*
 * The summary that ostrevan-cli --stats prints at the end of a run: how
 * many readings and how many out of range, and for the shown frequency and
 * the duty ratio their mean, standard deviation, extremes, largest step
 * and, for the frequency, the Allan deviation at the spacing of the
 * readings. Pure arithmetic on the readings as they come, in constant
 * memory however long the run; only SampleOf knows what a Reading is.
 *
 * Out-of-range readings are counted and nothing more. A step, and a pair
 * for the Allan deviation, is taken only between two readings that follow
 * each other in the run and are both in range (and, for the duty, both
 * have one), so a gap is never bridged as though it were one step.
 */
#ifndef OSTREVAN_CLI_STATS_H
#define OSTREVAN_CLI_STATS_H

#include <cstdint>
#include <optional>
#include <string>

#include "measure/cycle.h"

namespace cli {

/* One reading, as far as the summary needs it. */
struct StatsSample {
    double shownHz = 0.0;               // the value the readout shows, before its text is split
    std::optional<double> dutyPercent;  // none without a measured period
    bool outOfRange = false;
};

/* The shown value and the duty of a reading, as the cycle worked them out
 * for its texts. */
StatsSample SampleOf(const Reading& reading);

/* The figures of one quantity over a run. */
struct SeriesFigures {
    std::uint64_t count = 0;  // values taken; the rest is meaningless while it is 0
    double mean = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    /* Of the sample (n - 1 in the divisor); needs two values. */
    std::optional<double> standardDeviation;
    /* Pairs of consecutive values, and the largest difference in one. */
    std::uint64_t steps = 0;
    std::optional<double> largestStep;
    /* The square root of half the mean squared step: the Allan deviation
     * at tau = the values' spacing, for values read at a steady spacing. */
    std::optional<double> allanDeviation;
};

/* A quantity's running figures: Welford's update for the mean and the
 * spread, which stays exact where a sum of squares would cancel. */
class Series {
public:
    /* The next value, which follows the last one added unless Interrupt
     * was called in between. */
    void Add(double value);
    /* The next value does not follow the last: no step between them. */
    void Interrupt() { hasPrevious_ = false; }
    SeriesFigures Figures() const;

private:
    std::uint64_t count_ = 0;
    double mean_ = 0.0;
    double squaredDeviations_ = 0.0;  // the sum of squared deviations from the mean
    double minimum_ = 0.0;
    double maximum_ = 0.0;
    bool hasPrevious_ = false;
    double previous_ = 0.0;
    std::uint64_t steps_ = 0;
    double largestStep_ = 0.0;
    double squaredSteps_ = 0.0;
};

struct RunSummary {
    std::uint64_t readings = 0;
    std::uint64_t outOfRange = 0;
    SeriesFigures frequencyHz;
    SeriesFigures dutyPercent;
    /* The frequency's Allan deviation over its mean; none without the
     * deviation or with a mean of 0. */
    std::optional<double> allanFraction;
};

class RunStats {
public:
    /* The next reading of the run. */
    void Add(const StatsSample& sample);
    RunSummary Summary() const;

private:
    std::uint64_t readings_ = 0;
    std::uint64_t outOfRange_ = 0;
    Series frequency_;
    Series duty_;
};

/*
 * The summary as printed, one line each for the counts, the frequency, the
 * duty and the Allan deviation, with a line end after each. The readings
 * were `intervalMs` apart, which is tau; at 0 they were back to back, at no
 * steady spacing, and the Allan deviation is not given.
 */
std::string SummaryText(const RunSummary& summary, std::uint32_t intervalMs);

}  // namespace cli

#endif
