/*
 * The run's figures, and their text. Every figure that a run may lack (a
 * spread from one value, a step with no two consecutive values) is an
 * empty optional and prints as "-", never as a 0 that looks measured.
 */
#include "cli/stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cli/confidence.h"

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
    if (count_ >= 2) {
        figures.standardDeviation = std::sqrt(squaredDeviations_ / static_cast<double>(count_ - 1));
        figures.standardError = *figures.standardDeviation / std::sqrt(static_cast<double>(count_));
    }
    figures.steps = steps_;
    if (steps_ > 0) {
        figures.largestStep = largestStep_;
        figures.allanDeviation = std::sqrt(squaredSteps_ / (2.0 * static_cast<double>(steps_)));
    }
    return figures;
}

RunSample SampleOf(const measure::Reading& reading, double elapsedSeconds) {
    RunSample sample;
    sample.elapsedSeconds = elapsedSeconds;
    sample.outOfRange = reading.outOfRange;
    sample.shownHz = reading.shownHz;
    sample.dutyPercent = reading.dutyPercent;
    sample.stepHz = ReadingResolutionHz(reading);
    sample.grid = GridOfReading(reading);
    return sample;
}

void RunStats::Add(const RunSample& sample) {
    const double elapsedSeconds = sample.elapsedSeconds;
    if (readings_ > 0) {
        spacing_.Add(elapsedSeconds - lastElapsedSeconds_);
        spacingSpread_.Add(elapsedSeconds - lastElapsedSeconds_);
    }
    lastElapsedSeconds_ = elapsedSeconds;
    ++readings_;
    if (sample.outOfRange) {
        ++outOfRange_;
        frequency_.Interrupt();
        allan_.Interrupt();
        duty_.Interrupt();
        return;
    }
    const double hz = CorrectedForTimebase(sample.shownHz, timebasePpm_);
    frequency_.Add(hz);
    allan_.Add(hz);
    line_.Add(elapsedSeconds, hz);
    if (sample.stepHz > resolutionHz_) resolutionHz_ = sample.stepHz;
    if (frequency_.Count() == kFirstStretchReadings) {
        firstStretch_ = frequency_.Figures();
        firstStretchResolutionHz_ = resolutionHz_;
    }
    if (sample.dutyPercent)
        duty_.Add(*sample.dutyPercent);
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
    summary.spacingJudgment = spacingSpread_.Judge();
    summary.spacingSteady = summary.spacingJudgment.steady && summary.spacingSeconds.mean > 0.0;
    const SeriesFigures& f = summary.frequencyHz;
    if (f.allanDeviation && f.mean != 0.0)
        summary.allanFraction = *f.allanDeviation / std::fabs(f.mean);
    summary.allanOctaves = allan_.Octaves();
    summary.resolutionHz = resolutionHz_;
    summary.timebasePpm = timebasePpm_;
    summary.timebaseUncertaintyPpm = timebaseUncertaintyPpm_;
    summary.drift = line_.Fit();
    summary.firstStretchHz = firstStretch_;
    summary.firstStretchResolutionHz = firstStretchResolutionHz_;
    return summary;
}

void LineFit::Add(double seconds, double hz) {
    ++count_;
    const double n = static_cast<double>(count_);
    const double dt = seconds - meanSeconds_;
    const double dh = hz - meanHz_;
    meanSeconds_ += dt / n;
    meanHz_ += dh / n;
    ss_ += dt * (seconds - meanSeconds_);
    sh_ += dt * (hz - meanHz_);
    hh_ += dh * (hz - meanHz_);
    lastSeconds_ = seconds;
}

