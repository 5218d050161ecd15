/*
 * The crystal check: a run's mean frequency against a nominal one. The
 * correction for a board clock known to be off, the resolution of one
 * reading (what a run of identical readings cannot get below), the offset
 * in Hz and ppm with its standard uncertainty, and the limit test's
 * verdict. Pure arithmetic, so that every figure is tested by tables.
 *
 * What the uncertainty means. The standard error of the mean, sd / sqrt(n),
 * is the uncertainty of the mean only for readings whose errors are
 * independent (white frequency noise). Drift, or noise that falls as 1/f,
 * makes neighbouring readings alike, and the standard error then comes out
 * too small; the Allan deviation at long tau shows it, as it stops falling
 * like 1/sqrt(tau). The readings are also quantised: a gate count moves in
 * steps of one count (50 Hz for the 20 ms gate), a period in steps of one
 * clock tick. While the signal's phase wanders against the board's gate,
 * the readings dither between neighbouring steps and their mean resolves
 * finer than a step. How much finer the spread of a few readings tells
 * badly: with the signal close to a step, most readings are equal and a
 * run that happens to hold few of the others shows a spread, and so a
 * standard error, far too small (and --target-ppm would stop on it). So
 * the uncertainty is never taken below the rounding of a uniformly
 * placed step averaged over the readings, step / sqrt(12 n); and when
 * every reading is the same value they carry no dither at all, and it is
 * one reading's rounding, step / sqrt(12), which no number of readings
 * lowers.
 * The board clock's own error is not in the readings' spread: that is
 * what --timebase-ppm corrects, and the uncertainty of that correction
 * (--timebase-uncertainty-ppm) is independent of the readings', so the two
 * standard uncertainties combine as the root of the sum of their squares.
 * No number of readings lowers the clock's share.
 */
#ifndef OSTREVAN_CLI_CRYSTAL_H
#define OSTREVAN_CLI_CRYSTAL_H

#include <cstdint>
#include <optional>
#include <vector>

#include "cli/allan.h"
#include "measure/cycle.h"

