/*
 * The wall-clock time of a reading as the CSV rows give it: ISO 8601 in
 * UTC with milliseconds, "2026-12-22T05:31:07.250Z", and the same moment
 * in the user's local time as spreadsheets read a date and time,
 * "2026-12-22 14:31:07.250". Pure functions of the time value (and the
 * zone's offset), so that every date is tested without touching a clock;
 * the clock and the zone are read in cli/wall_clock.h.
 */
#ifndef OSTREVAN_CLI_TIMESTAMP_H
#define OSTREVAN_CLI_TIMESTAMP_H

#include <cstdint>
#include <string>

namespace cli {

/*
 * `unixMilliseconds` counted from 1970-01-01T00:00:00.000Z, leap seconds
 * not counted (as both platforms' clocks count). Defined for every value:
 * times before 1970 count back, and a year outside 0000 to 9999 is written
 * in the expanded form with its sign ("+10000-01-01T...", "-0001-...").
 */
std::string IsoUtcTime(std::int64_t unixMilliseconds);

/*
 * The local time `offsetMinutes` ahead of UTC (540 in Japan), as
 * "YYYY-MM-DD hh:mm:ss.mmm": the form a spreadsheet opening a CSV takes as
 * a date and time, where the ISO form with its "T" and "Z" stays text. A
 * year outside 0000 to 9999 is written as IsoUtcTime writes it.
 */
std::string SpreadsheetLocalTime(std::int64_t unixMilliseconds, std::int32_t offsetMinutes);

}  // namespace cli

#endif
