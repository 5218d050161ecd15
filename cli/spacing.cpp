/*
 * The spacing's bins and the judgment read from them.
 */
#include "cli/spacing.h"

#include <algorithm>
#include <cmath>

#include "cli/options.h"

namespace cli {
namespace {

constexpr double kFirstSeconds = 1.0e-4;
constexpr double kBinRatio = 1.002;
constexpr std::int32_t kLastBin = 10372;  // 10^5 s: ln(10^9) / ln(1.002)
constexpr double kLastSeconds = 1.0e5;
constexpr double kAdvicePercentile = 0.99;
constexpr double kAdviceMargin = 1.1;

double Middle(std::int32_t bin) {
    return kFirstSeconds * std::pow(kBinRatio, static_cast<double>(bin) + 0.5);
}

// The smallest whole number of two significant digits at or above ms,
// a rounding error's hair above a whole number counting as that number.
std::uint64_t RoundedUp(double ms) {
    double unit = 1.0;
    while (ms / unit >= 100.0) unit *= 10.0;
    return static_cast<std::uint64_t>(std::ceil(ms / unit - 1.0e-9) * unit);
}

}  // namespace

void SpacingSpread::Add(double seconds) {
    ++count_;
    if (!(seconds > 0.0)) {
        ++notPositive_;
        return;
    }
    const double at = std::floor(std::log(seconds / kFirstSeconds) / std::log(kBinRatio));
    const std::int32_t bin =
        at < 0.0 ? 0 : (at > kLastBin ? kLastBin : static_cast<std::int32_t>(at));
    Bin& b = bins_[bin];
    ++b.count;
    b.sumSeconds += std::min(seconds, kLastSeconds);
}

SpacingJudgment SpacingSpread::Judge() const {
    SpacingJudgment j;
    j.count = count_;
    if (count_ == 0) return j;
    // The lower median: the value of rank ceil(n / 2), a spacing of 0 or
    // less counting below every other.
    const std::uint64_t medianRank = (count_ + 1) / 2;
    const auto percentileRank =
        static_cast<std::uint64_t>(std::ceil(kAdvicePercentile * static_cast<double>(count_)));
    std::uint64_t below = notPositive_;
    double percentileSeconds = 0.0;
    bool medianFound = below >= medianRank;
    for (const auto& [bin, b] : bins_) {
        below += b.count;
        if (!medianFound && below >= medianRank) {
            j.medianSeconds = b.sumSeconds / static_cast<double>(b.count);
            medianFound = true;
        }
        if (below >= percentileRank) {
            percentileSeconds = b.sumSeconds / static_cast<double>(b.count);
            break;
        }
    }
    if (!(j.medianSeconds > 0.0)) return j;
    std::uint64_t within = 0;
    for (const auto& [bin, b] : bins_)
        if (std::fabs(Middle(bin) - j.medianSeconds) <= kSpacingBand * j.medianSeconds)
            within += b.count;
    j.withinBandShare = static_cast<double>(within) / static_cast<double>(count_);
    j.steady = within * kOfSpacings >= count_ * kSteadySpacings;
    const double adviceMs = percentileSeconds * 1000.0 * kAdviceMargin;
    if (!j.steady && adviceMs <= static_cast<double>(kLongestIntervalMs))
        j.adviceIntervalMs = std::min(RoundedUp(adviceMs), kLongestIntervalMs);
    return j;
}

}  // namespace cli
