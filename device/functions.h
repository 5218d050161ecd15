/*
 * The device library's 14 functions as facts of its interface, beside
 * their prototypes (device/tolvanio.h): which they are, the names they are
 * exported under, and a table of pointers to them. The simulated board,
 * the tests' fake and the call recorder's trace speak of a function by its
 * Function; the call recorder, its test and the bench find the pointers in
 * a loaded library by name. Declarations only.
 */
#ifndef OSTREVAN_DEVICE_FUNCTIONS_H
#define OSTREVAN_DEVICE_FUNCTIONS_H

#include "device/tolvanio.h"

namespace device {

/* Tolvan_Open and the 13 functions that take a handle. */
enum class Function {
    kOpen,
    kInitialize,
    kClose,
    kPortRead8,
    kPortWrite8,
    kTimerStop,
    kTimerStartA,
    kTimerSetClk,
    kTimerSetLevel,
    kTimerSetCapture,
    kTimerSetCaptureCnt,
    kTimerReadCaptureCnt,
    kTimerSetCnt,
    kTimerSetSinglePulse,
};
constexpr int kFunctionCount = 14;

/* What every exported name begins with. */
constexpr char kNamePrefix[] = "Tolvan_";

/* An export beside the 14, taking nothing and returning 1, by which the
 * simulated board's TOLVANIO.dll says that it is the simulated board; a
 * real board's library has none. */
constexpr char kSimulatedBoardMarker[] = "Ostrevan_SimulatedBoard";

/* "Tolvan_Open" and so on, as the library exports them. */
constexpr const char* FunctionName(Function function) {
    constexpr const char* kNames[kFunctionCount] = {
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
    return kNames[static_cast<int>(function)];
}

/* The 14 functions of one loaded library, under the prototypes the program
 * calls; null until found. */
struct FunctionTable {
    decltype(&Tolvan_Open) open = nullptr;
    decltype(&Tolvan_Initialize) initialize = nullptr;
    decltype(&Tolvan_Close) close = nullptr;
    decltype(&Tolvan_PortRead8) portRead8 = nullptr;
    decltype(&Tolvan_PortWrite8) portWrite8 = nullptr;
    decltype(&Tolvan_TimerStop) timerStop = nullptr;
    decltype(&Tolvan_TimerStartA) timerStartA = nullptr;
    decltype(&Tolvan_TimerSetClk) timerSetClk = nullptr;
    decltype(&Tolvan_TimerSetLevel) timerSetLevel = nullptr;
    decltype(&Tolvan_TimerSetCapture) timerSetCapture = nullptr;
    decltype(&Tolvan_TimerSetCaptureCnt) timerSetCaptureCnt = nullptr;
    decltype(&Tolvan_TimerReadCaptureCnt) timerReadCaptureCnt = nullptr;
    decltype(&Tolvan_TimerSetCnt) timerSetCnt = nullptr;
    decltype(&Tolvan_TimerSetSinglePulse) timerSetSinglePulse = nullptr;
};

/* Calls visit(name, pointer) for each pointer of the table, with the name
 * it is exported under, in the order of Function; `pointer` is the
 * table's own member, for the visit to fill. */
template <typename Visit>
void ForEachFunction(FunctionTable& table, Visit&& visit) {
    visit(FunctionName(Function::kOpen), table.open);
    visit(FunctionName(Function::kInitialize), table.initialize);
    visit(FunctionName(Function::kClose), table.close);
    visit(FunctionName(Function::kPortRead8), table.portRead8);
    visit(FunctionName(Function::kPortWrite8), table.portWrite8);
    visit(FunctionName(Function::kTimerStop), table.timerStop);
    visit(FunctionName(Function::kTimerStartA), table.timerStartA);
    visit(FunctionName(Function::kTimerSetClk), table.timerSetClk);
    visit(FunctionName(Function::kTimerSetLevel), table.timerSetLevel);
    visit(FunctionName(Function::kTimerSetCapture), table.timerSetCapture);
    visit(FunctionName(Function::kTimerSetCaptureCnt), table.timerSetCaptureCnt);
    visit(FunctionName(Function::kTimerReadCaptureCnt), table.timerReadCaptureCnt);
    visit(FunctionName(Function::kTimerSetCnt), table.timerSetCnt);
    visit(FunctionName(Function::kTimerSetSinglePulse), table.timerSetSinglePulse);
}

}  // namespace device

#endif
