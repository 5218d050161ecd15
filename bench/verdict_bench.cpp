/*
 * ostrevan-verdict-bench: how often the limit test gives a wrong verdict
 * for a signal exactly at its limit, where the only right verdict is
 * UNDECIDED, under three ways of deciding how many readings a run takes:
 * a count fixed beforehand from the true spread, the stop at the first
 * reading from the tenth on whose own uncertainty is under --target-ppm
 * (what ostrevan-cli did before), and the count the first readings'
 * spread fixes (what it does now, cli/stats.h PlannedReadings: the first
 * stretch of cli::kFirstStretchReadings). For each
 * the share of PASS and FAIL, the readings taken on average, and the mean
 * error of the offset in units of its printed standard uncertainty (a
 * stop that favours readings near the nominal shows there as a bias).
 *
 * The readings are drawn here, not read from the simulated board, which
 * runs on the real clock: ten thousand runs would take hours. Each is
 * worked out as the board's gate and capture work (a count of the 20 ms
 * gate, or the reciprocal of a period in 40 ns ticks, each phase placed at
 * random against the edges) of a signal with white frequency noise, and
 * fed to the summary the program prints (cli::RunStats,
 * cli::SummaryVerdict). Not a test: it measures rates, so nothing here
 * runs under CTest. An argument gives the runs per line (default 10000).
 */
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>

#include "cli/crystal.h"
#include "cli/stats.h"
#include "measure/cycle.h"

namespace {

constexpr double kToleranceppm = 30.0;
constexpr std::uint64_t kDefaultRuns = 10000;
constexpr std::uint64_t kLongestRun = 100000;
// The old stop looked from the tenth reading in range on.
constexpr std::uint64_t kOldFewestReadings = 10;

// A signal, how it is read, and the target asked for.
struct Scenario {
    const char* name;
    double nominalHz;
    double noisePpm;  // the sd of one reading's frequency
    bool fromPeriod;  // the reciprocal of a period, else a 20 ms count
    double targetPpm;
};

enum class Stop { kFixed, kFirstBelowTarget, kPlanned };

class Signal {
public:
    Signal(const Scenario& s, std::uint64_t seed) : s_(s), random_(seed) {}

