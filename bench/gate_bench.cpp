/*
 * ostrevan-gate-bench: what the 20 ms gate plan (ostrevan-cli --gate 20)
 * buys against the window's gates, on the simulated board, on the real
 * clock. At 1, 4 and 8 MHz (each a little off its nominal, so that the
 * readings dither between steps as a real crystal's do) both plans run
 * their cycles back to back, as --interval 0 does, until the mean's
 * standard uncertainty, worked out as the crystal check works it out
 * (cli/crystal.h), is 1 ppm and then 0.1 ppm; for each the readings it
 * took and the seconds.
 *
 * A run that does not reach 0.1 ppm within the cap (an argument in
 * seconds, default 150) stops there, and its line gives the readings
 * projected from where it stopped (the uncertainty falls as 1 / sqrt(n))
 * at its measured rate, marked "projected". Not a test: the seconds depend
 * on the machine, so nothing here runs under CTest.
 */
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "bench/sim_setting.h"
#include "cli/crystal.h"
#include "device/tolvanio.h"
#include "measure/cycle.h"
#include "measure/ranging.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kOffsetPpm = 3.7;
constexpr double kDefaultCapSeconds = 150.0;

using bench::SetSim;

struct Reached {
    std::uint64_t readings = 0;
    double seconds = 0.0;
    bool projected = false;
};

struct Outcome {
    Reached onePpm;
    Reached tenthPpm;
    double readingsPerSecond = 0.0;
    std::uint64_t outOfRange = 0;
};

// The readings and seconds a target needs, projected from `n` readings in
// `seconds` whose uncertainty was `uPpm`.
Reached Projected(std::uint64_t n, double seconds, double uPpm, double targetPpm) {
    Reached r;
    r.readings = static_cast<std::uint64_t>(
        std::ceil(static_cast<double>(n) * (uPpm / targetPpm) * (uPpm / targetPpm)));
    r.seconds = seconds * static_cast<double>(r.readings) / static_cast<double>(n);
    r.projected = true;
    return r;
}

std::optional<Outcome> Run(double hz, measure::GatePlan plan, double capSeconds) {
    char sim[64];
    std::snprintf(sim, sizeof sim, "freq=%.3f,seed=7", hz);
    SetSim(sim);
    const DeviceHandle board = Tolvan_Open(0);
    if (board == 0) return std::nullopt;
    Tolvan_Initialize(board);
    Outcome out;
    // Welford's running mean and sum of squares of the in-range readings.
    std::uint64_t n = 0;
    double mean = 0.0;
    double squares = 0.0;
    double resolution = 0.0;
    double uPpm = 0.0;
    const Clock::time_point start = Clock::now();
    double seconds = 0.0;
    bool oneReached = false;
    while (true) {
        const measure::Reading r = measure::RunMeasurementCycle(board, plan);
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (r.outOfRange) {
            ++out.outOfRange;
        } else {
            ++n;
            const double delta = r.shownHz - mean;
            mean += delta / static_cast<double>(n);
            squares += delta * (r.shownHz - mean);
            resolution = std::max(resolution, cli::ReadingResolutionHz(r));
            const std::optional<double> sd =
                n > 1 ? std::optional<double>(std::sqrt(squares / static_cast<double>(n - 1)))
                      : std::nullopt;
            const cli::MeanUncertainty u = cli::UncertaintyOfMean(n, sd, resolution);
            if (u.hz && n >= cli::kFirstStretchReadings) {
                uPpm = *u.hz / hz * 1.0e6;
                if (!oneReached && uPpm <= 1.0) {
                    out.onePpm = Reached{n, seconds, false};
                    oneReached = true;
                }
                if (uPpm <= 0.1) {
                    out.tenthPpm = Reached{n, seconds, false};
                    break;
                }
            }
        }
        if (seconds >= capSeconds) {
            if (!oneReached) out.onePpm = Projected(n, seconds, uPpm, 1.0);
            out.tenthPpm = Projected(n, seconds, uPpm, 0.1);
            break;
        }
    }
    Tolvan_Close(board);
    out.readingsPerSecond = static_cast<double>(n + out.outOfRange) / seconds;
    return out;
}

void PrintReached(const Reached& r) {
    std::printf("  %9llu %9.1f%s", static_cast<unsigned long long>(r.readings), r.seconds,
                r.projected ? " projected" : "          ");
}

}  // namespace

int main(int argc, char** argv) {
    const double cap = argc > 1 ? std::atof(argv[1]) : kDefaultCapSeconds;
    std::printf(
        "Readings and seconds to a standard uncertainty of 1 ppm and 0.1 ppm, back to back,\n"
        "each signal %.1f ppm above its nominal (a run stops at %.0f s; beyond, projected)\n",
        kOffsetPpm, cap);
    std::printf("  %9s %-7s  %9s %9s%10s  %9s %9s%10s %9s %5s\n", "nominal", "gates", "1 ppm: n",
                "s", "", "0.1 ppm: n", "s", "", "per s", "out");
    for (const double nominal : {1.0e6, 4.0e6, 8.0e6}) {
        const double hz = std::round(nominal * (1.0 + kOffsetPpm * 1.0e-6) * 1000.0) / 1000.0;
        for (const measure::GatePlan plan :
             {measure::GatePlan::kWindow, measure::GatePlan::kTwentyMs}) {
            const std::optional<Outcome> o = Run(hz, plan, cap);
            if (!o) {
                std::printf("no board for %.3f Hz\n", hz);
                return 1;
            }
            std::printf("  %9.0f %-7s", nominal,
                        plan == measure::GatePlan::kWindow ? "window" : "20 ms");
            PrintReached(o->onePpm);
            PrintReached(o->tenthPpm);
            std::printf(" %9.1f %5llu\n", o->readingsPerSecond,
                        static_cast<unsigned long long>(o->outOfRange));
            std::fflush(stdout);
        }
    }
    return 0;
}
