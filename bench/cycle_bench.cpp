/*
 * ostrevan-bench: how the measurement cycle performs on the simulated
 * board, on the real clock.
 *
 * (a) Time: the wall time of one cycle against the fixed waits it cannot
 *     avoid (the gates it counts with and the capture's 50 ms sleep), as an
 *     overhead ratio; the target is under 2 %.
 * (b) Accuracy: over a sweep from 47 Hz to 8.333 MHz, the shown value's
 *     error against the simulated frequency, next to the quantisation bound
 *     of the method the cycle used: one count of the last gate (400 / 2^code
 *     Hz), or, where the reciprocal of the period is shown, one tick of the
 *     period's clock. The target is every reading within its bound.
 *
 * Prints a table of each and exits with 1 when a target is missed. Not a
 * test: timings depend on the machine, so nothing here runs under CTest.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/sim_setting.h"
#include "device/tolvanio.h"
#include "measure/cycle.h"
#include "measure/frequency.h"
#include "measure/ranging.h"
#include "measure/timer_wiring.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimedCycles = 20;
constexpr int kSweepCycles = 3;
constexpr int kSweepPoints = 36;
constexpr double kLowestHz = 47.0;
constexpr double kHighestHz = 8333333.0;
constexpr double kOverheadTarget = 0.02;

using bench::SetSim;

DeviceHandle OpenAt(double hz) {
    char sim[64];
    std::snprintf(sim, sizeof sim, "freq=%.3f,duty=50", hz);
    SetSim(sim);
    const DeviceHandle board = Tolvan_Open(0);
    if (board != 0) Tolvan_Initialize(board);
    return board;
}

// One gate pulse of channel 1 at this clock code, in milliseconds.
double GateMs(ClockCode code) {
    return 1000.0 * measure::kGateTicks * static_cast<double>(1 << code) / measure::kCountClockHz;
}

// The waits a cycle at this count must spend: the 5 ms gate, the re-count's
// gate, and the capture's sleep where a period is taken.
double FixedWaitsMs(std::int32_t countHz) {
    double ms = GateMs(1);
    if (const std::optional<ClockCode> gate = measure::RecountClockCode(countHz))
        ms += GateMs(*gate);
    if (measure::PeriodClockCode(countHz)) ms += 50.0;
    return ms;
}

struct Error {
    const char* method;
    double shownHz;
    double errorHz;
    double boundHz;
};

Error ErrorOf(const measure::Reading& r, double trueHz) {
    const double shown = r.shownHz;
    Error e{};
    e.shownHz = shown;
    e.errorHz = std::fabs(shown - trueHz);
    if (r.shownFromPeriod) {
        // A period of n ticks where the wave has n + x, 0 <= x < 1: the
        // reciprocal is off by at most what one tick makes of it.
        const ClockCode code = measure::PeriodClockCode(r.frequencyHz).value_or(3);
        const double tick = static_cast<double>(1 << code) / measure::kCountClockHz;
        const double period = 1.0 / trueHz;
        e.method = "period";
        e.boundHz = 1.0 / (period - tick) - trueHz;
    } else {
        const ClockCode code = measure::RecountClockCode(r.frequencyHz).value_or(1);
        e.method = "gate";
        e.boundHz = static_cast<double>(measure::kHzPerCountAtCode0 >> code);
    }
    return e;
}

bool TimeCycles() {
    std::printf("Cycle time against its fixed waits (%d cycles at each frequency)\n", kTimedCycles);
    std::printf("  %12s  %9s  %9s  %9s\n", "signal Hz", "waits ms", "wall ms", "overhead");
    bool met = true;
    for (const double hz : {1000.0, 100000.0, 1000000.0, 4500000.0, 7500000.0}) {
        const DeviceHandle board = OpenAt(hz);
        if (board == 0) {
            std::printf("  no board for %.0f Hz\n", hz);
            return false;
        }
        measure::RunMeasurementCycle(board);  // first touch of everything, not timed
        double wallMs = 0.0;
        double waitsMs = 0.0;
        for (int i = 0; i < kTimedCycles; ++i) {
            const Clock::time_point start = Clock::now();
            const measure::Reading r = measure::RunMeasurementCycle(board);
            wallMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            waitsMs += FixedWaitsMs(r.frequencyHz);
        }
        Tolvan_Close(board);
        const double overhead = (wallMs - waitsMs) / waitsMs;
        met = met && overhead < kOverheadTarget;
        std::printf("  %12.0f  %9.2f  %9.2f  %8.2f%%%s\n", hz, waitsMs / kTimedCycles,
                    wallMs / kTimedCycles, overhead * 100.0,
                    overhead < kOverheadTarget ? "" : "  over target");
    }
    std::printf("  target: overhead under %.0f %% of the waits\n\n", kOverheadTarget * 100.0);
    return met;
}

bool SweepErrors() {
    std::printf("Reading error over %.0f Hz to %.0f Hz (%d cycles at each frequency)\n", kLowestHz,
                kHighestHz, kSweepCycles);
    std::printf("  %12s  %6s  %14s  %10s  %10s\n", "signal Hz", "method", "shown Hz", "worst err",
                "bound");
    bool met = true;
    const double step = std::log(kHighestHz / kLowestHz) / (kSweepPoints - 1);
    for (int p = 0; p < kSweepPoints; ++p) {
        // In whole millihertz, as OpenAt hands the frequency to the board, so
        // that the reading is judged against the signal simulated.
        const double hz = std::round(kLowestHz * std::exp(step * p) * 1000.0) / 1000.0;
        const DeviceHandle board = OpenAt(hz);
        if (board == 0) {
            std::printf("  no board for %.3f Hz\n", hz);
            return false;
        }
        Error worst{};
        bool within = true;
        for (int i = 0; i < kSweepCycles; ++i) {
            const Error e = ErrorOf(measure::RunMeasurementCycle(board), hz);
            // A bound's own rounding is no miss: allow a part in 10^9.
            within = within && e.errorHz <= e.boundHz * (1.0 + 1e-9);
            if (i == 0 || e.errorHz > worst.errorHz) worst = e;
        }
        Tolvan_Close(board);
        met = met && within;
        std::printf("  %12.3f  %6s  %14.3f  %10.3f  %10.3f%s\n", hz, worst.method, worst.shownHz,
                    worst.errorHz, worst.boundHz, within ? "" : "  OUTSIDE");
    }
    std::printf("  target: every reading within its bound\n\n");
    return met;
}

}  // namespace

int main() {
    const bool timeMet = TimeCycles();
    const bool errorsMet = SweepErrors();
    std::printf("%s\n", timeMet && errorsMet ? "all targets met" : "a target was missed");
    return timeMet && errorsMet ? 0 : 1;
}
