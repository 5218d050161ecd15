/*
 * The stamped form of a trace, the one a file shared by several processes
 * can be taken apart by. The call recorder always writes it; the simulated
 * board writes it with TOLVANIO_SIM's trace_times=1 and otherwise its plain
 * form, the call's line alone (trace/call_line.h).
 *
 * A stamped line begins with the process that wrote it, in decimal, and
 * one space. What follows is either a note, "#" and the note's text, or a
 * call: the time the call was made, in milliseconds since that process's
 * last Tolvan_Open began, to the microsecond, right-aligned in a column of
 * ten (wider, never cut, for a time that needs more; negative for a call on
 * another thread that raced an open), one space and the call's line:
 *
 *     1234 # 2026-12-22T05:31:07.250Z: Tolvan_Open in process 1234
 *     1234      0.000 Tolvan_Open(0) -> 1
 *     1234      4.522 Tolvan_TimerReadCaptureCnt(h=1, ch=2) -> 0 first=0 second=0
 *     5678     12.345 Tolvan_TimerSetLevel(h=1, level=4) -> 0
 *
 * Lines of two processes that append to the same file may alternate, a
 * line or a batch of lines at a time, but each line is given to the system
 * whole in one write at the end of the file, so no line is ever part of
 * another. A handle belongs to its process: h=1 of two processes are two
 * sessions, told apart by the first field. Lines end with CR LF in the
 * recorder's trace and with the platform's line end in the board's; a
 * reader takes either.
 *
 * No trace line is longer than kLongestLine bytes, its line end not
 * counted: a call's line is far shorter, and a note that would pass it (one
 * holding a path of Windows' longest, say) is cut in its middle with a mark
 * saying how much was left out (StampedNote). A reader takes every line up
 * to that length and may refuse any longer one unread. A time is one the
 * stamp can be given, a signed 64-bit count of nanoseconds, so no reader's
 * sum of times or conversion of one can overflow.
 *
 * A call's stamp is formatted into a CallLine, with no allocation; reading
 * one back is for the tools and tests that take a trace apart. Plain C++,
 * tested on both builds.
 */
#ifndef OSTREVAN_TRACE_STAMP_H
#define OSTREVAN_TRACE_STAMP_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "trace/call_line.h"

namespace trace {

/* The longest trace line any writer makes, in bytes, without its LF or
 * CR LF. */
inline constexpr std::size_t kLongestLine = 4096;

/* The furthest a call's time lies from its open, in microseconds, either
 * way: that of the widest signed 64-bit count of nanoseconds. */
inline constexpr std::int64_t kFurthestSinceOpenUs = INT64_MAX / 1000;

/* Starts a stamped call line: the process and the call's time. */
void AppendCallStamp(CallLine& line, unsigned long processId, std::int64_t sinceOpenNs);

/* A stamped note, without its line end: the process, "# " and `note`
 * (UTF-8), cut in its middle at a character's edge where the whole would
 * pass kLongestLine, the cut marked "[... N bytes left out ...]". */
std::string StampedNote(unsigned long processId, std::string_view note);

struct StampedLine {
    unsigned long processId = 0;
    bool note = false;
    /* A call's time since its process's open, in microseconds. */
    std::int64_t sinceOpenUs = 0;
    /* The call's line, or the note's text after "# "; no line end. */
    std::string_view text;
};

/* A stamped line taken apart, exactly as the two functions above write
 * one: nothing for a line of another form (a plain one among them), and
 * nothing for a near miss (a process or a time with a leading zero, a time
 * out of its column or beyond kFurthestSinceOpenUs, "#" without its space).
 * A CR or LF at its end is not part of it. */
std::optional<StampedLine> ReadStampedLine(std::string_view line);

}  // namespace trace

#endif
