/*
 * The call recorder's time column and notes.
 */
#include "recorder/trace_text.h"

#include <cinttypes>
#include <cstdio>

namespace recorder {

void AppendSinceOpen(trace::CallLine& line, std::int64_t sinceOpenNs) {
    // In whole microseconds, so that no rounding of a double can show a
    // time that was not measured; the sign by itself, so that -0.5 ms is
    // not "0.-500".
    const bool before = sinceOpenNs < 0;
    const std::uint64_t magnitude = before ? 0 - static_cast<std::uint64_t>(sinceOpenNs)
                                           : static_cast<std::uint64_t>(sinceOpenNs);
    const std::uint64_t us = magnitude / 1000;
    char ms[32];
    std::snprintf(ms, sizeof ms, "%s%" PRIu64 ".%03" PRIu64, before ? "-" : "", us / 1000,
                  us % 1000);
    line.Append("%10s ", ms);
}

std::string OpenNote(const UtcTime& at, unsigned long processId) {
    char note[96];
    std::snprintf(note, sizeof note,
                  "# %04u-%02u-%02uT%02u:%02u:%02u.%03uZ: Tolvan_Open in process %lu", at.year,
                  at.month, at.day, at.hour, at.minute, at.second, at.millisecond, processId);
    return note;
}

}  // namespace recorder