std::optional<DriftFit> LineFit::Fit() const {
    if (count_ < 2 || !(ss_ > 0.0)) return std::nullopt;
    DriftFit fit;
    const double n = static_cast<double>(count_);
    fit.hzPerSecond = sh_ / ss_;
    fit.endSeconds = lastSeconds_;
    const double fromMean = lastSeconds_ - meanSeconds_;
    fit.endHz = meanHz_ + fit.hzPerSecond * fromMean;
    if (count_ >= 3) {
        // The scatter about the line, n - 2 in the divisor; rounding may
        // leave a perfect line's a hair below 0.
        const double scatter = std::max(0.0, (hh_ - fit.hzPerSecond * sh_) / (n - 2.0));
        fit.hzPerSecondUncertainty = std::sqrt(scatter / ss_);
        fit.endUncertaintyHz = std::sqrt(scatter * (1.0 / n + fromMean * fromMean / ss_));
    }
    return fit;
}

std::optional<Offset> OffsetOf(const RunSummary& summary, double nominalHz) {
    const SeriesFigures& f = summary.frequencyHz;
    if (f.count == 0) return std::nullopt;
    return OffsetFromNominal(f.mean,
                             UncertaintyOfMean(f.count, f.standardDeviation, summary.resolutionHz),
                             nominalHz, summary.timebaseUncertaintyPpm);
}

std::optional<std::uint64_t> PlannedReadings(const RunSummary& summary, const NominalCheck& check) {
    if (!check.targetPpm || !summary.firstStretchHz) return std::nullopt;
    const SeriesFigures& first = *summary.firstStretchHz;
    const MeanUncertainty u =
        UncertaintyOfMean(first.count, first.standardDeviation, summary.firstStretchResolutionHz);
    const std::optional<double> share =
        OffsetFromNominal(first.mean, u, check.nominalHz).readingsUncertaintyPpm;
    if (!share) return std::nullopt;
    if (*share <= *check.targetPpm) return first.count;
    if (u.basis == UncertaintyBasis::kOneRounding) return std::nullopt;
    // Far beyond any run's length, and inside the integer (a ratio that
    // overflows to infinity lands here too).
    constexpr double kMostPlanned = 1e18;
    const double ratio = *share / *check.targetPpm;
    const double n = std::ceil(static_cast<double>(first.count) * ratio * ratio);
    return n < kMostPlanned ? static_cast<std::uint64_t>(n)
                            : static_cast<std::uint64_t>(kMostPlanned);
}

bool TargetReached(const RunSummary& summary, const NominalCheck& check) {
    const std::optional<std::uint64_t> planned = PlannedReadings(summary, check);
    return planned && summary.frequencyHz.count >= *planned;
}

std::optional<Verdict> SummaryVerdict(const RunSummary& summary, const NominalCheck& check) {
    if (!check.tolerancePpm) return std::nullopt;
    const std::optional<Offset> offset = OffsetOf(summary, check.nominalHz);
    return offset ? LimitVerdict(*offset, *check.tolerancePpm) : Verdict::kUndecided;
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

std::string Signed(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%+.4g", value);
    return text;
}

}  // namespace

std::string ToResolution(double value, double resolution, bool withSign) {
    if (!(resolution > 0.0) || !std::isfinite(resolution) || !std::isfinite(value))
        return withSign ? Signed(value) : Spread(value);
    // Places beyond these are below any reading's digits.
    constexpr int kMostDecimals = 15;
    const int decade = static_cast<int>(std::floor(std::log10(resolution))) - 1;
    const int decimals = std::clamp(-decade, 0, kMostDecimals);
    const double quantum = std::pow(10.0, std::max(decade, -kMostDecimals));
    const double rounded = std::round(value / quantum) * quantum;
    if (!std::isfinite(rounded)) return withSign ? Signed(value) : Spread(value);
    if (rounded == 0.0) return "0";
    const char* format = withSign ? "%+.*f" : "%.*f";
    const int length = std::snprintf(nullptr, 0, format, decimals, rounded);
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, decimals, rounded);
    text.pop_back();
    return text;
}

