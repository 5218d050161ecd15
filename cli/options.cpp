/*
 * Options in both the "--name value" and the "--name=value" form; numbers
 * in text/number.h's one form, within a sane range. A complaint quotes what was
 * given in the safe form of text/message_quote.h.
 */
#include "cli/options.h"

#include <cctype>
#include <cmath>
#include <string_view>
#include <utility>

#include "cli/csv.h"
#include "text/message_quote.h"
#include "text/number.h"

namespace cli {
namespace {

constexpr std::uint64_t kMostReadings = 1000000000;

// A decimal of text/number.h's form no further from 0 than `highest`.
std::optional<double> ParseDecimal(std::string_view typed, bool signedAllowed, double highest) {
    const std::optional<double> value =
        text::ParseDecimal(typed, signedAllowed ? text::Sign::kMinusAllowed : text::Sign::kNone);
    if (!value || std::fabs(*value) > highest) return std::nullopt;
    return value;
}

constexpr double kHighestNominalHz = 1e9;
// A microhertz, a period of eleven days: far below anything the board
// measures, and high enough that an offset from it in ppm is finite for
// any mean (below about 1e-300 Hz it is not).
constexpr double kLowestNominalHz = 1e-6;
constexpr std::string_view kPictureExtension = ".svg";
constexpr double kLargestPpm = 1e5;  // a tenth: no clock or crystal is further off

// The options that take a value, and those that take none.
constexpr std::string_view kValueOptions[] = {
    "--interval",      "--count",           "--nominal", "--target-ppm",
    "--tolerance-ppm", "--timebase-ppm",    "--plot",    "--replay",
    "--output",        "--session",         "--gate",    "--timebase-uncertainty-ppm",
    "--from-csv",      "--export-frequency"};
constexpr std::string_view kFlagOptions[] = {"--csv", "--stats", "--help", "-h", "--version"};

// Whether `name` ends in `extension`, in either case, after a name of
// its own.
bool EndsInExtension(std::string_view name, std::string_view extension) {
    if (name.size() <= extension.size()) return false;
    const std::string_view end = name.substr(name.size() - extension.size());
    for (std::size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(end[i])) != extension[i]) return false;
    return true;
}

template <std::size_t N>
bool OneOf(std::string_view name, const std::string_view (&names)[N]) {
    for (const std::string_view n : names)
        if (n == name) return true;
    return false;
}

}  // namespace

std::vector<std::string_view> OptionNames() {
    std::vector<std::string_view> names(std::begin(kValueOptions), std::end(kValueOptions));
    names.insert(names.end(), std::begin(kFlagOptions), std::end(kFlagOptions));
    return names;
}

