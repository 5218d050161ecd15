/*
 * The chi-squared quantile as the inverse of the regularised lower
 * incomplete gamma function P(k/2, x/2), found by bisection in the
 * logarithm of x so that it holds for a fraction of a degree of freedom
 * (quantiles near 0) as well as for millions. P is the power series below
 * x = a + 1 and the continued fraction of its complement above, each
 * summed until a term no longer changes the sum. Past kWilsonHilferty
 * degrees of freedom the cube-root normal approximation is used instead:
 * there it is exact to far below the printed digits, and the series would
 * need a number of terms that grows as the root of the degrees.
 */
#include "cli/confidence.h"

#include <cmath>
#include <limits>

namespace cli {
namespace {

constexpr double kWilsonHilferty = 1.0e5;
constexpr double kTiny = 1.0e-300;
constexpr int kMostTerms = 100000;

double RegularisedLowerGamma(double a, double x) {
    if (x <= 0.0) return 0.0;
    const double front = std::exp(-x + a * std::log(x) - std::lgamma(a));
    if (x < a + 1.0) {
        double term = 1.0 / a;
        double sum = term;
        for (int n = 1; n < kMostTerms; ++n) {
            term *= x / (a + n);
            sum += term;
            if (term < sum * 1.0e-16) break;
        }
        return front * sum;
    }
    // Lentz's evaluation of the continued fraction for Q = 1 - P.
    double b = x + 1.0 - a;
    double c = 1.0 / kTiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < kMostTerms; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < kTiny) d = kTiny;
        c = b + an / c;
        if (std::fabs(c) < kTiny) c = kTiny;
        d = 1.0 / d;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1.0) < 1.0e-16) break;
    }
    return 1.0 - front * h;
}

// z with Phi(z) = p, by bisection on the complementary error function.
double NormalQuantile(double p) {
    double lo = -40.0, hi = 40.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2.0;
        if (0.5 * std::erfc(-mid / std::sqrt(2.0)) < p)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2.0;
}

}  // namespace

double WhiteFmAllanEdf(std::uint64_t terms, std::uint64_t factor, std::uint64_t stride) {
    if (terms == 0 || factor == 0) return 0.0;
    const double m = static_cast<double>(factor);
    // The phase points of a stretch whose starts, every `stride` readings,
    // number `terms`: 2m readings for the last start, one more point.
    const double n = static_cast<double>(terms - 1) * static_cast<double>(stride) + 2.0 * m + 1.0;
    return (3.0 * (n - 1.0) / (2.0 * m) - 2.0 * (n - 2.0) / n) * 4.0 * m * m / (4.0 * m * m + 5.0);
}

double ChiSquaredQuantile(double p, double dof) {
    if (!(p > 0.0 && p < 1.0 && dof > 0.0 && std::isfinite(dof)))
        return std::numeric_limits<double>::quiet_NaN();
    const double spread = 2.0 / (9.0 * dof);
    const double cube = 1.0 - spread + NormalQuantile(p) * std::sqrt(spread);
    if (dof > kWilsonHilferty) return dof * cube * cube * cube;

    const double a = dof / 2.0;
    double lo = dof, hi = dof;  // brackets, widened until they hold p
    while (lo > kTiny && RegularisedLowerGamma(a, lo / 2.0) >= p) lo /= 2.0;
    while (RegularisedLowerGamma(a, hi / 2.0) < p) hi *= 2.0;
    for (int i = 0; i < 200 && hi > lo * (1.0 + 1.0e-13); ++i) {
        const double mid = std::sqrt(lo * hi);
        if (RegularisedLowerGamma(a, mid / 2.0) < p)
            lo = mid;
        else
            hi = mid;
    }
    return std::sqrt(lo * hi);
}

DeviationInterval IntervalOf(double deviation, double edf) {
    if (!(edf > 0.0)) return {deviation, deviation};
    return {deviation * std::sqrt(edf / ChiSquaredQuantile(kIntervalHigh, edf)),
            deviation * std::sqrt(edf / ChiSquaredQuantile(kIntervalLow, edf))};
}

}  // namespace cli