namespace {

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

std::string Percent(double share) { return Spread(100.0 * share) + " %"; }

// What stands beside an octave's Allan deviation: its interval, and the
// Hadamard deviation at the same tau.
std::string BesideTheAllan(const AllanOctave& o, double mean) {
    const DeviationInterval interval = IntervalOf(o.deviation, o.edf);
    std::string text = ", " + Percent(kIntervalHigh - kIntervalLow) + " interval " +
                       Spread(interval.low) + " to " + Spread(interval.high) +
                       " Hz; Hadamard deviation ";
    if (!o.hadamard) return text + "- (no stretch of 3m readings)";
    const std::optional<double> fraction =
        mean != 0.0 ? std::optional<double>(*o.hadamard / mean) : std::nullopt;
    return text + Spread(o.hadamard) + " Hz, " + Spread(fraction) + " of the mean (" +
           Count(o.hadamardTerms, "term", "terms") + ")";
}

// The Allan deviation at m tau0 for each octave above the first, which
// the line of the tau0 itself gives.
std::string OctaveLines(const RunSummary& summary) {
    std::string text;
    const double tau0 = summary.spacingSeconds.mean;
    const double mean = std::fabs(summary.frequencyHz.mean);
    for (const AllanOctave& o : summary.allanOctaves) {
        if (o.factor == 1) continue;
        const std::optional<double> fraction =
            mean != 0.0 ? std::optional<double>(o.deviation / mean) : std::nullopt;
        text += "Allan deviation at tau " + Spread(tau0 * static_cast<double>(o.factor)) + " s (" +
                std::to_string(o.factor) + " tau0): " + Spread(o.deviation) + " Hz, " +
                Spread(fraction) + " of the mean (" + Count(o.terms, "term", "terms") + ")" +
                BesideTheAllan(o, mean) + "\n";
    }
    return text;
}

std::string UnevenLine(const SpacingJudgment& judgment) {
    std::string text =
        "Allan deviation: not given, the readings' spacing is too uneven for one tau: " +
        Percent(judgment.withinBandShare) + " of the spacings within " + Percent(kSpacingBand) +
        " of their median, fewer than " + Percent(kSteadySpacingShare);
    if (judgment.adviceIntervalMs)
        text += "; an --interval above the slow cycles gives one: --interval " +
                std::to_string(*judgment.adviceIntervalMs) + " or more";
    return text + "\n";
}

std::string StabilityLines(const RunSummary& summary) {
    std::string text;
    const SeriesFigures& spacing = summary.spacingSeconds;
    if (spacing.count == 0) return "Allan deviation: - (fewer than two readings)\n";
    text += "spacing s: mean " + Spread(spacing.mean) + ", sd " +
            Spread(spacing.standardDeviation) + ", min " + Spread(spacing.minimum) + ", max " +
            Spread(spacing.maximum) + "\n";
    const SpacingJudgment& judgment = summary.spacingJudgment;
    text += "spacing s: median " + Spread(judgment.medianSeconds) + ", " +
            Percent(judgment.withinBandShare) + " of the spacings within " + Percent(kSpacingBand) +
            " of it\n";
    if (!summary.spacingSteady) return text + UnevenLine(judgment);

    text += "Allan deviation at tau " + Spread(spacing.mean) + " s: ";
    const SeriesFigures& f = summary.frequencyHz;
    if (!f.allanDeviation) return text + "- (no two consecutive readings in range)\n";
    text += Spread(f.allanDeviation) + " Hz, " + Spread(summary.allanFraction) + " of the mean (" +
            Count(f.steps, "pair", "pairs") + ")";
    if (!summary.allanOctaves.empty() && summary.allanOctaves.front().factor == 1)
        text += BesideTheAllan(summary.allanOctaves.front(), std::fabs(f.mean));
    return text + "\n" + OctaveLines(summary);
}

const char* BasisNote(UncertaintyBasis basis) {
    switch (basis) {
        case UncertaintyBasis::kSpread:
            break;
        case UncertaintyBasis::kAveragedRounding:
            return " (the readings' step over sqrt(12 n), above their standard error)";
        case UncertaintyBasis::kOneRounding:
            return " (every reading the same: one reading's step over sqrt(12))";
    }
    return "";
}

// Where the Allan deviation shows that the standard error understates:
// only for a run with an offset and a steady spacing.
std::optional<AllanUnderstatement> Understated(const RunSummary& summary, bool anyOffset) {
    return anyOffset && summary.spacingSteady ? AllanStopsFalling(summary.allanOctaves)
                                              : std::nullopt;
}

std::string NominalLines(const RunSummary& summary, const NominalCheck& check) {
    const std::string nominal = Level(check.nominalHz);
    const std::optional<Offset> offset = OffsetOf(summary, check.nominalHz);
    std::string text = OffsetLine(summary, check.nominalHz) + "\n";
    if (offset) {
        if (summary.outOfRange > 0)
            text += Count(summary.outOfRange, "reading", "readings") +
                    " out of range left out of the offset: where readings fall in and out of "
                    "range, as near the top of the range (" +
                    std::to_string(measure::kHighestInRangeHz) +
                    " Hz), the mean of those in range is biased\n";
        const SeriesFigures& f = summary.frequencyHz;
        const std::optional<Calibration> calibration =
            offset->uncertaintyHz
                ? CalibrationFromReference(
                      f.mean, *offset->readingsUncertaintyPpm * check.nominalHz / 1.0e6,
                      check.nominalHz, summary.timebasePpm)
                : std::nullopt;
        if (calibration) {
            // The mean's resolution carried into the ratio as its
            // uncertainty is, which is of the mean, not of the nominal.
            const double share = *offset->readingsUncertaintyPpm;
            const double resolution =
                share > 0.0 ? offset->resolutionPpm * calibration->uncertaintyPpm / share : 0.0;
            text += "as a reference of exactly " + nominal +
                    " Hz, the board clock: --timebase-ppm " +
                    ToResolution(calibration->timebasePpm, resolution, false) +
                    ", standard uncertainty " +
                    ToResolution(calibration->uncertaintyPpm, resolution, false) + " ppm\n";
        }
    }
    if (summary.drift) {
        // Of the nominal, as the offset is.
        const DriftFit& d = *summary.drift;
        const double perHourPpm = 3600.0 * 1.0e6 / check.nominalHz;
        const std::optional<double> uHour =
            d.hzPerSecondUncertainty ? std::optional<double>(*d.hzPerSecondUncertainty * perHourPpm)
                                     : std::nullopt;
        text += "drift " + Signed(d.hzPerSecond) + " Hz/s, " + Signed(d.hzPerSecond * perHourPpm) +
                " ppm per hour, standard uncertainty " + Spread(d.hzPerSecondUncertainty) +
                " Hz/s, " + Spread(uHour) + " ppm per hour; the line at the run's end (" +
                Spread(d.endSeconds) + " s): " + Level(d.endHz) + " Hz, standard uncertainty " +
                Spread(d.endUncertaintyHz) + " Hz\n";
    }
    const std::optional<AllanUnderstatement> understated = Understated(summary, offset.has_value());
    if (understated) {
        const double tau = summary.spacingSeconds.mean * static_cast<double>(understated->factor);
        text += "the Allan deviation stops falling at tau " + Spread(tau) +
                " s: the readings are not independent, and their standard error understates the "
                "mean's uncertainty; from the Allan deviation there (" +
                Count(understated->terms, "term", "terms") +
                "): " + Spread(understated->uncertaintyHz) + " Hz, " +
                Spread(understated->uncertaintyHz / check.nominalHz * 1.0e6) + " ppm\n";
    }
    if (check.targetPpm) {
        const std::uint64_t n = summary.frequencyHz.count;
        const std::optional<std::uint64_t> planned = PlannedReadings(summary, check);
        const std::string stretch = "the first " + std::to_string(kFirstStretchReadings);
        text += "target " + Spread(*check.targetPpm) + " ppm: ";
        if (planned && n >= *planned)
            text += Count(n, "reading", "readings") + " in range, as many as the spread of " +
                    stretch + " asked for (the count fixed then, the mean not watched)\n";
        else if (planned)
            text += "not reached: the spread of " + stretch + " asked for " +
                    Count(*planned, "reading", "readings") + " in range, the run had " +
                    std::to_string(n) + "\n";
        else if (summary.firstStretchHz)
            text += "not reached after " + Count(n, "reading", "readings") + " in range; " +
                    stretch + " did not vary, so no number of them lowers the uncertainty to it\n";
        else
            text += "not reached after " + Count(n, "reading", "readings") + " in range (" +
                    stretch + " fix how many it takes)\n";
    }
    if (check.tolerancePpm) text += *LimitLine(summary, check) + "\n";
    return text;
}

}  // namespace

