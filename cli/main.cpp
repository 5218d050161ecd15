/*
 * ostrevan-cli: the counter's measurement cycle from the command line. It
 * opens the board as the window's connect button does, runs a cycle every
 * interval and prints each reading, and closes the board however it ends.
 * Given an earlier run's CSV in place of a board, it ends as that run
 * ended, from the readings the file holds.
 */
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "binding/dispatch.h"
#include "cli/console_mode.h"
#include "cli/csv.h"
#include "cli/device_binding.h"
#include "cli/error_line.h"
#include "cli/exit_status.h"
#include "cli/frequency_export.h"
#include "cli/interrupt.h"
#include "cli/named_files.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/plot.h"
#include "cli/stats.h"
#include "cli/wall_clock.h"
#include "device/tolvanio.h"
#include "measure/cycle.h"
#include "platform/clock.h"
#include "platform/file_write.h"
#include "platform/kernel.h"
#include "platform/named_file.h"
#include "replay/replay.h"
#include "text/message_quote.h"
#include "text/outcome.h"

namespace {

using Clock = std::chrono::steady_clock;

using namespace cli::exit_status;
constexpr long long kWaitSliceMs = 20;  // how soon a wait notices Ctrl-C

// Milliseconds left until `t`, rounded up, so that a wait never ends
// before it.
long long MsUntil(Clock::time_point t) {
    return std::chrono::ceil<std::chrono::milliseconds>(t - Clock::now()).count();
}

void WaitUntil(Clock::time_point t) {
    for (long long left = MsUntil(t); left > 0 && !cli::InterruptRequested(); left = MsUntil(t))
        Sleep(static_cast<std::uint32_t>(left < kWaitSliceMs ? left : kWaitSliceMs));
}

// Where the readings go: standard output, or the --output file.
std::FILE* g_out = stdout;

// The failure of a write to the output that met the C runtime's `error`,
// asked at once after it: the words for its cause.
text::Failure WriteFailure(int error) {
    return {std::strerror(platform::FileWriteFailureCause(error))};
}

// Writes `text` to the output and flushes it. A pipe whose reader went away
// fails the write with no words, as there is nothing to say.
text::Outcome<> WriteOut(const std::string& text) {
    errno = 0;
    platform::BeginFileWrite();
    if (std::fputs(text.c_str(), g_out) != EOF && std::fflush(g_out) == 0) return {};
    const int error = errno != 0 ? errno : EIO;
    if (cli::WriteFoundNoReader(error)) return text::Failure{};
    return WriteFailure(error);
}

// One line of the program's own on standard error.
void Complain(const std::string& problem) { cli::SayOnStandardError("ostrevan-cli: " + problem); }

// Says once what could not be written, unless its reader went away on
// purpose (a pipe into head, say), which ends the run quietly.
int OutputLost(const char* what, const text::Outcome<>& written) {
    if (!written.Why().empty())
        Complain(std::string("cannot write ") + what + ": " + written.Why());
    return kExitOutputLost;
}

// What a run gathers as it takes its readings, for its ending.
struct Run {
    explicit Run(const cli::Options& options)
        : stats(options.timebasePpm, options.timebaseUncertaintyPpm), plot(options.timebasePpm) {
        if (options.nominalHz)
            check = cli::NominalCheck{*options.nominalHz, options.targetPpm, options.tolerancePpm};
        if (options.exportFrequencyPath) exported.emplace(*options.nominalHz, options.timebasePpm);
    }
    cli::RunStats stats;
    cli::RunPlot plot;
    std::optional<cli::NominalCheck> check;
    std::optional<cli::FrequencyExport> exported;
    text::Outcome<> output;  // how the last write went
};

// One reading into the run's figures, whether it was just taken or read
// from a CSV; false once the limit test's target is reached.
bool Count(const cli::Options& options, const cli::RunSample& sample, Run& run) {
    run.stats.Add(sample);
    if (options.plotPath) run.plot.Add(sample);
    if (run.exported) run.exported->Add(sample);
    return !(run.check && run.check->targetPpm &&
             cli::TargetReached(run.stats.Summary(), *run.check));
}

// The summary said and the picture and the export written, from the run's
// figures; the complaint when one could not be written.
text::Outcome<> GiveFigures(const cli::Options& options, const Run& run,
                            const cli::RunSummary& summary) {
    if (options.stats) cli::SayOnStandardError(cli::SummaryText(summary, run.check));
    if (options.plotPath)
        if (text::Outcome<> plotted =
                cli::WritePlot(*options.plotPath, run.plot, summary, run.check);
            !plotted)
            return plotted;
    if (run.exported) {
        const std::string& path = *options.exportFrequencyPath;
        if (const text::Outcome<> written =
                platform::ReplaceWhole(path, run.exported->Text(summary));
            !written)
            return text::Failure{"cannot write the --export-frequency file " +
                                 text::QuoteForMessage(path) + ": " + written.Why()};
    }
    return {};
}

// The exit status of a run whose figures were given: the limit test's.
int VerdictStatus(const Run& run, const cli::RunSummary& summary) {
    const std::optional<cli::Verdict> verdict =
        run.check ? cli::SummaryVerdict(summary, *run.check) : std::nullopt;
    if (verdict == cli::Verdict::kFail) return kExitLimitFail;
    if (verdict == cli::Verdict::kUndecided) return kExitLimitUndecided;
    return 0;
}

// Takes and prints the readings on the open board, one every interval,
// until the count, Ctrl-C, a lost output, the limit test's target or the
// end of a replay's trace.
void TakeReadings(DeviceHandle board, const cli::Options& options, bool replaying, Run& run) {
    // Whoever reads the output may go away (a pipe into head, say), or the
    // disk fill up: that ends the run like Ctrl-C, the board closed first.
    text::Outcome<>& output = run.output;
    if (options.csv) output = WriteOut(cli::CsvHeader() + "\n");
    const std::chrono::milliseconds interval(options.intervalMs);
    Clock::time_point first = Clock::now();
    Clock::time_point next = first;
    const double replayFirstSeconds = replaying ? replay::NextCallSeconds() : 0.0;
    std::uint64_t taken = 0;
    while (output && !cli::InterruptRequested() && (!options.count || taken < *options.count) &&
           (!replaying || replay::ReadingFollows())) {
        if (!replaying) WaitUntil(next);
        if (cli::InterruptRequested()) break;
        const Clock::time_point started = Clock::now();
        // Times count from the first reading's start itself, not from the
        // loop's: its elapsed_s is 0 to the microsecond.
        if (taken == 0) first = started;
        // A replay's readings are stamped when they were recorded, where the
        // trace says.
        const std::int64_t startedUtcMs =
            (replaying ? replay::NextCallUnixMilliseconds() : std::nullopt)
                .value_or(cli::WallClockUnixMilliseconds());
        // As the CSV holds it, so that a summary made from the file is this one.
        const double elapsedSeconds = cli::CsvElapsedSeconds(
            replaying ? replay::NextCallSeconds() - replayFirstSeconds
                      : std::chrono::duration<double>(started - first).count());
        const measure::Reading reading = measure::RunMeasurementCycle(board, options.gatePlan);
        // A reading the trace did not hold to its end is none.
        if (replaying && !replay::Problem().empty()) break;
        ++taken;
        std::string line;
        if (options.csv) {
            cli::CsvRecord record;
            record.unixMilliseconds = startedUtcMs;
            record.localOffsetMinutes = cli::LocalOffsetMinutes(startedUtcMs);
            record.elapsedSeconds = elapsedSeconds;
            record.reading = reading;
            record.timebasePpm = options.timebasePpm;
            line = cli::CsvRow(record);
        } else {
            line = cli::ReadingLine(reading);
        }
        output = WriteOut(line + "\n");
        if (!output) break;
        // The summary covers what was printed.
        if (!Count(options, cli::SampleOf(reading, elapsedSeconds), run)) break;
        // No catching up: a late cycle moves the next one on.
        next = started + interval;
        if (next < Clock::now()) next = Clock::now();
    }
}

// Ends the run: the board closed, the output file closed, the summary and
// the picture given; the exit status that says how it ended.
int EndRun(DeviceHandle board, const cli::Options& options, bool replaying, Run& run) {
    Tolvan_Close(board);
    if (g_out != stdout) {
        errno = 0;
        platform::BeginFileWrite();
        if (std::fclose(g_out) != 0 && run.output)
            run.output = WriteFailure(errno != 0 ? errno : EIO);
    }
    // Before the board is said closed: a console closing on Windows ends
    // the process as soon as it is.
    const cli::RunSummary summary = run.stats.Summary();
    const text::Outcome<> given = GiveFigures(options, run, summary);
    std::fflush(stderr);  // the process may be ended as soon as the board is said closed
    cli::RestoreConsoleMode();
    cli::NoteBoardClosed();
    // A signal that came while a write was blocked (a reader that stopped
    // reading) also fails that write, as interrupted: the run ends as the
    // signal's, not as lost output.
    if (cli::InterruptRequested()) return cli::InterruptExitStatus();
    if (!run.output) return OutputLost("the readings", run.output);
    if (replaying && !replay::Problem().empty()) {
        Complain(replay::Problem());
        return kExitBadTrace;
    }
    if (!given) {
        Complain(given.Why());
        return kExitOutputLost;
    }
    return VerdictStatus(run, summary);
}

// The ending of the run that wrote the CSV, from its rows; no board is
// opened.
int FromCsv(const cli::Options& options) {
    Run run(options);
    const text::Outcome<> read = cli::ReadCsvFile(
        *options.fromCsvPath,
        [&options, &run](const cli::RunSample& s) { return Count(options, s, run); });
    if (!read) {
        Complain(read.Why());
        return kExitBadArguments;
    }
    const cli::RunSummary summary = run.stats.Summary();
    if (const text::Outcome<> given = GiveFigures(options, run, summary); !given) {
        Complain(given.Why());
        return kExitOutputLost;
    }
    return VerdictStatus(run, summary);
}

}  // namespace

