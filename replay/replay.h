/*
 * A replay: the board's calls answered from a recorded trace, so that
 * ostrevan-cli runs its measurement cycle again on what a user's board did
 * and prints the readings the recorded run showed.
 *
 * Each call the program makes is held against the trace's next call of the
 * session: the same function with the same arguments gets the recorded
 * status and outputs; anything else parts the replay from the trace, which
 * Problem() then names with the trace's line and the call made, and every
 * later call fails as with no board. The clock (GetTickCount and Sleep,
 * through platform/clock.h) reads the trace's times: a call's time is the
 * moment just before the call, so the clock reads the time of the call that
 * comes next. A wait polled on the clock (the gate count's) is made to end
 * where the recorded one did, which the recorded run decided by the system's
 * tick counter, coarser than the trace's times and read at other moments:
 * while the trace repeats the wait's call twice more, the clock stays within
 * the wait's limit; otherwise it is past it, and the one call more is the
 * last poll or the read the count makes after its limit, alike.
 * Sleep passes no time of its own: the next call's time is the clock's.
 *
 * One replay per process, begun before the first call; plain C++.
 */
#ifndef OSTREVAN_REPLAY_REPLAY_H
#define OSTREVAN_REPLAY_REPLAY_H

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "device/functions.h"
#include "platform/clock.h"
#include "text/outcome.h"

namespace replay {

/* Opens the trace and reads up to its session's first call: the session
 * numbered `session` (from 1, in the order of the opens), or by default the
 * first whose open found a board (replay/trace_stream.h); on a failure,
 * one line saying why this trace cannot be replayed. */
text::Outcome<> Begin(const std::string& path, std::optional<std::uint64_t> session = std::nullopt);

/* The same for a trace already open (a pipe, say), named `name` in what
 * the replay says; the replay closes it. */
text::Outcome<> Begin(std::FILE* file, const std::string& name,
                      std::optional<std::uint64_t> session = std::nullopt);

/* A line to say before the readings, or empty: which session is replayed,
 * where the sessions before it found no board. */
const std::string& Notice();

/* Why the replayed session's Tolvan_Open gave no handle, naming the
 * trace's line: the call parted from the trace there (Problem()), or the
 * recorded run found no board. */
std::string OpenFailure();

/* The 14 functions, answering from the trace. */
device::FunctionTable Functions();

/* The clock of the trace. */
platform::ClockSource Clock();

/* Between two readings: whether the recorded run took another one here,
 * that is, whether the trace goes on with a call other than the close. */
bool ReadingFollows();

/* The trace's time of its next call, in seconds since the open; the last
 * call's once the trace has ended. */
double NextCallSeconds();

/* The wall-clock time of the trace's next call, in milliseconds since
 * 1970 (UTC), where the trace says when its session opened. */
std::optional<std::int64_t> NextCallUnixMilliseconds();

/* The line that ends the replay (without "ostrevan-cli: " or a line end);
 * empty while the calls follow the trace. Set when a call parted from the
 * trace, when the trace cannot be read on, and, once the program has
 * closed the board, when the trace ended before the recorded close. */
const std::string& Problem();

}  // namespace replay

#endif