std::string OffsetLine(const RunSummary& summary, double nominalHz) {
    const std::optional<Offset> offset = OffsetOf(summary, nominalHz);
    std::string text = "offset from " + Level(nominalHz) + " Hz: ";
    if (!offset) return text + "- (no reading in range)";
    const auto hz = [&](const std::optional<double>& v, bool withSign) {
        return v ? ToResolution(*v, offset->resolutionHz, withSign) : std::string("-");
    };
    const auto ppm = [&](const std::optional<double>& v, bool withSign) {
        return v ? ToResolution(*v, offset->resolutionPpm, withSign) : std::string("-");
    };
    text += hz(offset->hz, true) + " Hz, " + ppm(offset->ppm, true) +
            " ppm, standard uncertainty " + hz(offset->uncertaintyHz, false) + " Hz, " +
            ppm(offset->uncertaintyPpm, false) + " ppm";
    if (offset->timebaseUncertaintyPpm > 0.0)
        return text + ": the readings' " + ppm(offset->readingsUncertaintyPpm, false) + " ppm" +
               BasisNote(offset->basis) + " and the board clock's " +
               Spread(offset->timebaseUncertaintyPpm) +
               " ppm, combined as the root of the sum of their squares";
    return text + BasisNote(offset->basis);
}

std::optional<std::string> LimitLine(const RunSummary& summary, const NominalCheck& check) {
    if (!check.tolerancePpm) return std::nullopt;
    const bool clock = summary.timebaseUncertaintyPpm > 0.0;
    const bool judged = OffsetOf(summary, check.nominalHz).has_value();
    const bool understated = Understated(summary, judged).has_value();
    return "limit test +-" + Spread(*check.tolerancePpm) + " ppm, offset +- 2 standard " +
           (clock ? "uncertainties, the readings' and the board clock's combined"
                  : "uncertainties") +
           " (about 95 % confidence): " + VerdictName(*SummaryVerdict(summary, check)) +
           (understated ? " (judged by the standard error, which the Allan deviation shows "
                          "understates)"
                        : "") +
           (judged && summary.outOfRange > 0
                ? " (" + Count(summary.outOfRange, "reading", "readings") +
                      " out of range left out: the offset may be biased)"
                : "");
}

std::string SummaryText(const RunSummary& summary, const std::optional<NominalCheck>& check) {
    std::string text = "ostrevan-cli: " + Count(summary.readings, "reading", "readings") + ", " +
                       std::to_string(summary.outOfRange) + " out of range" +
                       (summary.outOfRange > 0 ? " (counted, not in the figures)\n" : "\n");
    if (summary.timebasePpm != 0.0)
        text += "frequency corrected for a board clock " + Signed(summary.timebasePpm) +
                " ppm off: each reading times " +
                Level(CorrectedForTimebase(1.0, summary.timebasePpm)) + "\n";
    text += SeriesLine("frequency Hz", summary.frequencyHz);
    if (summary.frequencyHz.count > 0)
        text += "frequency Hz: standard error of the mean " +
                Spread(summary.frequencyHz.standardError) + " (readings taken as independent)\n";
    text += SeriesLine("duty %", summary.dutyPercent);

    text += StabilityLines(summary);
    if (check) text += NominalLines(summary, *check);
    return text;
}

}  // namespace cli
