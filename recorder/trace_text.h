/*
 * The call recorder's own pieces of a trace line. A call's line is the time
 * since the last Tolvan_Open began, in milliseconds to the microsecond in a
 * column of ten, then the simulated board's line for that call
 * (trace/call_line.h):
 *
 *     12.345 Tolvan_TimerSetLevel(h=1, level=4) -> 0
 *
 * Lines that begin with "#" are the recorder's own notes: when and in which
 * process each open came, which library it went to, what went wrong. Plain
 * C++, tested on both builds.
 */
#ifndef OSTREVAN_RECORDER_TRACE_TEXT_H
#define OSTREVAN_RECORDER_TRACE_TEXT_H

#include <cstdint>
#include <string>

#include "trace/call_line.h"

namespace recorder {

/* Starts a call's line with its time; nanoseconds before the open (a call
 * on another thread racing an open) show as negative. */
void AppendSinceOpen(trace::CallLine& line, std::int64_t sinceOpenNs);

struct UtcTime {
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

/* The note that begins each open's lines:
 * "# 2026-12-22T05:31:07.250Z: Tolvan_Open in process 1234". */
std::string OpenNote(const UtcTime& at, unsigned long processId);

}  // namespace recorder

#endif
