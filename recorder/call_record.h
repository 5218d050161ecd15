/*
 * A call as the call recorder keeps it until its line is written: which of
 * the 14 it was, when, its arguments and its results. A call only copies
 * these few numbers; its line is made from them later, on the recorder's
 * writer thread, so that formatting costs the call nothing. Plain C++,
 * tested on both builds.
 */
#ifndef OSTREVAN_RECORDER_CALL_RECORD_H
#define OSTREVAN_RECORDER_CALL_RECORD_H

#include <cstdint>

#include "device/functions.h"
#include "trace/call_line.h"

namespace recorder {

struct CallRecord {
    std::int64_t sinceOpenNs = 0;
    device::Function function = device::Function::kOpen;
    /* The arguments in the call's order, each as the 32 bits of its slot
     * (an address's and a byte's too); pointers are not kept. */
    std::int32_t arguments[5] = {};
    /* Tolvan_Open's handle, or the status. */
    std::int32_t result = 0;
    /* What a call that succeeded handed back: Tolvan_PortRead8's byte in the
     * first, Tolvan_TimerReadCaptureCnt's two values; or that a pointer it
     * was given was null. */
    std::int32_t outputs[2] = {};
    bool outputNull = false;
};

/* The slot of an unsigned argument, and back. */
inline std::int32_t Slot(std::uint32_t value) {
    return static_cast<std::int32_t>(value > 0x7FFFFFFFu
                                         ? static_cast<std::int64_t>(value) - 0x100000000LL
                                         : static_cast<std::int64_t>(value));
}
inline std::uint32_t Unsigned(std::int32_t slot) { return static_cast<std::uint32_t>(slot); }

/* The call's stamped line: the process, its time since the open, then the
 * simulated board's line for the call (trace/stamp.h). */
void AppendRecord(trace::CallLine& line, unsigned long processId, const CallRecord& call);

}  // namespace recorder

#endif
