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

void RunStats::Add(const measure::Reading& reading, double elapsedSeconds) {
    if (readings_ > 0) {
        spacing_.Add(elapsedSeconds - lastElapsedSeconds_);
        spacingSpread_.Add(elapsedSeconds - lastElapsedSeconds_);
    }
    lastElapsedSeconds_ = elapsedSeconds;
    ++readings_;
    if (reading.outOfRange) {
        ++outOfRange_;
        frequency_.Interrupt();
        allan_.Interrupt();
        duty_.Interrupt();
        return;
    }
    const double hz = CorrectedForTimebase(reading.shownHz, timebasePpm_);
    frequency_.Add(hz);
    allan_.Add(hz);
    line_.Add(elapsedSeconds, hz);
    const double resolution = ReadingResolutionHz(reading);
    if (resolution > resolutionHz_) resolutionHz_ = resolution;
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

bool TargetReached(const RunSummary& summary, const NominalCheck& check) {
    if (!check.targetPpm || summary.frequencyHz.count < kFewestReadingsForTarget) return false;
    const std::optional<Offset> offset = OffsetOf(summary, check.nominalHz);
    return offset && offset->readingsUncertaintyPpm &&
           *offset->readingsUncertaintyPpm <= *check.targetPpm;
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

std::string NominalLines(const RunSummary& summary, const NominalCheck& check) {
    const std::string nominal = Level(check.nominalHz);
    const std::optional<Offset> offset = OffsetOf(summary, check.nominalHz);
    std::string text = "offset from " + nominal + " Hz: ";
    if (!offset) {
        text += "- (no reading in range)\n";
    } else {
        text += Signed(offset->hz) + " Hz, " + Signed(offset->ppm) + " ppm, standard uncertainty " +
                Spread(offset->uncertaintyHz) + " Hz, " + Spread(offset->uncertaintyPpm) + " ppm";
        if (offset->timebaseUncertaintyPpm > 0.0)
            text += ": the readings' " + Spread(offset->readingsUncertaintyPpm) + " ppm" +
                    BasisNote(offset->basis) + " and the board clock's " +
                    Spread(offset->timebaseUncertaintyPpm) +
                    " ppm, combined as the root of the sum of their squares";
        else
            text += BasisNote(offset->basis);
        text += "\n";
        const SeriesFigures& f = summary.frequencyHz;
        const std::optional<Calibration> calibration =
            offset->uncertaintyHz
                ? CalibrationFromReference(
                      f.mean, *offset->readingsUncertaintyPpm * check.nominalHz / 1.0e6,
                      check.nominalHz, summary.timebasePpm)
                : std::nullopt;
        if (calibration)
            text += "as a reference of exactly " + nominal +
                    " Hz, the board clock: --timebase-ppm " + Spread(calibration->timebasePpm) +
                    ", standard uncertainty " + Spread(calibration->uncertaintyPpm) + " ppm\n";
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
    const std::optional<AllanUnderstatement> understated =
        offset && summary.spacingSteady ? AllanStopsFalling(summary.allanOctaves) : std::nullopt;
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
        text += "target " + Spread(*check.targetPpm) + " ppm: ";
        if (TargetReached(summary, check)) {
            text += "reached after " + Count(n, "reading", "readings") + " in range\n";
        } else {
            text += "not reached after " + Count(n, "reading", "readings") + " in range";
            if (offset && offset->basis == UncertaintyBasis::kOneRounding)
                text += "; the readings do not vary, so more of them cannot lower the uncertainty";
            text += "\n";
        }
    }
    if (check.tolerancePpm) {
        const bool clock = summary.timebaseUncertaintyPpm > 0.0;
        text += "limit test +-" + Spread(*check.tolerancePpm) + " ppm, offset +- 2 standard " +
                (clock ? "uncertainties, the readings' and the board clock's combined"
                       : "uncertainties") +
                " (about 95 % confidence): " + VerdictName(*SummaryVerdict(summary, check)) +
                (understated ? " (judged by the standard error, which the Allan deviation shows "
                               "understates)"
                             : "") +
                "\n";
    }
    return text;
}

}  // namespace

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
