/*
 * The call recorder's note of an open, the first of each open's lines; the
 * lines' stamps are the trace's (trace/stamp.h). Plain C++, tested on both
 * builds.
 */
#ifndef OSTREVAN_RECORDER_TRACE_TEXT_H
#define OSTREVAN_RECORDER_TRACE_TEXT_H

#include <string>

namespace recorder {

struct UtcTime {
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

/* The note that begins each open's lines, without its stamp:
 * "2026-12-22T05:31:07.250Z: Tolvan_Open in process 1234". */
std::string OpenNote(const UtcTime& at, unsigned long processId);

}  // namespace recorder

#endif
