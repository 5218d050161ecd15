/*
 * The files ostrevan-cli's command line names (--output, --plot, --replay,
 * --from-csv, --export-frequency), checked before the board or the trace is opened and without
 * changing any of them, so that a run that cannot start or cannot keep what it makes says so at
 * once and leaves every file as it was.
 */
#ifndef OSTREVAN_CLI_NAMED_FILES_H
#define OSTREVAN_CLI_NAMED_FILES_H

#include <cstdio>
#include <string>

#include "cli/options.h"
#include "text/outcome.h"

namespace cli {

/* Whether the files can be used; the complaint when two of the options name
 * one file, or a file to be written (--output, --plot, --export-frequency)
 * cannot be. */
text::Outcome<> CheckNamedFiles(const Options& options);

/* The --output file made anew, once the board or trace is open, or the
 * complaint when it cannot be. */
text::Outcome<std::FILE*> MakeOutputFile(const std::string& path);

}  // namespace cli

#endif
