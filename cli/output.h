/*
 * How ostrevan-cli prints a reading as a line that reads like the counter
 * window; the CSV form is cli/csv.h.
 */
#ifndef OSTREVAN_CLI_OUTPUT_H
#define OSTREVAN_CLI_OUTPUT_H

#include <string>

#include "measure/cycle.h"

namespace cli {

/* "  M   1 K 000.0 Hz   50.0 %  in range", without a line end. */
std::string ReadingLine(const measure::Reading& reading);

}  // namespace cli

#endif