namespace cli {

/*
 * A reading corrected for a board clock `timebasePpm` parts per million
 * fast: the gate is then that much shorter and a period's ticks that much
 * more, so both read low by the factor 1 / (1 + ppm / 10^6), which this
 * undoes. A reference of known frequency F read with mean M gives the
 * clock's error as (F / M - 1) x 10^6.
 */
double CorrectedForTimebase(double hz, double timebasePpm);

/* The values a reading in range can take: whole counts of the gate it was
 * counted with, or the reciprocals of whole numbers of ticks of the
 * period capture's clock; none for a reading out of range. Two readings
 * with equal grids could have taken the same values. */
struct ReadingGrid {
    bool ofPeriod = false;
    ClockCode code = 0;  // the count's gate, or the capture's clock
    bool operator==(const ReadingGrid& other) const {
        return ofPeriod == other.ofPeriod && code == other.code;
    }
};
std::optional<ReadingGrid> GridOfReading(const measure::Reading& reading);

/* The step between neighbouring values of one reading, in Hz: a count of
 * the gate it was counted with, or the change of the reciprocal by one
 * tick of the capture's clock. 0 for a reading out of range. */
double ReadingResolutionHz(const measure::Reading& reading);

/*
 * --target-ppm's first stretch: the readings in range whose spread fixes
 * how many the run takes (cli/stats.h, PlannedReadings). Stopping at the
 * first reading whose own standard error is under the target would stop
 * where the spread happens to look small, which favours decisive verdicts
 * at the limit; a count fixed from the first stretch, the later readings'
 * mean and spread never looked at, does not. Twenty, not ten: a count
 * planned from ten readings' spread is often short, and the verdicts at
 * the limit then go wrong nearly as often as with the stop
 * (ostrevan-verdict-bench, docs/measurements/verdicts.txt).
 */
constexpr std::uint64_t kFirstStretchReadings = 20;

/* The coverage factor of the limit test: about 95 % of a normal
 * distribution lies within two standard uncertainties. */
constexpr double kCoverageFactor = 2.0;

/* What the mean's standard uncertainty was taken from. */
enum class UncertaintyBasis {
    kSpread,            // the standard error of the mean, sd / sqrt(n)
    kAveragedRounding,  // step / sqrt(12 n), which was larger
    kOneRounding,       // step / sqrt(12): every reading the same value
};

/* The mean's standard uncertainty, in Hz (see the top of this file); none
 * from fewer than two readings. The resolution is the finest step the
 * mean itself resolves: the rounding step / sqrt(12 n), or one reading's
 * step / sqrt(12) when every reading is the same (or there is one); the
 * figures print no digit below it. 0 without readings. */
struct MeanUncertainty {
    std::optional<double> hz;
    UncertaintyBasis basis = UncertaintyBasis::kSpread;
    double resolutionHz = 0.0;
};
MeanUncertainty UncertaintyOfMean(std::uint64_t count, std::optional<double> standardDeviation,
                                  double resolutionHz);

struct Offset {
    double hz = 0.0;   // the mean less the nominal
    double ppm = 0.0;  // of the nominal
    /* Combined: the readings' and the board clock's. */
    std::optional<double> uncertaintyHz;
    std::optional<double> uncertaintyPpm;
    /* The readings' share alone, and the board clock's, in ppm. */
    std::optional<double> readingsUncertaintyPpm;
    double timebaseUncertaintyPpm = 0.0;
    UncertaintyBasis basis = UncertaintyBasis::kSpread;
    /* The mean's resolution (MeanUncertainty), in Hz and in ppm of the
     * nominal: the place the offset's figures are rounded to. */
    double resolutionHz = 0.0;
    double resolutionPpm = 0.0;
};
/* The offset of `meanHz` (corrected for the board clock) from the nominal;
 * its uncertainty the readings' combined with the clock correction's
 * `timebaseUncertaintyPpm`, a share of the mean. None without the
 * readings' share: a clock's uncertainty alone judges no mean. */
Offset OffsetFromNominal(double meanHz, const MeanUncertainty& uncertainty, double nominalHz,
                         double timebaseUncertaintyPpm = 0.0);

/*
 * The board clock's error that a run on a reference of exactly `nominalHz`
 * shows: the --timebase-ppm that makes its mean read the nominal, from a
 * mean `meanHz` already corrected for `timebasePpm`, with the standard
 * uncertainty the readings' `readingsUncertaintyHz` gives it (the
 * reference's own is the user's to add).
 */
struct Calibration {
    double timebasePpm = 0.0;
    double uncertaintyPpm = 0.0;
};
std::optional<Calibration> CalibrationFromReference(double meanHz, double readingsUncertaintyHz,
                                                    double nominalHz, double timebasePpm);

/*
 * Where the standard error understates. For independent readings the Allan
 * deviation falls as tau grows (as 1/sqrt(tau) for white noise, faster for
 * a reading's rounding); drift, random-walk and flicker noise stop it
 * falling, and the mean then wanders by about the deviation at the longest
 * tau, which no standard error of the readings shows. The octaves judged
 * are those with kFewestAllanPairs independent pairs or more (terms of at
 * least that many times m: the overlapping terms of one octave share their
 * readings m at a time), so that the chance spread of a long octave does
 * not pass for a trend. The deviation stopped falling when the longest of
 * them is above kFallingAtLeast of the one before: falling slower than
 * tau^(-1/4), halfway between white frequency noise's tau^(-1/2) and
 * flicker's flat line. The uncertainty it gives the mean is that longest
 * deviation, in Hz.
 */
constexpr std::uint64_t kFewestAllanPairs = 10;
constexpr double kFallingAtLeast = 0.8409;  // 2^(-1/4)
struct AllanUnderstatement {
    std::uint64_t factor = 1;  // of the longest octave judged
    std::uint64_t terms = 0;
    double uncertaintyHz = 0.0;
};
std::optional<AllanUnderstatement> AllanStopsFalling(const std::vector<AllanOctave>& octaves);

enum class Verdict { kPass, kFail, kUndecided };

/* PASS when offset +- kCoverageFactor uncertainties lies within
 * +-tolerance, FAIL when it lies wholly outside, UNDECIDED when it
 * straddles a limit or there is no uncertainty to judge by. */
Verdict LimitVerdict(const Offset& offset, double tolerancePpm);

const char* VerdictName(Verdict verdict);

}  // namespace cli

#endif
