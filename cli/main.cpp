/*
 * ostrevan-cli: the counter's measurement cycle from the command line. It
 * opens the board as the window's connect button does, runs a cycle every
 * interval and prints each reading, and closes the board however it ends.
 */
#include <chrono>
#include <cstdio>

#include "cli/interrupt.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/stats.h"
#include "cli/wall_clock.h"
#include "device/tolvanio.h"
#include "measure/cycle.h"
#include "platform/kernel.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kExitInterrupted = 130;
constexpr int kExitNoBoard = 1;
constexpr int kExitBadArguments = 2;
constexpr int kExitOutputLost = 3;
constexpr long long kWaitSliceMs = 20;  // how soon a wait notices Ctrl-C

long long MsUntil(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
}

void WaitUntil(Clock::time_point t) {
    for (long long left = MsUntil(t); left > 0 && !cli::InterruptRequested(); left = MsUntil(t))
        Sleep(static_cast<std::uint32_t>(left < kWaitSliceMs ? left : kWaitSliceMs));
}

}  // namespace

int main(int argc, char** argv) {
    const cli::ParsedOptions parsed = cli::ParseOptions(argc, argv);
    if (!parsed.options) {
        std::fprintf(stderr, "ostrevan-cli: %s\nTry 'ostrevan-cli --help'.\n",
                     parsed.error.c_str());
        return kExitBadArguments;
    }
    const cli::Options& options = *parsed.options;
    if (options.help) {
        std::fputs(cli::HelpText(), stdout);
        return 0;
    }

    cli::InstallInterruptHandler();
    const DeviceHandle board = Tolvan_Open(0);
    if (board == 0) {
        std::fputs(
            "ostrevan-cli: no board could be opened (Tolvan_Open returned 0); "
            "is it connected? For the simulated board, check TOLVANIO_SIM.\n",
            stderr);
        return kExitNoBoard;
    }
    Tolvan_Initialize(board);  // its status is not examined, as in the window

    if (options.csv) {
        std::puts(cli::CsvHeader());
        std::fflush(stdout);
    }
    const std::chrono::milliseconds interval(options.intervalMs);
    const Clock::time_point first = Clock::now();
    Clock::time_point next = first;
    std::uint64_t taken = 0;
    cli::RunStats stats;
    bool outputLost = false;
    while (!cli::InterruptRequested() && (!options.count || taken < *options.count)) {
        WaitUntil(next);
        if (cli::InterruptRequested()) break;
        const Clock::time_point started = Clock::now();
        const std::int64_t startedUtcMs = cli::WallClockUnixMilliseconds();
        const Reading reading = RunMeasurementCycle(board);
        ++taken;
        const std::string line =
            options.csv
                ? cli::CsvRow(startedUtcMs, std::chrono::duration<double>(started - first).count(),
                              reading)
                : cli::ReadingLine(reading);
        // Whoever reads the output may go away (a pipe into head, say):
        // that ends the run like Ctrl-C, the board closed first.
        if (std::puts(line.c_str()) == EOF || std::fflush(stdout) != 0) {
            outputLost = true;
            break;
        }
        // The summary covers what was printed.
        if (options.stats) stats.Add(cli::SampleOf(reading));
        // No catching up: a late cycle moves the next one on.
        next = started + interval;
        if (next < Clock::now()) next = Clock::now();
    }

    Tolvan_Close(board);
    // Before the board is said closed: a console closing on Windows ends
    // the process as soon as it is.
    if (options.stats)
        std::fputs(cli::SummaryText(stats.Summary(), options.intervalMs).c_str(), stderr);
    cli::NoteBoardClosed();
    if (outputLost) return kExitOutputLost;
    return cli::InterruptRequested() ? kExitInterrupted : 0;
}
