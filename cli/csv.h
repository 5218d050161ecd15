/*
 * The CSV form of ostrevan-cli's readings: one table of columns, each a
 * name and the way its value is written, from which both the header and
 * every row are made, so that the two cannot drift apart. A new column is
 * one line of that table (cli/csv.cpp).
 */
#ifndef OSTREVAN_CLI_CSV_H
#define OSTREVAN_CLI_CSV_H

#include <cstdint>
#include <string>

#include "measure/cycle.h"

namespace cli {

/* One reading and when it was taken. */
struct CsvRecord {
    std::int64_t unixMilliseconds = 0;    // its start on the wall clock (cli/wall_clock.h)
    std::int32_t localOffsetMinutes = 0;  // the user's zone then, ahead of UTC
    double elapsedSeconds = 0.0;          // since the first reading's start
    measure::Reading reading;
    double timebasePpm = 0.0;  // the board clock's error it is corrected for
};

/* The column names, comma-separated, without a line end. */
std::string CsvHeader();

/* The record's values in the header's order, without a line end. */
std::string CsvRow(const CsvRecord& record);

}  // namespace cli

#endif
