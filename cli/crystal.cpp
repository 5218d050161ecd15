/*
 * The crystal check's arithmetic. The resolution follows the cycle's own
 * ranging (measure/ranging.h), so that it names the gate and the clock
 * the reading was really taken with.
 */
#include "cli/crystal.h"

#include <algorithm>
#include <cmath>

#include "measure/ranging.h"
#include "measure/timer_wiring.h"

namespace cli {
namespace {

constexpr double kPpm = 1e6;

}  // namespace

double CorrectedForTimebase(double hz, double timebasePpm) {
    return hz * (1.0 + timebasePpm / kPpm);
}

std::optional<ReadingGrid> GridOfReading(const measure::Reading& reading) {
    if (reading.outOfRange) return std::nullopt;
    if (reading.shownFromPeriod && reading.periodClockCode)
        return ReadingGrid{true, *reading.periodClockCode};
    return ReadingGrid{false, reading.countClockCode};
}

double ReadingResolutionHz(const measure::Reading& reading) {
    const std::optional<ReadingGrid> grid = GridOfReading(reading);
    if (!grid) return 0.0;
    return grid->ofPeriod ? measure::PeriodStepHz(reading.shownHz, grid->code)
                          : measure::CountStepHz(grid->code);
}

MeanUncertainty UncertaintyOfMean(std::uint64_t count, std::optional<double> standardDeviation,
                                  double resolutionHz) {
    MeanUncertainty u;
    if (count == 0) return u;
    const double n = static_cast<double>(count);
    const bool alike = !standardDeviation || *standardDeviation == 0.0;
    u.resolutionHz = resolutionHz / std::sqrt(alike ? 12.0 : 12.0 * n);
    if (count < 2 || !standardDeviation) return u;
    if (*standardDeviation == 0.0) {
        u.hz = u.resolutionHz;
        u.basis = UncertaintyBasis::kOneRounding;
        return u;
    }
    const double spread = *standardDeviation / std::sqrt(n);
    const double rounding = u.resolutionHz;
    u.hz = std::max(spread, rounding);
    u.basis = spread >= rounding ? UncertaintyBasis::kSpread : UncertaintyBasis::kAveragedRounding;
    return u;
}

Offset OffsetFromNominal(double meanHz, const MeanUncertainty& uncertainty, double nominalHz,
                         double timebaseUncertaintyPpm) {
    Offset offset;
    offset.hz = meanHz - nominalHz;
    offset.ppm = offset.hz / nominalHz * kPpm;
    offset.basis = uncertainty.basis;
    offset.timebaseUncertaintyPpm = timebaseUncertaintyPpm;
    offset.resolutionHz = uncertainty.resolutionHz;
    offset.resolutionPpm = uncertainty.resolutionHz / nominalHz * kPpm;
    if (uncertainty.hz) {
        // The clock's share scales the mean as its correction does.
        const double clockHz = std::fabs(meanHz) * timebaseUncertaintyPpm / kPpm;
        offset.readingsUncertaintyPpm = *uncertainty.hz / nominalHz * kPpm;
        offset.uncertaintyHz = std::hypot(*uncertainty.hz, clockHz);
        offset.uncertaintyPpm = *offset.uncertaintyHz / nominalHz * kPpm;
    }
    return offset;
}

std::optional<Calibration> CalibrationFromReference(double meanHz, double readingsUncertaintyHz,
                                                    double nominalHz, double timebasePpm) {
    if (!(meanHz > 0.0)) return std::nullopt;
    // The mean as the board read it, before the correction it was given.
    const double raw = meanHz / CorrectedForTimebase(1.0, timebasePpm);
    Calibration c;
    c.timebasePpm = (nominalHz / raw - 1.0) * kPpm;
    // d(F / M) / dM = -F / M^2, so a share u / M of the mean is a share
    // F / M of that in the ratio.
    c.uncertaintyPpm = nominalHz / raw * (readingsUncertaintyHz / meanHz) * kPpm;
    return c;
}

Verdict LimitVerdict(const Offset& offset, double tolerancePpm) {
    if (!offset.uncertaintyPpm) return Verdict::kUndecided;
    const double reach = kCoverageFactor * *offset.uncertaintyPpm;
    if (offset.ppm - reach >= -tolerancePpm && offset.ppm + reach <= tolerancePpm)
        return Verdict::kPass;
    if (offset.ppm - reach > tolerancePpm || offset.ppm + reach < -tolerancePpm)
        return Verdict::kFail;
    return Verdict::kUndecided;
}

std::optional<AllanUnderstatement> AllanStopsFalling(const std::vector<AllanOctave>& octaves) {
    const AllanOctave* longest = nullptr;
    const AllanOctave* before = nullptr;
    for (const AllanOctave& o : octaves) {
        if (o.terms < kFewestAllanPairs * o.factor) continue;
        before = longest;
        longest = &o;
    }
    if (longest == nullptr || before == nullptr ||
        !(longest->deviation > kFallingAtLeast * before->deviation))
        return std::nullopt;
    return AllanUnderstatement{longest->factor, longest->terms, longest->deviation};
}

const char* VerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::kPass:
            return "PASS";
        case Verdict::kFail:
            return "FAIL";
        case Verdict::kUndecided:
            break;
    }
    return "UNDECIDED";
}

}  // namespace cli
