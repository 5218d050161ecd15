/*
 * The confidence of an Allan deviation: its equivalent degrees of freedom
 * and the interval they give it, with the chi-squared quantile that turns
 * one into the other. Pure arithmetic; no library beyond <cmath>.
 *
 * The estimate s^2 of an overlapping Allan variance sigma^2 is taken to be
 * distributed as sigma^2 chi^2(edf) / edf, so sigma lies between
 * s sqrt(edf / chi^2_p(edf)) at p = kIntervalHigh and p = kIntervalLow
 * with kIntervalHigh - kIntervalLow = 68 % confidence: one standard
 * deviation either side, as frequency-stability figures are usually given.
 *
 * The noise model is white frequency noise. It is what a counter's
 * readings mostly are: each reading the mean frequency over its own gate,
 * the oscillator's short-term noise and the count's rounding independent
 * from one reading to the next (and white frequency noise is the simulated
 * board's noise, white_fm_ppm). Its EDF is the published simple
 * approximation for the overlapping estimator (Howe, Allan and Barnes,
 * 1981), with N phase points (N - 1 readings) and factor m:
 *
 *     edf = (3 (N - 1) / (2 m) - 2 (N - 2) / N) * 4 m^2 / (4 m^2 + 5)
 *
 * Where drift or random-walk noise rule the long octaves, their terms are
 * more alike than white noise makes them and the interval is narrower than
 * it should be; the Hadamard deviation beside it, and the summary's line on
 * a deviation that stops falling, show when that is so.
 */
#ifndef OSTREVAN_CLI_CONFIDENCE_H
#define OSTREVAN_CLI_CONFIDENCE_H

#include <cstdint>

namespace cli {

constexpr double kIntervalLow = 0.16;
constexpr double kIntervalHigh = 0.84;

/* The EDF of one unbroken stretch's overlapping Allan variance at factor
 * m, from its `terms` starts taken every `stride` readings (stride 1: all
 * of them); 0 without a term. */
double WhiteFmAllanEdf(std::uint64_t terms, std::uint64_t factor, std::uint64_t stride);

/* x with P(chi^2(dof) <= x) = p, for 0 < p < 1 and dof > 0; NaN for any
 * other argument. Accurate to about 1e-10 of x. */
double ChiSquaredQuantile(double p, double dof);

/* The interval around `deviation` that the EDF gives; both ends equal the
 * deviation when the EDF is not above 0. */
struct DeviationInterval {
    double low = 0.0;
    double high = 0.0;
};
DeviationInterval IntervalOf(double deviation, double edf);

}  // namespace cli

#endif
