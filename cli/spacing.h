/*
 * Whether the readings came evenly enough for an Allan deviation at one
 * tau, judged so that a few slow cycles do not spoil it. A back-to-back run
 * has now and then a cycle held up by the machine; the spacing's standard
 * deviation, which squares each of those, would call such a run uneven. The
 * judgment here is the share of spacings within kSpacingBand of their
 * median, which a few slow cycles barely move.
 *
 * In constant memory: the spacings are counted in bins 0.2 % apart (a
 * ratio of 1.002), from 0.1 ms to 10^5 s (a day's --interval and more;
 * a spacing beyond either end counts in the end's bin), kept sparsely, so a
 * steady run holds a few bins and no run more than the range's 10,400,
 * under 0.5 MB; a spacing beyond the range is taken as the range's end in
 * the median too, so that no sum of them overflows. The share is that of the bins' middles, good to
 * 0.1 % of the median, far inside the band; the median is the mean of the spacings in its bin, so
 * that a run of one spacing gives that spacing.
 */
#ifndef OSTREVAN_CLI_SPACING_H
#define OSTREVAN_CLI_SPACING_H

#include <cstdint>
#include <map>
#include <optional>

namespace cli {

/* The band around the median, as a fraction of it, and the share of the
 * spacings it must hold for the spacing to count as steady: nine in ten,
 * compared in whole numbers so that a share of exactly nine tenths is
 * steady on every build (the 32-bit build's extended registers would
 * otherwise decide it either way). */
constexpr double kSpacingBand = 0.1;
constexpr std::uint64_t kSteadySpacings = 9;
constexpr std::uint64_t kOfSpacings = 10;
constexpr double kSteadySpacingShare =
    static_cast<double>(kSteadySpacings) / static_cast<double>(kOfSpacings);

struct SpacingJudgment {
    std::uint64_t count = 0;
    double medianSeconds = 0.0;
    double withinBandShare = 0.0;  // 0 to 1
    bool steady = false;
    /* While the spacing is uneven: the --interval, in milliseconds, above
     * the slow cycles (the spacing 99 in 100 readings stay under, a tenth
     * more, rounded up to two digits), at which every reading starts on the
     * interval's beat; none where that is beyond the longest --interval. */
    std::optional<std::uint64_t> adviceIntervalMs;
};

class SpacingSpread {
public:
    void Add(double seconds);
    /* Steady only from one spacing on with a median above 0. */
    SpacingJudgment Judge() const;

private:
    std::uint64_t count_ = 0;
    std::uint64_t notPositive_ = 0;  // a spacing of 0 or less, or not a number
    struct Bin {
        std::uint64_t count = 0;
        double sumSeconds = 0.0;
    };
    std::map<std::int32_t, Bin> bins_;
};

}  // namespace cli

#endif
