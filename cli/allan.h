/*
 * The overlapping Allan and Hadamard deviations of a series of frequency
 * readings at the octave averaging factors m = 1, 2, 4, ... (tau = m tau0),
 * in memory that does not grow with the run.
 *
 * The estimator: for every start j, the mean of the m values from j and
 * the mean of the m values that follow; sigma^2(m) is half the mean of the
 * squared difference of the two over every such start. The running sum S
 * of the values turns each term into (S[j+2m] - 2 S[j+m] + S[j]) / m, so
 * an octave needs only the running sums 0, m and 2m readings back.
 *
 * The overlapping Hadamard variance takes the second difference of three
 * such means instead, (S[j+3m] - 3 S[j+2m] + 3 S[j+m] - S[j]) / m, and is
 * a sixth of its mean square: the third difference of the phase. A linear
 * drift adds the same to every mean's step and so cancels in it, which is
 * why it stands beside the Allan deviation for a drifting oscillator.
 *
 * Memory: each octave keeps a ring of 3 kSteps + 1 running sums taken
 * every `stride` readings, stride = max(1, m / kSteps). Up to m = kSteps
 * the stride is 1 and the estimate is the fully overlapping one; above it
 * the starts j are taken every m / kSteps readings, still kSteps starts to
 * every 1 m of the run, which loses nothing worth having of the fully
 * overlapping estimate's confidence. With at most one octave per doubling
 * of the run, 1,000,000,000 readings need 30 rings: under 0.75 MB.
 *
 * Breaks: an out-of-range reading ends an unbroken stretch. A term needs
 * its 2m values within one stretch; the terms of all stretches are pooled
 * (summed and counted together), so each stretch weighs by its terms and
 * none is bridged across the gap. The Allan variance's degrees of freedom
 * (cli/confidence.h) are those of each stretch, summed.
 */
#ifndef OSTREVAN_CLI_ALLAN_H
#define OSTREVAN_CLI_ALLAN_H

#include <cstdint>
#include <optional>
#include <vector>

namespace cli {

struct AllanOctave {
    std::uint64_t factor = 1;  // m: tau = m tau0
    std::uint64_t terms = 0;   // starts j, at least one
    double deviation = 0.0;    // in the values' unit
    /* The Allan variance's equivalent degrees of freedom for white
     * frequency noise (cli/confidence.h). */
    double edf = 0.0;
    /* The overlapping Hadamard deviation, from its own starts (3m values
     * each); none before a stretch holds 3m. */
    std::uint64_t hadamardTerms = 0;
    std::optional<double> hadamard;
};

class OctaveAllan {
public:
    /* Up to this m every start is taken. */
    static constexpr std::uint64_t kSteps = 1024;

    /* `fullOverlapSteps` other than kSteps lets a test reach the strided
     * octaves on a short series. */
    explicit OctaveAllan(std::uint64_t fullOverlapSteps = kSteps);

    /* The next value, following the last unless Interrupt came between. */
    void Add(double value);
    /* The stretch ends: no term spans this point. */
    void Interrupt();

    /* The octaves with at least one term, m rising. */
    std::vector<AllanOctave> Octaves() const;

private:
    struct Level {
        std::uint64_t factor = 1;
        std::uint64_t stride = 1;
        bool active = false;  // taking running sums in this stretch
        std::vector<double> ring;
        std::size_t newest = 0;  // the index of the newest sum in ring
        std::size_t filled = 0;
        std::uint64_t terms = 0;
        std::uint64_t stretchTerms = 0;  // of terms, those of this stretch
        double closedEdf = 0.0;          // of the stretches before this one
        double squaredDifferences = 0.0;
        std::uint64_t hadamardTerms = 0;
        double squaredSecondDifferences = 0.0;

        void Push(double sum);
        double Back(std::size_t samples) const;  // 0: the newest
    };
    void Activate(std::size_t level);

    std::uint64_t steps_;
    bool haveReference_ = false;
    double reference_ = 0.0;      // the first value: the sums grow with drift alone
    double sum_ = 0.0;            // of this stretch's values less the reference
    std::uint64_t position_ = 0;  // values in this stretch
    std::vector<Level> levels_;
};

}  // namespace cli

#endif
