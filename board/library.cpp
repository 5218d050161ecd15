/*
 * The names of the simulated library's functions, as they are exported and
 * as TOLVANIO_SIM's fail= key and the trace write them.
 */
#include "board/library.h"

namespace board {
namespace {

constexpr const char* kFunctionNames[kFunctionCount] = {
    "Tolvan_Open",
    "Tolvan_Initialize",
    "Tolvan_Close",
    "Tolvan_PortRead8",
    "Tolvan_PortWrite8",
    "Tolvan_TimerStop",
    "Tolvan_TimerStartA",
    "Tolvan_TimerSetClk",
    "Tolvan_TimerSetLevel",
    "Tolvan_TimerSetCapture",
    "Tolvan_TimerSetCaptureCnt",
    "Tolvan_TimerReadCaptureCnt",
    "Tolvan_TimerSetCnt",
    "Tolvan_TimerSetSinglePulse",
};

}  // namespace

const char* FunctionName(Function function) { return kFunctionNames[static_cast<int>(function)]; }

}  // namespace board