text::Outcome<Options> ParseOptions(int argc, const char* const* argv) {
    Options options;
    bool intervalGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::string_view name = arg;
        std::optional<std::string_view> value;
        if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != arg.npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const bool takesValue = OneOf(name, kValueOptions);
        const bool known = takesValue || OneOf(name, kFlagOptions);
        if (!known) {
            return text::Failure{!name.empty() && name.front() == '-'
                                     ? "unknown option " + text::QuoteForMessage(name)
                                     : "unexpected argument " + text::QuoteForMessage(arg)};
        }
        if (takesValue && !value) {
            if (i + 1 >= argc) {
                return text::Failure{std::string(name) + " needs a value"};
            }
            value = std::string_view(argv[++i]);
        }
        if (!takesValue && value) {
            return text::Failure{std::string(name) + " takes no value"};
        }

        if (name == "--interval") {
            const auto ms = text::ParseWholeUpTo(*value, kLongestIntervalMs);
            if (!ms) {
                return text::Failure{"--interval wants milliseconds from 0 to 86400000, not " +
                                     text::QuoteForMessage(*value)};
            }
            options.intervalMs = static_cast<std::uint32_t>(*ms);
            intervalGiven = true;
        } else if (name == "--count" || name == "--session") {
            const bool count = name == "--count";
            const auto n = text::ParseWholeUpTo(*value, kMostReadings);
            if (!n || *n == 0) {
                return text::Failure{
                    std::string(name) +
                    (count ? " wants a number of readings" : " wants a session of the trace") +
                    " from 1 to 1000000000, not " + text::QuoteForMessage(*value)};
            }
            (count ? options.count : options.session) = *n;
        } else if (name == "--replay") {
            if (value->empty()) {
                return text::Failure{"--replay needs the path of a trace"};
            }
            options.replayPath = std::string(*value);
        } else if (name == "--output" || name == "--from-csv" || name == "--export-frequency") {
            if (value->empty()) {
                return text::Failure{std::string(name) + " wants a file name"};
            }
            (name == "--output"     ? options.outputPath
             : name == "--from-csv" ? options.fromCsvPath
                                    : options.exportFrequencyPath) = std::string(*value);
        } else if (name == "--nominal") {
            const auto hz = ParseDecimal(*value, false, kHighestNominalHz);
            if (!hz || *hz < kLowestNominalHz) {
                return text::Failure{
                    "--nominal wants a frequency in Hz from 0.000001 to 1000000000, not " +
                    text::QuoteForMessage(*value)};
            }
            options.nominalHz = *hz;
            options.stats = true;
        } else if (name == "--target-ppm" || name == "--tolerance-ppm") {
            const auto ppm = ParseDecimal(*value, false, kLargestPpm);
            if (!ppm || *ppm <= 0.0) {
                return text::Failure{std::string(name) +
                                     " wants ppm above 0 and up to 100000, not " +
                                     text::QuoteForMessage(*value)};
            }
            (name == "--target-ppm" ? options.targetPpm : options.tolerancePpm) = *ppm;
        } else if (name == "--timebase-ppm") {
            const auto ppm = ParseDecimal(*value, true, kLargestPpm);
            if (!ppm) {
                return text::Failure{"--timebase-ppm wants ppm from -100000 to 100000, not " +
                                     text::QuoteForMessage(*value)};
            }
            options.timebasePpm = *ppm;
        } else if (name == "--timebase-uncertainty-ppm") {
            const auto ppm = ParseDecimal(*value, false, kLargestPpm);
            if (!ppm) {
                return text::Failure{"--timebase-uncertainty-ppm wants ppm from 0 to 100000, not " +
                                     text::QuoteForMessage(*value)};
            }
            options.timebaseUncertaintyPpm = *ppm;
        } else if (name == "--gate") {
            if (*value != "20") {
                return text::Failure{"--gate wants 20 (the 20 ms gate at every frequency), not " +
                                     text::QuoteForMessage(*value)};
            }
            options.gatePlan = measure::GatePlan::kTwentyMs;
        } else if (name == "--plot") {
            if (value->empty()) {
                return text::Failure{"--plot needs a file name"};
            }
            // A browser opens the picture by its name's extension.
            if (!EndsInExtension(*value, kPictureExtension)) {
                return text::Failure{"--plot wants a file name ending in " +
                                     std::string(kPictureExtension) + ", not " +
                                     text::QuoteForMessage(*value)};
            }
            options.plotPath = std::string(*value);
        } else if (name == "--csv") {
            options.csv = true;
        } else if (name == "--stats") {
            options.stats = true;
        } else if (name == "--version") {
            options.version = true;
        } else {
            options.help = true;
        }
    }
    if (options.replayPath && intervalGiven) {
        return text::Failure{
            "--interval does not go with --replay: a replay keeps the recorded run's times"};
    }
    if (options.fromCsvPath) {
        // What makes or shapes readings has none to make: the file holds them.
        const std::pair<bool, const char*> readingOptions[] = {
            {options.replayPath.has_value(), "--replay"},
            {intervalGiven, "--interval"},
            {options.count.has_value(), "--count"},
            {options.csv, "--csv"},
            {options.outputPath.has_value(), "--output"},
            {options.gatePlan != measure::GatePlan::kWindow, "--gate"},
        };
        for (const auto& [given, option] : readingOptions)
            if (given)
                return text::Failure{std::string(option) +
                                     " does not go with --from-csv: the file holds the readings"};
        options.stats = true;
    }
    if (options.exportFrequencyPath && !options.nominalHz)
        return text::Failure{"--export-frequency needs --nominal: y is the offset from it"};
    if (options.session && !options.replayPath) {
        return text::Failure{"--session needs --replay"};
    }
    if (!options.nominalHz && (options.targetPpm || options.tolerancePpm)) {
        return text::Failure{std::string(options.targetPpm ? "--target-ppm" : "--tolerance-ppm") +
                             " needs --nominal"};
    }
    return options;
}

text::Outcome<Options> ParseOptions(const std::vector<std::string>& arguments) {
    std::vector<const char*> values;
    values.reserve(arguments.size());
    for (const std::string& argument : arguments) values.push_back(argument.c_str());
    return ParseOptions(static_cast<int>(values.size()), values.data());
}

