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

namespace cli {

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
    /* A summary of the run on standard error at its end. */
    bool stats = false;
    bool help = false;
};

struct ParsedOptions {
    std::optional<Options> options;
    std::string error;  // set when options is not
};

ParsedOptions ParseOptions(int argc, const char* const* argv);

std::string HelpText();

}  // namespace cli

#endif
