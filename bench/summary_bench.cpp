/*
 * ostrevan-summary-bench: what ostrevan-cli's summary and picture cost
 * over a long run, without a board: 10^6 readings of a 4 MHz signal with
 * noise, a slow drift and an out-of-range reading now and then, fed to
 * the run's figures (cli/stats.h, with the octave Allan deviation) and to
 * --plot's record (cli/plot.h), as ostrevan-cli feeds them.
 *
 * Time: nanoseconds per reading for each, and the time of the summary's
 * text and the picture's SVG at the end. Memory: every allocation of the
 * program is counted (operator new is replaced here), and the largest
 * live heap is printed after 10^3, 10^4, 10^5 and 10^6 readings. It
 * grows only by one octave's ring (16 KiB) for each doubling of the
 * longest unbroken stretch, 31 rings at most, beside the picture's fixed
 * columns and bins: the target is under 1 MiB at 10^6 readings. Exits
 * with 1 when it is not. Not a test: timings depend on
 * the machine, so nothing here runs under CTest.
 */
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "cli/plot.h"
#include "cli/stats.h"

namespace {

std::size_t liveBytes = 0;
std::size_t mostLiveBytes = 0;

}  // namespace

// Each block carries its size in front, so that delete knows what it frees.
void* operator new(std::size_t size) {
    constexpr std::size_t kHeader = alignof(std::max_align_t);
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (block == nullptr) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    liveBytes += size;
    if (liveBytes > mostLiveBytes) mostLiveBytes = liveBytes;
    return block + kHeader;
}

void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    constexpr std::size_t kHeader = alignof(std::max_align_t);
    unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
    liveBytes -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kReadings = 1000000;
constexpr double kSpacingSeconds = 0.0152;  // back to back at 4 MHz
constexpr std::size_t kMostHeapBytes = std::size_t{1024} * 1024;

// A small generator of its own, so that every build sees the same run.
std::uint32_t NextRandom(std::uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    return *state;
}

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

}  // namespace

int main() {
    cli::RunStats stats;
    cli::RunPlot plot(0.0);
    std::uint32_t state = 1;
    double statsSeconds = 0.0, plotSeconds = 0.0;
    std::size_t heapAt10k = 0;
    std::printf("readings  largest live heap (bytes)\n");
    for (std::uint64_t i = 1; i <= kReadings; ++i) {
        measure::Reading r;
        r.frequencyHz = 4000000;
        r.countClockCode = 2;  // the 10 ms re-count
        r.outOfRange = NextRandom(&state) % 200000 == 0;
        // A count dithering between steps of 100 Hz around a slow drift.
        const double drift = 12.0 + 3.0 * std::sin(static_cast<double>(i) * 1e-5);
        r.shownHz = 4000000.0 + (NextRandom(&state) % 100 < drift ? 100.0 : 0.0);
        const double elapsed = kSpacingSeconds * static_cast<double>(i - 1);

        Clock::time_point t = Clock::now();
        stats.Add(r, elapsed);
        statsSeconds += Seconds(t);
        t = Clock::now();
        plot.Add(r, elapsed);
        plotSeconds += Seconds(t);

        if (i == 1000 || i == 10000 || i == 100000 || i == kReadings)
            std::printf("%8llu  %zu\n", static_cast<unsigned long long>(i), mostLiveBytes);
        if (i == 10000) heapAt10k = mostLiveBytes;
    }
    const std::size_t heapAtEnd = mostLiveBytes;

    Clock::time_point t = Clock::now();
    const cli::RunSummary summary = stats.Summary();
    const std::string text = cli::SummaryText(summary, cli::NominalCheck{4000000.0, 0.5, 10.0});
    const double summarySeconds = Seconds(t);
    t = Clock::now();
    const std::string svg =
        plot.Svg(summary, cli::NominalCheck{4000000.0, std::nullopt, std::nullopt});
    const double svgSeconds = Seconds(t);

    const double n = static_cast<double>(kReadings);
    std::printf("\nper reading: figures %.0f ns, picture %.0f ns (the clock read around each)\n",
                statsSeconds / n * 1e9, plotSeconds / n * 1e9);
    std::printf("at the end: summary %.3f ms (%zu octaves), SVG %.3f ms (%zu bytes)\n",
                summarySeconds * 1e3, summary.allanOctaves.size(), svgSeconds * 1e3, svg.size());
    std::printf("largest live heap: %zu bytes after 10^4 readings, %zu after 10^6\n", heapAt10k,
                heapAtEnd);
    std::fputs(text.c_str(), stdout);
    const bool bounded = heapAtEnd < kMostHeapBytes;
    std::printf("memory: %s (target: under %zu bytes at 10^6 readings)\n",
                bounded ? "met" : "MISSED", kMostHeapBytes);
    return bounded ? 0 : 1;
}