std::string VersionText() {
    // The version is res/version.h's, which CMake reads and hands down.
    return "ostrevan-cli " OSTREVAN_VERSION
           " (Ostrevan's frequency counter from the command line)\n";
}

std::string HelpText() {
    return "Usage: ostrevan-cli [--interval MS] [--count N] [--csv] [--stats]\n"
           "                    [--nominal HZ [--target-ppm P] [--tolerance-ppm T]]\n"
           "                    [--timebase-ppm X] [--timebase-uncertainty-ppm U]\n"
           "                    [--gate 20] [--plot FILE.svg] [--output FILE]\n"
           "                    [--export-frequency FILE] [--version]\n"
           "       ostrevan-cli --replay TRACE [--session N]\n"
           "                    [the options above but --interval]\n"
           "       ostrevan-cli --from-csv FILE [the summary's, --plot's and\n"
           "                    --export-frequency's options]\n"
           "\n"
           "Reads the frequency counter board from the command line: opens the board,\n"
           "runs one measurement cycle every interval and prints each reading as the\n"
           "counter window shows it, until N readings are printed or Ctrl-C.\n"
           "\n"
           "  --interval MS  milliseconds from the start of one cycle to the start of\n"
           "                 the next (default 500, as the window); 0 runs the cycles\n"
           "                 back to back. A cycle itself takes, on the simulated\n"
           "                 board, about 75 ms up to 250 kHz (13 readings a second),\n"
           "                 25 ms up to 3 MHz (40), 15 ms up to 6 MHz (66) and 5 ms\n"
           "                 above (195); longer below 300 Hz, where the counts wait\n"
           "                 for the signal's own edges (about 9 a second at 60 Hz),\n"
           "                 and about 150 ms with no signal or below 47.7 Hz, where\n"
           "                 they wait to their limit (6). A real board adds the time\n"
           "                 its library's calls take.\n"
           "  --count N      stop after N readings (default: until interrupted)\n"
           "  --csv          print comma-separated values: the header\n"
           "                   " +
           CsvHeader() +
           "\n"
           "                 then a row per reading. time is the wall-clock time of the\n"
           "                 reading's start in UTC, ISO 8601 with milliseconds\n"
           "                 (2026-12-22T05:31:07.250Z); elapsed_s counts from the start\n"
           "                 of the first cycle; period_s is 0 when no period was taken\n"
           "                 and -1 when the capture overflowed; high_time_s is empty\n"
           "                 unless a period was measured; display is the MHz, kHz and\n"
           "                 Hz fields as one text and duty the duty field, both in\n"
           "                 double quotes with their spaces; out_of_range is 0 or 1;\n"
           "                 shown_hz and duty_percent are the values the two fields\n"
           "                 show, as plain numbers (duty_percent empty without a\n"
           "                 period); local_time is the start in local time as a\n"
           "                 spreadsheet reads a date and time (2026-12-22 14:31:07.250);\n"
           "                 corrected_hz is shown_hz corrected by --timebase-ppm and\n"
           "                 timebase_ppm the X it was corrected for (shown_hz and 0\n"
           "                 without the option); step_hz is the reading's resolution\n"
           "                 (one count of its gate or one tick of its period's clock;\n"
           "                 0 out of range) and step_of what it is a step of (count\n"
           "                 or period and its clock code; empty out of range).\n"
           "  --output FILE  write the readings (or the CSV) to FILE, made anew, in\n"
           "                 place of standard output: the same bytes, in UTF-8, as a\n"
           "                 spreadsheet opens them (a shell's > may write another\n"
           "                 encoding). A file that cannot be written is refused before\n"
           "                 the board is opened, and FILE is made anew only once the\n"
           "                 board (or the trace) is open: a run that cannot start\n"
           "                 leaves it as it was.\n"
           "  --stats        at the end of the run (after N readings, Ctrl-C, or when\n"
           "                 the output went away) print a summary on standard error:\n"
           "                 the number of readings printed and how many were out of\n"
           "                 range; for the shown frequency (the value the window shows,\n"
           "                 in Hz) and the duty (in %): the mean, the standard deviation\n"
           "                 (n - 1 in the divisor), the minimum, the maximum and the\n"
           "                 largest step between two consecutive readings; the readings'\n"
           "                 spacing as measured (a cycle may take longer than the\n"
           "                 interval); and the Allan deviation of the frequency at tau =\n"
           "                 the mean spacing, from consecutive readings, in Hz and as a\n"
           "                 fraction of the mean. Out-of-range readings are counted, not\n"
           "                 averaged, and no step is taken across one. The Allan\n"
           "                 deviation is given while nine spacings in ten lie within a\n"
           "                 tenth of their median (else the summary names an --interval\n"
           "                 above the slow cycles); it is given again at each octave,\n"
           "                 tau = m tau0 for m = 2, 4, 8 ... while a stretch of the run\n"
           "                 holds 2m readings, overlapping (every start up to m = 1024,\n"
           "                 a start every m/1024 readings above), with its number of\n"
           "                 terms, its 68 % interval (white frequency noise) and the\n"
           "                 overlapping Hadamard deviation, which a drift leaves alone. An\n"
           "                 out-of-range reading breaks the series: a term lies wholly\n"
           "                 within one unbroken stretch and the terms of all stretches\n"
           "                 are pooled. Then the standard error of the mean of the\n"
           "                 frequency, sd / sqrt(n). A figure that needs more readings\n"
           "                 than the run had shows as -.\n"
           "  --nominal HZ   the frequency the signal should have (a crystal's 4000000,\n"
           "                 say); the summary, printed as with --stats, adds the mean's\n"
           "                 offset from it in Hz and ppm with its standard uncertainty,\n"
           "                 to the digits the readings resolve, and says how many\n"
           "                 out-of-range readings it leaves out (they bias the mean\n"
           "                 near the top of the range); from 0.000001 to 1000000000\n"
           "  --target-ppm P take as many readings in range as bring the readings' share\n"
           "                 of the offset's standard uncertainty to P ppm, a number\n"
           "                 fixed from the spread of the first 20 in range (the mean is\n"
           "                 not watched, so stopping does not bias it); --count (or\n"
           "                 Ctrl-C) may end the run first, and the summary says so.\n"
           "                 When the first 20 never vary and one step over sqrt(12) is\n"
           "                 above P, no number is fixed and the run goes on to --count.\n"
           "  --tolerance-ppm T  a limit test: the summary ends with PASS when the\n"
           "                 offset plus and minus two standard uncertainties (about 95 %\n"
           "                 confidence) lies within +-T ppm, FAIL when it lies wholly\n"
           "                 outside, UNDECIDED when it straddles a limit or there was\n"
           "                 no uncertainty to judge by (fewer than two readings in range)\n"
           "  --timebase-ppm X  correct every frequency for a board clock X ppm fast\n"
           "                 (negative: slow), which reads low by 1 / (1 + X/10^6): the\n"
           "                 summary, the plot and the CSV's corrected_hz use the\n"
           "                 corrected value and say so. To find X, read a reference of\n"
           "                 known frequency F with --nominal F: X = (F / mean - 1) x\n"
           "                 10^6, about minus the offset in ppm shown; the summary\n"
           "                 prints it with --nominal F as the board clock's\n"
           "                 --timebase-ppm, with its standard uncertainty.\n"
           "  --timebase-uncertainty-ppm U  the standard uncertainty of X, in ppm:\n"
           "                 combined with the readings' in the offset's uncertainty,\n"
           "                 the limit test and the picture, each share said\n"
           "                 (--target-ppm is on the readings' share, the one more\n"
           "                 readings lower).\n"
           "  --gate 20      count every reading with the 20 ms gate, whatever the\n"
           "                 frequency (one count is 50 Hz: 12.5 ppm at 4 MHz, 6.25 at\n"
           "                 8 MHz), its 16-bit wrap put back by the 5 ms count; a\n"
           "                 reading the two disagree on is out of range. Without it\n"
           "                 the window's gates: 10 ms above 3 MHz, 5 ms above 6 MHz.\n"
           "                 A replay needs the plan its trace was recorded with: on\n"
           "                 the other it ends with status 2 where they part, saying so.\n"
           "  --plot FILE.svg  at the end of the run, write a picture of it as one SVG\n"
           "                 file a browser opens: with --nominal the summary's offset\n"
           "                 and verdict lines, the frequency over time (each column's\n"
           "                 mean with its standard uncertainty, its extremes pale,\n"
           "                 out-of-range readings in red at their value, the nominal\n"
           "                 dashed), the duty over time when a reading had one, a\n"
           "                 histogram of the frequency in bins of whole steps of the\n"
           "                 readings, and the Allan deviation against tau on log-log\n"
           "                 axes. A long run is drawn in 800 columns of time; the\n"
           "                 figures are from every reading. The name must end in\n"
           "                 .svg; a file that cannot be written is refused before the\n"
           "                 board is opened, and the picture is written beside it and\n"
           "                 takes its place only when whole, so a picture that fails\n"
           "                 leaves no cut file.\n"
           "  --replay TRACE run the cycle again on a recorded trace in place of a\n"
           "                 board: each call gets the status and values the trace\n"
           "                 holds for it, the clock reads the trace's times, and the\n"
           "                 readings come out as the recorded run showed them, as fast\n"
           "                 as they can be worked out; the other options but\n"
           "                 --interval work as on a board: elapsed_s and the spacing\n"
           "                 are the recorded run's, and so are time and local_time\n"
           "                 where the trace says when it opened (the recorder's does;\n"
           "                 else they are the replay's). The trace is the call\n"
           "                 recorder's, or the simulated board's with trace_times=1.\n"
           "                 A session is a Tolvan_Open and the calls after it; the\n"
           "                 first whose open found a board is replayed (said when an\n"
           "                 earlier one found none). A call the trace does\n"
           "                 not hold at that point, or a trace that is cut off, garbled\n"
           "                 or no trace, ends the replay with one line naming the\n"
           "                 trace's line, and status 2.\n"
           "  --session N    replay the trace's Nth session, counting its opens from 1\n"
           "  --from-csv FILE  the summary, verdict and plot of the run that wrote FILE\n"
           "  --export-frequency FILE  y = (f - nominal) / nominal a line, tau0 in # lines\n"
           "  --version      print the program's name and version and exit\n"
           "  --help, -h     print this text and exit\n"
           "\n"
           "What the uncertainty assumes: the standard error of the mean holds for\n"
           "readings whose errors are independent (white frequency noise). Drift and\n"
           "1/f noise make neighbouring readings alike and the standard error too\n"
           "small; the Allan deviation shows it when it stops falling as tau grows.\n"
           "A reading moves in steps (one count of the gate: 50 Hz at 20 ms, 100 Hz\n"
           "at 10 ms, 200 Hz at 5 ms; or one tick of the period's clock), and the mean\n"
           "resolves finer only while the readings dither between steps: when every\n"
           "reading is the same, the uncertainty is taken as the step over sqrt(12)\n"
           "whatever the number of readings. The board clock's own error is not in\n"
           "it: that is --timebase-ppm's.\n"
           "\n"
           "Without --csv a reading reads like the window: the MHz digit, M, the kHz\n"
           "digits, K, the Hz digits, Hz, the duty in %, then \"in range\" or\n"
           "\"OUT OF RANGE\".\n"
           "\n"
           "The board is the one TOLVANIO.dll (or, natively, the linked library)\n"
           "reaches; the simulated board reads its setting from TOLVANIO_SIM, for\n"
           "example TOLVANIO_SIM=freq=60,duty=25. On Windows the call recorder\n"
           "(diagnose\\TOLVANIO.dll), put in the place of the board maker's\n"
           "TOLVANIO.dll, which it then calls as TOLVANIO-vendor.dll, writes every\n"
           "call and its results to the file TOLVANIO_TRACE names (by default\n"
           "tolvanio-trace.txt in the temporary folder); --replay runs such a trace\n"
           "again.\n"
           "\n"
           "Exit status: 0 after N readings or the whole of a replay, 130 after Ctrl-C\n"
           "(on Linux 128 plus the signal's number: 129 when the terminal hangs up,\n"
           "143 for SIGTERM), 1 when no board could be opened, 2 for bad arguments, an\n"
           "--output, --plot or --export-frequency FILE that cannot be written, one\n"
           "file named by two of the options (by any of its names), a trace that\n"
           "cannot be replayed or a --from-csv FILE that is not the program's CSV,\n"
           "3 when the output, the plot or the export could not be written during or\n"
           "at the end of the run: a full disk or a closed output is said on standard\n"
           "error, a reader that went away (a broken pipe) ends the run quietly. With\n"
           "--tolerance-ppm, a run (or --from-csv) that ends after N readings or on\n"
           "its target exits 0 for PASS, 4 for FAIL and 5 for UNDECIDED. The board is\n"
           "closed on every path.\n";
}

}  // namespace cli
