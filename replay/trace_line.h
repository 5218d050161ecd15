/*
 * One line of a trace of the board library's calls, read back: the
 * inverse of the call-line formatter that the simulated board and the call
 * recorder write with, so that a trace of a user's board can be run again.
 *
 * A call's line is the function, its arguments and its status, then what a
 * call that succeeded handed back:
 *
 *     Tolvan_TimerReadCaptureCnt(h=1, ch=2) -> 0 first=0 second=1000
 *
 * A trace line is that line alone, or the line in the stamped form of
 * trace/stamp.h, behind the process that made it and the call's time; a
 * stamped line may instead be a note. Both forms are read, so that a plain
 * trace is known for what it is and said to lack the times a replay needs.
 *
 * The reading is exact: a line the formatter would not write, a number
 * outside its argument's range, or anything after the outputs, is no call.
 * Plain C++, tested on both builds.
 */
#ifndef OSTREVAN_REPLAY_TRACE_LINE_H
#define OSTREVAN_REPLAY_TRACE_LINE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device/functions.h"

namespace replay {

/* A call as its line tells it. */
struct TracedCall {
    device::Function function = device::Function::kOpen;
    /* The arguments in the call's order, each as the 32 bits of its slot
     * (an address's and a byte's too), the handle first; pointers are not
     * arguments here. */
    std::int32_t arguments[5] = {};
    int argumentCount = 0;
    /* Tolvan_Open's handle, or the status. */
    std::int32_t result = 0;
    /* What a call that succeeded handed back: Tolvan_PortRead8's byte in
     * the first, Tolvan_TimerReadCaptureCnt's two values. */
    std::int32_t outputs[2] = {};
    /* The call was given a null pointer for its outputs, and the line says
     * so in their place. */
    bool outputNull = false;
};

/* The call of a call's line (no time, no process); nothing for any other
 * text. */
std::optional<TracedCall> ParseCallLine(std::string_view text);

struct TraceLine {
    /* The process that wrote it, where the line is stamped. */
    std::optional<std::uint32_t> processId;
    bool note = false;
    /* A call's time since its process's open, in microseconds, where the
     * line is stamped. */
    std::optional<std::int64_t> sinceOpenUs;
    TracedCall call;            // for a call's line
    std::string_view noteText;  // for a note: its text after "# ", within the line read
};

/* A trace line in either form; nothing for a line that is neither. A CR
 * or LF at its end is not part of it. */
std::optional<TraceLine> ParseTraceLine(std::string_view line);

/* "Tolvan_TimerSetClk(h=1, ch=2, code=4)": the call's function and
 * arguments as its line begins. */
std::string DescribeCall(const TracedCall& call);

/* Whether the two are the same call: the same function with the same
 * arguments. Results and outputs are not compared. */
bool SameCall(const TracedCall& a, const TracedCall& b);

}  // namespace replay

#endif
