/*
 * The device library's 14 functions as facts of its interface, beside
 * their prototypes (device/tolvanio.h): which they are, the names they are
 * exported under, and a table of pointers to them. The simulated board,
 * the tests' fake and the call recorder's trace speak of a function by its
 * Function; the call recorder, its test and the bench find the pointers in
 * a loaded library by name. Declarations only.
 *
 * The functions are listed once, in OSTREVAN_DEVICE_FUNCTIONS; the
 * enumeration, the count, the exported names, the table's members and the
 * walk over the table are all made from that list, so a function added
 * there is added everywhere and in the same order.
 */
#ifndef OSTREVAN_DEVICE_FUNCTIONS_H
#define OSTREVAN_DEVICE_FUNCTIONS_H

#include "device/tolvanio.h"

/* X(Stem, member): the function Tolvan_<Stem>, Function::k<Stem>, and its
 * pointer FunctionTable::<member>. Tolvan_Open first, then the 13 functions
 * that take a handle, in the order the prototypes list them. */
#define OSTREVAN_DEVICE_FUNCTIONS(X)            \
    X(Open, open)                               \
    X(Initialize, initialize)                   \
    X(Close, close)                             \
    X(PortRead8, portRead8)                     \
    X(PortWrite8, portWrite8)                   \
    X(TimerStop, timerStop)                     \
    X(TimerStartA, timerStartA)                 \
    X(TimerSetClk, timerSetClk)                 \
    X(TimerSetLevel, timerSetLevel)             \
    X(TimerSetCapture, timerSetCapture)         \
    X(TimerSetCaptureCnt, timerSetCaptureCnt)   \
    X(TimerReadCaptureCnt, timerReadCaptureCnt) \
    X(TimerSetCnt, timerSetCnt)                 \
    X(TimerSetSinglePulse, timerSetSinglePulse)

namespace device {

enum class Function {
#define OSTREVAN_FUNCTION_ENUMERATOR(stem, member) k##stem,
    OSTREVAN_DEVICE_FUNCTIONS(OSTREVAN_FUNCTION_ENUMERATOR)
#undef OSTREVAN_FUNCTION_ENUMERATOR
};

/* What every exported name begins with. */
#define OSTREVAN_DEVICE_NAME_PREFIX "Tolvan_"
constexpr char kNamePrefix[] = OSTREVAN_DEVICE_NAME_PREFIX;

/* "Tolvan_Open" and so on, as the library exports them, in the order of
 * Function. */
constexpr const char* kFunctionNames[] = {
#define OSTREVAN_FUNCTION_NAME(stem, member) OSTREVAN_DEVICE_NAME_PREFIX #stem,
    OSTREVAN_DEVICE_FUNCTIONS(OSTREVAN_FUNCTION_NAME)
#undef OSTREVAN_FUNCTION_NAME
};

constexpr int kFunctionCount = static_cast<int>(sizeof kFunctionNames / sizeof kFunctionNames[0]);
static_assert(kFunctionCount == 14, "the board library exports 14 functions");

/* An export beside the 14, taking nothing and returning 1, by which the
 * simulated board's TOLVANIO.dll says that it is the simulated board; a
 * real board's library has none. */
constexpr char kSimulatedBoardMarker[] = "Ostrevan_SimulatedBoard";

constexpr const char* FunctionName(Function function) {
    return kFunctionNames[static_cast<int>(function)];
}

/* The 14 functions of one loaded library, under the prototypes the program
 * calls; null until found. */
struct FunctionTable {
// The member's name is a declarator, which parentheses would not leave one.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define OSTREVAN_FUNCTION_MEMBER(stem, member) decltype(&Tolvan_##stem) member = nullptr;
    OSTREVAN_DEVICE_FUNCTIONS(OSTREVAN_FUNCTION_MEMBER)
#undef OSTREVAN_FUNCTION_MEMBER
};

/* Calls visit(name, pointer) for each pointer of the table, with the name
 * it is exported under, in the order of Function; `pointer` is the
 * table's own member, for the visit to fill. */
template <typename Visit>
void ForEachFunction(FunctionTable& table, Visit&& visit) {
#define OSTREVAN_FUNCTION_VISIT(stem, member) visit(FunctionName(Function::k##stem), table.member);
    OSTREVAN_DEVICE_FUNCTIONS(OSTREVAN_FUNCTION_VISIT)
#undef OSTREVAN_FUNCTION_VISIT
}

}  // namespace device

/*
 * A FunctionTable of the 14 functions that an implementation names by
 * their stems (Open, Initialize, ... TimerSetSinglePulse) in the scope
 * where this stands, so that an implementation lists its functions nowhere
 * but in their definitions.
 */
// The member's name follows a ".", where parentheses would not leave one.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define OSTREVAN_FUNCTION_ASSIGN(stem, member) filled.member = stem;
#define OSTREVAN_FUNCTION_TABLE_OF_STEMS()                                 \
    [] {                                                                   \
        ::device::FunctionTable filled;                                    \
        OSTREVAN_DEVICE_FUNCTIONS(OSTREVAN_FUNCTION_ASSIGN) return filled; \
    }()

#endif
