/*
 * The summary that ostrevan-cli --stats prints at the end of a run: how
 * many readings and how many out of range, and for the shown frequency and
 * the duty ratio their mean, standard deviation, extremes, largest step
 * and, for the frequency, the Allan deviation at the spacing of the
 * readings, which is measured, not assumed from --interval: a cycle takes
 * as long as the signal makes it, so readings asked for 50 ms apart come
 * 75 to 89 ms apart. Pure arithmetic on the readings as they come, in
 * constant memory however long the run. The values are the ones the cycle
 * decided to show (Reading::shownHz and dutyPercent), never worked out
 * again here.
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
#include <vector>

#include "cli/allan.h"
#include "cli/crystal.h"
#include "cli/spacing.h"
#include "measure/cycle.h"

namespace cli {

/* The figures of one quantity over a run. */
struct SeriesFigures {
    std::uint64_t count = 0;  // values taken; the rest is meaningless while it is 0
    double mean = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    /* Of the sample (n - 1 in the divisor); needs two values. */
    std::optional<double> standardDeviation;
    /* The standard deviation over sqrt(count): the mean's own spread for
     * independent readings (cli/crystal.h says when they are not). */
    std::optional<double> standardError;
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
    std::uint64_t Count() const { return count_; }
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

/* The straight line through the readings against their time, by least
 * squares: its slope (the drift) and its value at the run's last reading,
 * each with its standard uncertainty from the scatter about the line (none
 * from fewer than three readings, which leave no scatter to judge). */
struct DriftFit {
    double hzPerSecond = 0.0;
    std::optional<double> hzPerSecondUncertainty;
    double endSeconds = 0.0;
    double endHz = 0.0;
    std::optional<double> endUncertaintyHz;
};

/* The line's running figures: means and co-moments updated a point at a
 * time, as Welford's are, so that hours of times beside megahertz keep
 * their digits; constant memory. */
class LineFit {
public:
    void Add(double seconds, double hz);
    /* None from fewer than two points or from points all at one time. */
    std::optional<DriftFit> Fit() const;

private:
    std::uint64_t count_ = 0;
    double meanSeconds_ = 0.0;
    double meanHz_ = 0.0;
    double ss_ = 0.0;  // sum of (t - mean t)^2
    double sh_ = 0.0;  // sum of (t - mean t)(f - mean f)
    double hh_ = 0.0;  // sum of (f - mean f)^2
    double lastSeconds_ = 0.0;
};

struct RunSummary {
    std::uint64_t readings = 0;
    std::uint64_t outOfRange = 0;
    SeriesFigures frequencyHz;
    SeriesFigures dutyPercent;
    /* The time from each reading's start to the next one's, in seconds,
     * over every reading, in range or not: its mean is tau. */
    SeriesFigures spacingSeconds;
    /* Whether the spacing is steady enough for an Allan deviation at its
     * mean (cli/spacing.h), and what it was judged by; not steady with
     * fewer than two readings. */
    SpacingJudgment spacingJudgment;
    bool spacingSteady = false;
    /* The frequency's Allan deviation over its mean; none without the
     * deviation or with a mean of 0. */
    std::optional<double> allanFraction;
    /* The frequency's overlapping Allan deviation at m = 1, 2, 4, ...
     * readings, those with a term (cli/allan.h). */
    std::vector<AllanOctave> allanOctaves;
    /* The largest step of one reading in range (cli/crystal.h). */
    double resolutionHz = 0.0;
    /* The board clock's error the frequencies were corrected for, and
     * that correction's standard uncertainty. */
    double timebasePpm = 0.0;
    double timebaseUncertaintyPpm = 0.0;
    /* The frequency's drift over the readings in range. */
    std::optional<DriftFit> drift;
    /* The frequency's figures over the first kFirstStretchReadings readings
     * in range, and the resolution of those readings; none before them. */
    std::optional<SeriesFigures> firstStretchHz;
    double firstStretchResolutionHz = 0.0;
};

/* What the summary and the picture take of one reading: the same whether
 * it comes from the board or from a row of the run's CSV (cli/csv.h),
 * which holds each of these exactly, so that the two give one summary. */
struct RunSample {
    double elapsedSeconds = 0.0;  // its start, from the first reading's
    bool outOfRange = false;
    double shownHz = 0.0;  // before any correction for the board clock
    std::optional<double> dutyPercent;
    double stepHz = 0.0;              // the reading's resolution (ReadingResolutionHz)
    std::optional<ReadingGrid> grid;  // the values it lies among (GridOfReading)
};
RunSample SampleOf(const measure::Reading& reading, double elapsedSeconds);

/* What the run's mean is checked against: --nominal, and with it
 * --target-ppm and --tolerance-ppm when given. */
struct NominalCheck {
    double nominalHz = 0.0;
    std::optional<double> targetPpm;
    std::optional<double> tolerancePpm;
};

/* The offset of the summary's mean frequency from the nominal; none
 * without a reading in range. */
std::optional<Offset> OffsetOf(const RunSummary& summary, double nominalHz);

/*
 * How many readings in range --target-ppm takes: fixed once the first
 * stretch (kFirstStretchReadings, cli/crystal.h) is in, as many as bring
 * the readings' share of the uncertainty their spread gives down to the
 * target (the share falls as 1 / sqrt(n)), and never fewer than the
 * stretch. What the readings do after it changes nothing, so the mean is
 * not stopped where it happens to look precise. None without a target or
 * before the stretch is in, and none when the stretch's readings were all
 * the same and one reading's step is above the target: no count lowers
 * that.
 */
std::optional<std::uint64_t> PlannedReadings(const RunSummary& summary, const NominalCheck& check);

/* Whether the run has the readings in range PlannedReadings fixed. */
bool TargetReached(const RunSummary& summary, const NominalCheck& check);

class RunStats {
public:
    /* Every frequency corrected for a board clock `timebasePpm` off, a
     * correction of standard uncertainty `timebaseUncertaintyPpm`. */
    explicit RunStats(double timebasePpm = 0.0, double timebaseUncertaintyPpm = 0.0)
        : timebasePpm_(timebasePpm), timebaseUncertaintyPpm_(timebaseUncertaintyPpm) {}
    /* The next reading of the run, begun `elapsedSeconds` after the
     * first. */
    void Add(const measure::Reading& reading, double elapsedSeconds) {
        Add(SampleOf(reading, elapsedSeconds));
    }
    void Add(const RunSample& sample);
    RunSummary Summary() const;

private:
    std::uint64_t readings_ = 0;
    std::uint64_t outOfRange_ = 0;
    double lastElapsedSeconds_ = 0.0;
    Series frequency_;
    Series duty_;
    Series spacing_;
    SpacingSpread spacingSpread_;
    OctaveAllan allan_;
    LineFit line_;
    double timebasePpm_;
    double timebaseUncertaintyPpm_;
    double resolutionHz_ = 0.0;
    std::optional<SeriesFigures> firstStretch_;
    double firstStretchResolutionHz_ = 0.0;
};

/*
 * `value` printed to no finer a place than `resolution` resolves: rounded
 * to the place of the resolution's second significant digit (a resolution
 * of 3.2 keeps the tenths, 14.4 the units, 0.032 the thousandths), as an
 * uncertainty is quoted to two digits; with a sign when `withSign`, and a
 * value that rounds to zero as "0", never a -0 or a remainder of the
 * arithmetic's own. With a resolution not above 0 (none known), four
 * significant digits.
 */
std::string ToResolution(double value, double resolution, bool withSign);

/*
 * The summary as printed, one line each for the counts, the frequency and
 * its mean's standard error, the duty, the readings' spacing and its
 * median, the Allan deviation at tau = the mean spacing and at its
 * octaves with their intervals and the Hadamard deviation, and, given a
 * nominal, the offset, the target and the verdict, with a line end after
 * each.
 */
std::string SummaryText(const RunSummary& summary,
                        const std::optional<NominalCheck>& check = std::nullopt);

/* The summary's line of the offset from the nominal, and its line of the
 * limit test (none without a tolerance), each without its line end: the
 * picture states them in the same words. */
std::string OffsetLine(const RunSummary& summary, double nominalHz);
std::optional<std::string> LimitLine(const RunSummary& summary, const NominalCheck& check);

/* The verdict the summary ends with, when a tolerance was given. */
std::optional<Verdict> SummaryVerdict(const RunSummary& summary, const NominalCheck& check);

}  // namespace cli

#endif
