/*
 * ostrevan-cli's command line: what it asks for, and the help text. Kept
 * apart from main() so that every way of writing the options is tested
 * without a board.
 */
#ifndef OSTREVAN_CLI_OPTIONS_H
#define OSTREVAN_CLI_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "measure/ranging.h"
#include "text/outcome.h"

namespace cli {

/* The longest --interval taken: a day. */
constexpr std::uint64_t kLongestIntervalMs = 86400000;

struct Options {
    /* From the start of one cycle to the start of the next; 0 runs them
     * back to back. A cycle that takes longer only delays the next. */
    std::uint32_t intervalMs = 500;
    /* How many readings; none means until interrupted. */
    std::optional<std::uint64_t> count;
    bool csv = false;
    /* A file the readings go to in place of standard output, the same
     * bytes; none for standard output. */
    std::optional<std::string> outputPath;
    /* A summary of the run on standard error at its end; --nominal asks
     * for it too. */
    bool stats = false;
    /* The crystal check (cli/crystal.h): the frequency the mean is
     * compared with, the uncertainty in ppm that ends the run early, and
     * the limit test's tolerance in ppm. The last two need the first. */
    std::optional<double> nominalHz;
    std::optional<double> targetPpm;
    std::optional<double> tolerancePpm;
    /* The board clock's error in ppm that every reading is corrected for. */
    double timebasePpm = 0.0;
    /* That error's standard uncertainty in ppm. */
    double timebaseUncertaintyPpm = 0.0;
    /* The gates the cycle counts with (--gate 20: 20 ms at every frequency). */
    measure::GatePlan gatePlan = measure::GatePlan::kWindow;
    /* Where the run's picture goes, as an SVG file, at its end. */
    std::optional<std::string> plotPath;
    bool help = false;
    bool version = false;
    /* A recorded trace to run the cycle on, in place of a board. */
    std::optional<std::string> replayPath;
    /* A CSV an earlier run wrote, whose summary, picture and export are
     * made in place of a run's; no board is opened. */
    std::optional<std::string> fromCsvPath;
    /* Where the readings' fractional frequency goes at the end, one value
     * a line (cli/frequency_export.h); needs the nominal. */
    std::optional<std::string> exportFrequencyPath;
    /* The trace's session to replay, from 1; none for the first that
     * found a board. */
    std::optional<std::uint64_t> session;
};

/* The options, or the complaint about the first argument that is wrong. */
text::Outcome<Options> ParseOptions(int argc, const char* const* argv);
/* The same for the arguments as a list, the program's name first. */
text::Outcome<Options> ParseOptions(const std::vector<std::string>& arguments);

/* Every option ParseOptions takes, with a value or without. */
std::vector<std::string_view> OptionNames();

std::string HelpText();

/* What --version prints: the program's name and version, one line. */
std::string VersionText();

}  // namespace cli

#endif
