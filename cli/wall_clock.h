/*
 * The wall clock, read in this one place: each platform's half reads its
 * system time, in UTC and unaffected by time zones, as the time value that
 * cli/timestamp.h formats, and the offset of the user's time zone at a
 * given moment. It is for the time stamps of the readings only;
 * the run's pacing keeps to the monotonic clock, which no clock setting
 * moves.
 */
#ifndef OSTREVAN_CLI_WALL_CLOCK_H
#define OSTREVAN_CLI_WALL_CLOCK_H

#include <cstdint>

namespace cli {

/* Milliseconds since 1970-01-01T00:00:00Z, leap seconds not counted. */
std::int64_t WallClockUnixMilliseconds();

/* How far local time is ahead of UTC at `unixMilliseconds`, in minutes
 * (540 in Japan; summer time included where the zone has it); 0 where the
 * system cannot say. */
std::int32_t LocalOffsetMinutes(std::int64_t unixMilliseconds);

}  // namespace cli

#endif
