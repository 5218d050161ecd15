/*
 * A stand-in for the board maker's library in the call recorder's tests:
 * each of the 14 functions keeps what it was called with and answers with
 * results of its own that no real board would give, so that a test can see
 * every argument arrive and every result come back unchanged through the
 * recorder. Built twice, once with all 14 exports and once without
 * Tolvan_TimerSetSinglePulse, to be a library that lacks one.
 */
#ifndef OSTREVAN_TESTS_RECORDER_ECHO_LIBRARY_H
#define OSTREVAN_TESTS_RECORDER_ECHO_LIBRARY_H

#include <cstdint>

namespace echo {

/* The last call: its function's name and its arguments in order, each
 * widened to 64 bits from the type it arrived as (a pointer as its
 * address). */
struct Call {
    char function[40];
    int argumentCount;
    std::int64_t arguments[5];
};

/* What the functions answer with: the status, and the values written back
 * by the two that give values. */
constexpr std::int32_t kOpenHandleBase = 1000;  // Tolvan_Open answers this + its argument
constexpr std::int32_t kStatusBase = 100;       // the others this + the arguments' count
constexpr std::uint8_t kPortValue = 0xA5;
constexpr std::int32_t kFirstCapture = -7;
constexpr std::int32_t kSecondCapture = 65535;

}  // namespace echo

/* The stand-in's one export of its own, by which a test reads the last
 * call. */
using EchoLastCall = const echo::Call* (*)();
inline constexpr const char* kEchoLastCallName = "Echo_LastCall";

#endif
