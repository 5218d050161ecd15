/*
 * ostrevan-cli's lines on standard error, which quote paths and a library's
 * folder as the user wrote them, in UTF-8: written so that they read right
 * in a console of any code page, as the call recorder's and the simulated
 * board's lines do.
 */
#ifndef OSTREVAN_CLI_ERROR_LINE_H
#define OSTREVAN_CLI_ERROR_LINE_H

#include <string>

namespace cli {

/* Writes `text`, UTF-8, one line or more (the last line's end may be left
 * off), to standard error: natively as it is; on Windows a line at a time
 * through platform::WriteErrorLine, UTF-16 to a console and UTF-8 to a
 * redirect or a pipe. */
void SayOnStandardError(const std::string& text);

}  // namespace cli

#endif
