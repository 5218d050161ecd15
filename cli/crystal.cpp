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

double ReadingResolutionHz(const measure::Reading& reading) {
    if (reading.outOfRange) return 0.0;
    if (reading.shownFromPeriod && reading.periodClockCode)
        return measure::PeriodStepHz(reading.shownHz, *reading.periodClockCode);
    return measure::CountStepHz(reading.countClockCode);
}

MeanUncertainty UncertaintyOfMean(std::uint64_t count, std::optional<double> standardDeviation,
                                  double resolutionHz) {
    MeanUncertainty u;
    if (count < 2 || !standardDeviation) return u;
    const double n = static_cast<double>(count);
    if (*standardDeviation == 0.0) {
        u.hz = resolutionHz / std::sqrt(12.0);
        u.basis = UncertaintyBasis::kOneRounding;
        return u;
    }
    const double spread = *standardDeviation / std::sqrt(n);
    const double rounding = resolutionHz / std::sqrt(12.0 * n);
    u.hz = std::max(spread, rounding);
    u.basis = spread >= rounding ? UncertaintyBasis::kSpread : UncertaintyBasis::kAveragedRounding;
    return u;
}

Offset OffsetFromNominal(double meanHz, const MeanUncertainty& uncertainty, double nominalHz) {
    Offset offset;
    offset.hz = meanHz - nominalHz;
    offset.ppm = offset.hz / nominalHz * kPpm;
    offset.uncertaintyHz = uncertainty.hz;
    if (uncertainty.hz) offset.uncertaintyPpm = *uncertainty.hz / nominalHz * kPpm;
    offset.basis = uncertainty.basis;
    return offset;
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
