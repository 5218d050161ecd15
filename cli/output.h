/*
 * How ostrevan-cli prints a reading: a line that reads like the counter
 * window, or a CSV row.
 */
#ifndef OSTREVAN_CLI_OUTPUT_H
#define OSTREVAN_CLI_OUTPUT_H

#include <cstdint>
#include <string>

#include "measure/cycle.h"

namespace cli {

/* "  M   1 K 000.0 Hz   50.0 %  in range", without a line end. */
std::string ReadingLine(const Reading& reading);

const char* CsvHeader();

/* One row for a reading taken at the wall-clock time `unixMilliseconds`
 * (see cli/timestamp.h), `elapsedSeconds` after the first, without a line
 * end. */
std::string CsvRow(std::int64_t unixMilliseconds, double elapsedSeconds, const Reading& reading);

}  // namespace cli

#endif