int main(int argc, char** argv) {
    cli::TreatBrokenPipeAsWriteError();
    const text::Outcome<cli::Options> parsed =
        cli::ParseOptions(platform::CommandLineArguments(argc, argv));
    if (!parsed) {
        Complain(parsed.Why() + "\nTry 'ostrevan-cli --help'.");
        return kExitBadArguments;
    }
    const cli::Options& options = *parsed;
    if (options.help) {
        const text::Outcome<> written = WriteOut(cli::HelpText());
        return written ? 0 : OutputLost("the help", written);
    }
    if (options.version) {
        const text::Outcome<> written = WriteOut(cli::VersionText());
        return written ? 0 : OutputLost("the version", written);
    }

    // Refused before the board is touched, and every file left as it was.
    if (const text::Outcome<> usable = cli::CheckNamedFiles(options); !usable) {
        Complain(usable.Why());
        return kExitBadArguments;
    }
    if (options.fromCsvPath) return FromCsv(options);
    // A click in the console must not hold the readings' writes.
    if (!options.outputPath) cli::PauseQuickEdit();
    const bool replaying = options.replayPath.has_value();
    bool simulated = false;
    if (replaying) {
        // The trace stands in for the board and its clock: no library is
        // loaded, and the readings come as fast as they can be worked out.
        const text::Outcome<> begun = replay::Begin(*options.replayPath, options.session);
        if (!begun) {
            Complain(begun.Why());
            return kExitBadTrace;
        }
        if (!replay::Notice().empty()) Complain(replay::Notice());
        binding::Use(replay::Functions());
        platform::UseClock(replay::Clock());
    } else {
        const text::Outcome<cli::DeviceBinding> device = cli::BindDevice();
        if (!device) {
            Complain(device.Why());
            return kExitNoBoard;
        }
        simulated = device->simulated;
    }
    cli::InstallInterruptHandler();
    const DeviceHandle board = Tolvan_Open(0);
    if (board == 0) {
        if (replaying) {
            Complain(replay::OpenFailure());
            return replay::Problem().empty() ? kExitNoBoard : kExitBadTrace;
        }
        Complain(simulated ? "no board could be opened (Tolvan_Open returned 0); the simulated "
                             "board is in use: check TOLVANIO_SIM."
                           : "no board could be opened (Tolvan_Open returned 0); is it connected?");
        return kExitNoBoard;
    }
    // Made anew only now, so that a run that cannot start keeps what was
    // there.
    if (options.outputPath) {
        const text::Outcome<std::FILE*> made = cli::MakeOutputFile(*options.outputPath);
        if (!made) {
            Tolvan_Close(board);
            Complain(made.Why());
            cli::NoteBoardClosed();
            return kExitBadArguments;
        }
        g_out = *made;
    }
    Tolvan_Initialize(board);  // its status is not examined, as in the window

    Run run(options);
    TakeReadings(board, options, replaying, run);
    return EndRun(board, options, replaying, run);
}
