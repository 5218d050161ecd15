/*
 * The simulated board's input as a real oscillator makes it: a frequency
 * that drifts linearly and wanders with white and random-walk frequency
 * noise, its phase continuous. The timer unit asks only two things of it,
 * the cycles run by a time and the time a number of cycles is reached, so
 * the counts and captures follow the wandering wave exactly as they follow
 * a steady one.
 *
 * The frequency is held constant over segments of kSegmentNs, one number
 * drawn for each, and the phase is the sum of the segments' cycles: a
 * piecewise-linear, rising function of time. White FM of sd w (ppm, the sd
 * of one second's mean frequency) is an independent fractional offset of
 * sd w sqrt(1 s / segment) in each segment; random-walk FM of r ppm moves
 * the fractional frequency by an independent step of sd r sqrt(segment /
 * 1 s) from each segment to the next (its change over one second has sd
 * r); the drift adds its ppm per hour times the segment's midpoint in
 * hours since time 0. The fractional frequency is held within [-0.5, +1]
 * so that no setting stops or races the wave.
 *
 * Segments are drawn as time reaches them, from one seeded generator, and
 * the last kKeptSegments kept: the timer unit looks back no further than a
 * pair of calls apart. A time before the kept ones is answered at the
 * first kept segment's frequency, and a leap of more than kKeptSegments
 * ahead (a board left open and idle) starts the kept segments anew there,
 * the phase carried on at the last frequency: both continuous, and bounded
 * in work and memory for any time.
 */
#ifndef OSTREVAN_BOARD_OSCILLATOR_H
#define OSTREVAN_BOARD_OSCILLATOR_H

#include <cstdint>
#include <deque>
#include <random>

namespace board {

struct OscillatorNoise {
    double driftPpmPerHour = 0.0;
    double whiteFmPpm = 0.0;
    double rwFmPpm = 0.0;

    /* Whether the frequency never moves, so the wave is strictly periodic. */
    bool Steady() const { return driftPpmPerHour == 0.0 && whiteFmPpm == 0.0 && rwFmPpm == 0.0; }
};

class Oscillator {
public:
    static constexpr double kSegmentNs = 1.0e6;
    static constexpr std::int64_t kKeptSegments = 200000;  // 200 s

    Oscillator(double frequencyHz, OscillatorNoise noise, std::uint64_t seed);

    /* Cycles of the wave from time 0 to `ns` (a finite time; before 0 the
     * first frequency runs backwards). */
    double CyclesAt(double ns);
    /* The time at which the wave has run `cycles` cycles. */
    double TimeOf(double cycles);

private:
    void Reach(std::int64_t segment);
    double NextFrequency(std::int64_t segment);
    double FrequencyOf(std::size_t kept) const;

    double nominalPerNs_;
    OscillatorNoise noise_;
    std::mt19937_64 random_;
    std::normal_distribution<double> normal_{0.0, 1.0};
    double walk_ = 0.0;           // the random walk's fractional offset now
    double lastPerNs_ = 0.0;      // the last drawn segment's cycles per ns
    std::int64_t firstKnot_ = 0;  // the segment index of knots_[0]
    std::deque<double> knots_;  // cycles at the start of each kept segment, and the end of the last
};

}  // namespace board

#endif
