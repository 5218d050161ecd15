/*
 * Options in both the "--name value" and the "--name=value" form; numbers
 * are plain decimal digits within a sane range. A complaint quotes what was
 * given in the safe form of text/message_quote.h.
 */
#include "cli/options.h"

#include <charconv>
#include <string_view>

#include "cli/csv.h"
#include "text/message_quote.h"

namespace cli {
namespace {

constexpr std::uint64_t kLongestIntervalMs = 86400000;  // a day
constexpr std::uint64_t kMostReadings = 1000000000;

std::optional<std::uint64_t> ParseNumber(std::string_view text, std::uint64_t highest) {
    if (text.empty()) return std::nullopt;
    for (const char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc{} || value > highest) return std::nullopt;
    return value;
}

}  // namespace

ParsedOptions ParseOptions(int argc, const char* const* argv) {
    ParsedOptions result;
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::string_view name = arg;
        std::optional<std::string_view> value;
        if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != arg.npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const bool takesValue = name == "--interval" || name == "--count" || name == "--output";
        const bool known =
            takesValue || name == "--csv" || name == "--stats" || name == "--help" || name == "-h";
        if (!known) {
            result.error = !name.empty() && name.front() == '-'
                               ? "unknown option " + text::QuoteForMessage(name)
                               : "unexpected argument " + text::QuoteForMessage(arg);
            return result;
        }
        if (takesValue && !value) {
            if (i + 1 >= argc) {
                result.error = std::string(name) + " needs a value";
                return result;
            }
            value = std::string_view(argv[++i]);
        }
        if (!takesValue && value) {
            result.error = std::string(name) + " takes no value";
            return result;
        }

        if (name == "--interval") {
            const auto ms = ParseNumber(*value, kLongestIntervalMs);
            if (!ms) {
                result.error = "--interval wants milliseconds from 0 to 86400000, not " +
                               text::QuoteForMessage(*value);
                return result;
            }
            options.intervalMs = static_cast<std::uint32_t>(*ms);
        } else if (name == "--count") {
            const auto n = ParseNumber(*value, kMostReadings);
            if (!n || *n == 0) {
                result.error = "--count wants a number of readings from 1 to 1000000000, not " +
                               text::QuoteForMessage(*value);
                return result;
            }
            options.count = *n;
        } else if (name == "--output") {
            if (value->empty()) {
                result.error = "--output wants a file name";
                return result;
            }
            options.outputPath = std::string(*value);
        } else if (name == "--csv") {
            options.csv = true;
        } else if (name == "--stats") {
            options.stats = true;
        } else {
            options.help = true;
        }
    }
    result.options = options;
    return result;
}

std::string HelpText() {
    return "Usage: ostrevan-cli [--interval MS] [--count N] [--csv] [--output FILE]\n"
           "                   [--stats]\n"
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
           "                 spreadsheet reads a date and time (2026-12-22 14:31:07.250).\n"
           "  --output FILE  write the readings (or the CSV) to FILE, made anew, in\n"
           "                 place of standard output: the same bytes, in UTF-8, as a\n"
           "                 spreadsheet opens them (a shell's > may write another\n"
           "                 encoding). A file that cannot be written is refused before\n"
           "                 the board is opened.\n"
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
           "                 deviation is not given when the spacing's standard deviation\n"
           "                 is over a tenth of its mean. A figure that needs more\n"
           "                 readings than the run had shows as -.\n"
           "  --help, -h     print this text and exit\n"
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
           "tolvanio-trace.txt in the temporary folder).\n"
           "\n"
           "Exit status: 0 after N readings, 130 after Ctrl-C (on Linux 128 plus the\n"
           "signal's number: 129 when the terminal hangs up, 143 for SIGTERM), 1 when\n"
           "no board could be opened, 2 for bad arguments or an --output FILE that\n"
           "cannot be written, 3 when the output could not be written during the run:\n"
           "a full disk or a closed output is said on standard error, a reader that\n"
           "went away (a broken pipe) ends the run quietly. The board is closed on\n"
           "every path.\n";
}

}  // namespace cli
