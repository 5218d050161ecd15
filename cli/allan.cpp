/*
 * The octave Allan estimator. An octave starts taking sums in a stretch
 * when the one below it gives its first term, at position 2m of the lower
 * octave: its ring then still holds every sum back to the stretch's start,
 * which is every sum the higher octave needs so far (its stride is twice
 * the lower one's or equal, so it takes every other sum, or all).
 */
#include "cli/allan.h"

#include <cmath>

#include "cli/confidence.h"

namespace cli {

void OctaveAllan::Level::Push(double sum) {
    newest = (newest + 1) % ring.size();
    ring[newest] = sum;
    if (filled < ring.size()) ++filled;
}

double OctaveAllan::Level::Back(std::size_t samples) const {
    return ring[(newest + ring.size() - samples) % ring.size()];
}

OctaveAllan::OctaveAllan(std::uint64_t fullOverlapSteps)
    : steps_(fullOverlapSteps == 0 ? 1 : fullOverlapSteps) {
    Level first;
    first.ring.assign(static_cast<std::size_t>(3 * steps_ + 1), 0.0);
    levels_.push_back(std::move(first));
    Activate(0);
}

void OctaveAllan::Activate(std::size_t level) {
    if (level == levels_.size()) {
        Level next;
        next.factor = levels_[level - 1].factor * 2;
        next.stride = next.factor > steps_ ? next.factor / steps_ : 1;
        next.ring.assign(static_cast<std::size_t>(3 * steps_ + 1), 0.0);
        levels_.push_back(std::move(next));
    }
    Level& l = levels_[level];
    l.active = true;
    l.closedEdf += WhiteFmAllanEdf(l.stretchTerms, l.factor, l.stride);
    l.stretchTerms = 0;
    l.filled = 0;
    l.newest = 0;
    if (level == 0) {
        l.Push(0.0);  // the sum of no values, at the stretch's start
        return;
    }
    // The sums so far, oldest first, from the octave below.
    const Level& below = levels_[level - 1];
    for (std::size_t back = below.filled; back-- > 0;) {
        const std::uint64_t at = position_ - back * below.stride;
        if (at % l.stride == 0) l.Push(below.Back(back));
    }
}

void OctaveAllan::Add(double value) {
    if (!haveReference_) {
        reference_ = value;
        haveReference_ = true;
    }
    sum_ += value - reference_;
    ++position_;
    for (std::size_t i = 0; i < levels_.size() && levels_[i].active; ++i) {
        Level& l = levels_[i];
        if (position_ % l.stride != 0) continue;
        l.Push(sum_);
        if (position_ < 2 * l.factor) continue;
        const std::size_t span = static_cast<std::size_t>(l.factor / l.stride);
        const double difference =
            (l.Back(0) - 2.0 * l.Back(span) + l.Back(2 * span)) / static_cast<double>(l.factor);
        l.squaredDifferences += difference * difference;
        ++l.terms;
        ++l.stretchTerms;
        if (position_ >= 3 * l.factor) {
            const double second =
                (l.Back(0) - 3.0 * l.Back(span) + 3.0 * l.Back(2 * span) - l.Back(3 * span)) /
                static_cast<double>(l.factor);
            l.squaredSecondDifferences += second * second;
            ++l.hadamardTerms;
        }
        if (position_ == 2 * l.factor && (i + 1 == levels_.size() || !levels_[i + 1].active)) {
            Activate(i + 1);
            break;  // the new octave already holds this position's sum
        }
    }
}

void OctaveAllan::Interrupt() {
    for (Level& l : levels_) l.active = false;
    sum_ = 0.0;
    position_ = 0;
    Activate(0);
}

std::vector<AllanOctave> OctaveAllan::Octaves() const {
    std::vector<AllanOctave> octaves;
    for (const Level& l : levels_) {
        if (l.terms == 0) continue;
        AllanOctave o;
        o.factor = l.factor;
        o.terms = l.terms;
        o.deviation = std::sqrt(l.squaredDifferences / (2.0 * static_cast<double>(l.terms)));
        o.edf = l.closedEdf + WhiteFmAllanEdf(l.stretchTerms, l.factor, l.stride);
        o.hadamardTerms = l.hadamardTerms;
        if (l.hadamardTerms > 0)
            o.hadamard = std::sqrt(l.squaredSecondDifferences /
                                   (6.0 * static_cast<double>(l.hadamardTerms)));
        octaves.push_back(o);
    }
    return octaves;
}

}  // namespace cli
