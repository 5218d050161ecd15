/*
 * The oscillator's phase as kept segments of constant frequency, drawn as
 * time reaches them.
 */
#include "board/oscillator.h"

#include <algorithm>
#include <cmath>

namespace board {
namespace {

constexpr double kHourNs = 3.6e12;
constexpr double kSecondNs = 1.0e9;
constexpr double kPpm = 1.0e-6;
constexpr double kSlowest = -0.5;  // fractional frequency, as the header says
constexpr double kFastest = 1.0;

// A segment's index for a time or a count of segments, clamped so that no
// input can make the conversion undefined.
std::int64_t SegmentIndex(double x) {
    constexpr double kLimit = 1.0e15;
    if (!(x > -kLimit)) return -static_cast<std::int64_t>(kLimit);
    if (x > kLimit) return static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(std::floor(x));
}

}  // namespace

Oscillator::Oscillator(double frequencyHz, OscillatorNoise noise, std::uint64_t seed)
    : nominalPerNs_(frequencyHz / kSecondNs), noise_(noise), random_(seed) {
    lastPerNs_ = nominalPerNs_;
    knots_.push_back(0.0);
}

double Oscillator::NextFrequency(std::int64_t segment) {
    const double midHours = (static_cast<double>(segment) + 0.5) * kSegmentNs / kHourNs;
    double ppm = noise_.driftPpmPerHour * midHours + walk_;
    if (noise_.whiteFmPpm > 0.0)
        ppm += noise_.whiteFmPpm * std::sqrt(kSecondNs / kSegmentNs) * normal_(random_);
    if (noise_.rwFmPpm > 0.0)
        walk_ += noise_.rwFmPpm * std::sqrt(kSegmentNs / kSecondNs) * normal_(random_);
    return nominalPerNs_ * (1.0 + std::clamp(ppm * kPpm, kSlowest, kFastest));
}

double Oscillator::FrequencyOf(std::size_t kept) const {
    return (knots_[kept + 1] - knots_[kept]) / kSegmentNs;
}

void Oscillator::Reach(std::int64_t segment) {
    std::int64_t last = firstKnot_ + static_cast<std::int64_t>(knots_.size()) - 1;
    if (segment + 1 - last > kKeptSegments) {
        // A leap: the segments between are never looked at, so only the
        // phase and the random walk carry across it.
        const std::int64_t first = segment + 1 - kKeptSegments;
        const double skipped = static_cast<double>(first - last);
        const double cycles = knots_.back() + skipped * kSegmentNs * lastPerNs_;
        if (noise_.rwFmPpm > 0.0)
            walk_ +=
                noise_.rwFmPpm * std::sqrt(skipped * kSegmentNs / kSecondNs) * normal_(random_);
        knots_.assign(1, cycles);
        firstKnot_ = first;
        last = first;
    }
    for (; last < segment + 1; ++last) {
        lastPerNs_ = NextFrequency(last);
        knots_.push_back(knots_.back() + lastPerNs_ * kSegmentNs);
        if (static_cast<std::int64_t>(knots_.size()) > kKeptSegments + 1) {
            knots_.pop_front();
            ++firstKnot_;
        }
    }
}

double Oscillator::CyclesAt(double ns) {
    if (!std::isfinite(ns)) return ns;
    const std::int64_t segment = SegmentIndex(ns / kSegmentNs);
    Reach(std::max(segment, firstKnot_));
    const std::int64_t kept = std::clamp<std::int64_t>(
        segment - firstKnot_, 0, static_cast<std::int64_t>(knots_.size()) - 2);
    const auto index = static_cast<std::size_t>(kept);
    const double start = static_cast<double>(firstKnot_ + kept) * kSegmentNs;
    return knots_[index] + (ns - start) * FrequencyOf(index);
}

double Oscillator::TimeOf(double cycles) {
    if (!std::isfinite(cycles)) return cycles;
    Reach(firstKnot_);
    while (knots_.back() < cycles) {
        const double ahead = (cycles - knots_.back()) / (lastPerNs_ * kSegmentNs);
        const std::int64_t last = firstKnot_ + static_cast<std::int64_t>(knots_.size()) - 1;
        // The unit asks only for edges it has reached; a time further on
        // than the kept segments is no edge of a call, and is told at the
        // last frequency without drawing them.
        if (!(ahead < static_cast<double>(kKeptSegments)))
            return static_cast<double>(last) * kSegmentNs + (cycles - knots_.back()) / lastPerNs_;
        Reach(last + SegmentIndex(ahead));
    }
    const auto after = std::upper_bound(knots_.begin(), knots_.end(), cycles);
    const std::size_t index = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - knots_.begin() - 1, 0)), 0,
        knots_.size() - 2);
    const double start =
        static_cast<double>(firstKnot_ + static_cast<std::int64_t>(index)) * kSegmentNs;
    return start + (cycles - knots_[index]) / FrequencyOf(index);
}

}  // namespace board