    // The next reading of a signal exactly at the upper limit.
    measure::Reading Next() {
        const double hz = s_.nominalHz * (1.0 + kToleranceppm * 1e-6) *
                          (1.0 + noise_(random_) * s_.noisePpm * 1e-6);
        measure::Reading r;
        if (s_.fromPeriod) {
            constexpr double kTick = 40e-9;  // the period's 25 MHz clock
            const double ticks = std::floor(1.0 / hz / kTick + phase_(random_));
            r.shownHz = 1.0 / (ticks * kTick);
            r.frequencyHz = static_cast<std::int32_t>(hz);
            r.shownFromPeriod = true;
            r.periodClockCode = ClockCode{0};
            r.countClockCode = ClockCode{3};
        } else {
            constexpr double kGate = 0.02;
            const double counts = std::floor(hz * kGate + phase_(random_));
            r.shownHz = counts / kGate;
            r.frequencyHz = static_cast<std::int32_t>(r.shownHz);
            r.countClockCode = ClockCode{3};
        }
        return r;
    }

private:
    const Scenario& s_;
    std::mt19937_64 random_;
    std::normal_distribution<double> noise_{0.0, 1.0};
    std::uniform_real_distribution<double> phase_{0.0, 1.0};
};

struct Tally {
    std::uint64_t pass = 0;
    std::uint64_t fail = 0;
    std::uint64_t readings = 0;
    double errorInU = 0.0;  // summed (offset - true) / u
};

void OneRun(const Scenario& s, Stop stop, std::uint64_t seed, Tally& tally) {
    Signal signal(s, seed);
    cli::RunStats stats;
    const cli::NominalCheck check{s.nominalHz, s.targetPpm, kToleranceppm};
    // The count a user who knew the spread would ask for with --count.
    const double perReading = s.noisePpm / s.targetPpm;
    const auto fixed = static_cast<std::uint64_t>(std::ceil(perReading * perReading));
    cli::RunSummary summary;
    for (std::uint64_t n = 1; n <= kLongestRun; ++n) {
        stats.Add(signal.Next(), 0.1 * static_cast<double>(n));
        summary = stats.Summary();
        bool done = false;
        if (stop == Stop::kFixed) {
            done = n >= fixed;
        } else if (stop == Stop::kPlanned) {
            done = cli::TargetReached(summary, check);
        } else if (summary.frequencyHz.count >= kOldFewestReadings) {
            const std::optional<cli::Offset> o = cli::OffsetOf(summary, s.nominalHz);
            done = o && o->readingsUncertaintyPpm && *o->readingsUncertaintyPpm <= s.targetPpm;
        }
        if (done) break;
    }
    const std::optional<cli::Verdict> verdict = cli::SummaryVerdict(summary, check);
    if (verdict == cli::Verdict::kPass) ++tally.pass;
    if (verdict == cli::Verdict::kFail) ++tally.fail;
    tally.readings += summary.frequencyHz.count;
    const std::optional<cli::Offset> o = cli::OffsetOf(summary, s.nominalHz);
    if (o && o->uncertaintyPpm && *o->uncertaintyPpm > 0.0)
        tally.errorInU += (o->ppm - kToleranceppm) / *o->uncertaintyPpm;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t runs = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : kDefaultRuns;
    if (runs == 0) {
        std::fprintf(stderr, "ostrevan-verdict-bench: the runs per line are a number above 0\n");
        return 2;
    }
    const Scenario scenarios[] = {
        {"1 kHz, period", 1000.0, 100.0, true, 12.0},
        {"4 MHz, 20 ms", 4000000.0, 20.0, false, 3.0},
        // A spread below the 12.5 ppm step: the readings dither between a
        // few values, and a run of alike ones looks precise.
        {"4 MHz, 20 ms", 4000000.0, 5.0, false, 1.5},
    };
    std::printf(
        "Verdicts of +-%.0f ppm for a signal exactly at +%.0f ppm (right: UNDECIDED),\n"
        "%llu runs a line, white frequency noise; the old stop from the %lluth reading\n"
        "in range on, the count fixed by the first %llu\n",
        kToleranceppm, kToleranceppm, static_cast<unsigned long long>(runs),
        static_cast<unsigned long long>(kOldFewestReadings),
        static_cast<unsigned long long>(cli::kFirstStretchReadings));
    std::printf("  %-14s %6s %6s  %-26s %7s %7s %7s %9s %10s\n", "signal", "sd ppm", "target",
                "how many readings", "PASS %", "FAIL %", "wrong %", "readings", "error / u");
    for (const Scenario& s : scenarios) {
        const struct {
            Stop stop;
            const char* name;
        } stops[] = {{Stop::kFixed, "fixed from the true sd"},
                     {Stop::kFirstBelowTarget, "first under the target"},
                     {Stop::kPlanned, "planned from the first"}};
        for (const auto& stop : stops) {
            Tally tally;
            for (std::uint64_t i = 0; i < runs; ++i) OneRun(s, stop.stop, 1000 + i, tally);
            const double n = static_cast<double>(runs);
            std::printf("  %-14s %6.0f %6.1f  %-26s %7.2f %7.2f %7.2f %9.1f %+10.3f\n", s.name,
                        s.noisePpm, s.targetPpm, stop.name,
                        100.0 * static_cast<double>(tally.pass) / n,
                        100.0 * static_cast<double>(tally.fail) / n,
                        100.0 * static_cast<double>(tally.pass + tally.fail) / n,
                        static_cast<double>(tally.readings) / n, tally.errorInU / n);
            std::fflush(stdout);
        }
    }
    return 0;
}
