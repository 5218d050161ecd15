/*
 * The wall clock, read in this one place: each platform's half reads its
 * system time, in UTC and unaffected by time zones, as the time value that
 * cli/timestamp.h formats. It is for the time stamps of the readings only;
 * the run's pacing keeps to the monotonic clock, which no clock setting
 * moves.
 */
#ifndef OSTREVAN_CLI_WALL_CLOCK_H
#define OSTREVAN_CLI_WALL_CLOCK_H

#include <cstdint>

namespace cli {

/* Milliseconds since 1970-01-01T00:00:00Z, leap seconds not counted. */
std::int64_t WallClockUnixMilliseconds();

}  // namespace cli

#endif
