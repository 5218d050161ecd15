/*
 * The CSV form of ostrevan-cli's readings: one table of columns, each a
 * name, the way its value is written and, for the values the summary
 * takes, the way it is read back, from which the header, every row and the
 * reader of a CSV (--from-csv) are made, so that none can drift from the
 * others. A new column is one line of that table (cli/csv.cpp).
 */
#ifndef OSTREVAN_CLI_CSV_H
#define OSTREVAN_CLI_CSV_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/stats.h"
#include "measure/cycle.h"
#include "text/outcome.h"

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

/* The time since the first reading as the CSV writes it, to the
 * microsecond: a run takes its readings' times so, and the summary made
 * from the file then has the very times the run's had. */
double CsvElapsedSeconds(double seconds);

/* The shortest text that reads back as `value` itself: how the CSV writes
 * what the summary takes, and --export-frequency its values. */
std::string ExactNumber(double value);

/* Reads the program's CSV a line at a time (the line without its line
 * end), the header first; each row gives back what the summary takes of
 * it. */
class CsvReader {
public:
    /* The row's sample (none for the header), or what was wrong, naming
     * the line and what was expected there. */
    text::Outcome<std::optional<RunSample>> Take(std::string_view line);
    /* At the file's end: what is missing (the header), if anything. */
    text::Outcome<> End() const;

private:
    std::uint64_t line_ = 0;
    double lastElapsedSeconds_ = 0.0;
};

/* Reads the CSV file at `path`, handing each row's sample to `take` in
 * order, until the file ends or `take` returns false; the failure says why
 * the file cannot be read or is not the program's CSV. */
text::Outcome<> ReadCsvFile(const std::string& path,
                            const std::function<bool(const RunSample&)>& take);

}  // namespace cli

#endif
