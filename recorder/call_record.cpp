/*
 * A kept call back into its trace line.
 */
#include "recorder/call_record.h"

#include "trace/stamp.h"

namespace recorder {

// Appends one kept call to the caller's line: first the stamp with the process and time, then the
// text for the function called. The function decides which argument slots are read and as what
// type, so the slot order here must match the order in which the exported calls store them. The
// switch has no default, so a function without a case would leave only the stamp.
void AppendRecord(trace::CallLine& line, unsigned long processId, const CallRecord& call) {
    using device::Function;
    trace::AppendCallStamp(line, processId, call.sinceOpenNs);
    const std::int32_t* a = call.arguments;
    const std::int32_t r = call.result;
    switch (call.function) {
        case Function::kOpen:
            trace::AppendOpen(line, a[0], r);
            break;
        case Function::kInitialize:
            trace::AppendInitialize(line, a[0], r);
            break;
        case Function::kClose:
            trace::AppendClose(line, a[0], r);
            break;
        case Function::kPortRead8: {
            // A failed read leaves this at 0, so only r tells it from a byte that was read as 0.
            const auto value = static_cast<std::uint8_t>(call.outputs[0]);
            // Unsigned undoes Slot: address 0xFFFFFFFF is kept as -1 and comes back as 0xFFFFFFFF.
            trace::AppendPortRead8(line, a[0], Unsigned(a[1]), r,
                                   call.outputNull ? nullptr : &value);
            break;
        }
        case Function::kPortWrite8:
            trace::AppendPortWrite8(line, a[0], Unsigned(a[1]), static_cast<std::uint8_t>(a[2]), r);
            break;
        case Function::kTimerStop:
            trace::AppendTimerStop(line, a[0], a[1], a[2], a[3], a[4], r);
            break;
        case Function::kTimerStartA:
            trace::AppendTimerStartA(line, a[0], a[1], a[2], a[3], a[4], r);
            break;
        case Function::kTimerSetClk:
            trace::AppendTimerSetClk(line, a[0], a[1], static_cast<ClockCode>(a[2]), r);
            break;
        case Function::kTimerSetLevel:
            trace::AppendTimerSetLevel(line, a[0], a[1], r);
            break;
        case Function::kTimerSetCapture:
            trace::AppendTimerSetCapture(line, a[0], a[1], a[2], a[3], r);
            break;
        case Function::kTimerSetCaptureCnt:
            trace::AppendTimerSetCaptureCnt(line, a[0], a[1], a[2], a[3], r);
            break;
        case Function::kTimerReadCaptureCnt:
            // One flag covers both pointers: if the caller passed null for either, neither value
            // was kept and both go on as null.
            trace::AppendTimerReadCaptureCnt(line, a[0], a[1], r,
                                             call.outputNull ? nullptr : &call.outputs[0],
                                             call.outputNull ? nullptr : &call.outputs[1]);
            break;
        case Function::kTimerSetCnt:
            trace::AppendTimerSetCnt(line, a[0], a[1], a[2], r);
            break;
        case Function::kTimerSetSinglePulse:
            trace::AppendTimerSetSinglePulse(line, a[0], a[1], a[2], a[3], a[4], r);
            break;
    }
}

}  // namespace recorder
