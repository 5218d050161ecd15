/*
 * The call recorder's note of an open.
 */
#include "recorder/trace_text.h"

#include <cstdio>

namespace recorder {

std::string OpenNote(const UtcTime& at, unsigned long processId) {
    char note[96];
    std::snprintf(note, sizeof note,
                  "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ: Tolvan_Open in process %lu", at.year,
                  at.month, at.day, at.hour, at.minute, at.second, at.millisecond, processId);
    return note;
}

}  // namespace recorder
