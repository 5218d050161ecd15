/*
 * A fake of the device library and of the kernel's tick counter, linked
 * into the measurement tests in place of the board and of platform/.
 *
 * Scripted, it records every library call with its arguments (and every
 * Sleep), fails a chosen call with a chosen status, hands out chosen capture
 * values and port bytes read by read, and moves its millisecond clock as
 * time would pass: each call to GetTickCount, each capture read and each
 * Sleep costs a settable amount of time.
 *
 * Given Answers instead, it records nothing and asks them for every status,
 * every value a call delivers and every tick count: the mode of the random
 * runs, which make millions of calls and must not pay for a record.
 */
#ifndef OSTREVAN_TESTS_MEASURE_FAKE_DEVICE_H
#define OSTREVAN_TESTS_MEASURE_FAKE_DEVICE_H

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "device/functions.h"
#include "device/tolvanio.h"

namespace fakedevice {

/* The library functions a measurement routine calls, and the others. */
using device::Function;
/* The function's name without the "Tolvan_" prefix. */
const char* NameOf(Function function);

/* One recorded call: the function's name without the "Tolvan_" prefix (or
 * "Sleep"), and its integer arguments after the handle. A pointer argument
 * is recorded as 1 when it is non-null and 0 when it is null. */
struct Call {
    std::string name;
    DeviceHandle handle = 0;
    std::vector<std::int64_t> args;
};

struct Capture {
    std::int32_t first = 0;
    std::int32_t second = 0;
    /* The read returns this many ms after it was made, with these values,
     * as from a program held up just after the call (a busy PC). */
    std::uint32_t lateMs = 0;
};

struct Script {
    /* Capture values per channel, one entry per read of that channel; once
     * the queue is empty a read gives the values of the last SetCaptureCnt
     * of the channel (0 and 0 by default). */
    std::map<std::int32_t, std::deque<Capture>> captures;
    /* Port bytes, one per PortRead8 in order; once empty, the byte map. */
    std::deque<std::uint8_t> portReads;
    /* Fail the device calls at these 0-based positions among all library
     * calls (Sleep not counted) with `failStatus`. */
    std::vector<std::int64_t> failAtCalls;
    /* Fail every call of this function (name without prefix); "" for none. */
    std::string failFunction;
    DeviceStatus failStatus = 7;
    /* The clock: where it starts and what each step costs, in ms. */
    std::uint32_t startTicks = 1000;
    std::uint32_t msPerGetTickCount = 0;
    std::uint32_t msPerCaptureRead = 1;
};

/* Clears the record and installs a script (and leaves any Answers). */
void Reset(const Script& script = Script{});
/* The script in force; tests may change it between calls. */
Script& Current();
const std::vector<Call>& Calls();
/* Number of library calls made (Sleep not counted). */
std::size_t DeviceCallCount();
/* Names of the recorded calls, in order, Sleep included. */
std::vector<std::string> CallNames();
std::uint32_t Now();
std::size_t GetTickCountCalls();
/* The bytes written with PortWrite8, by address, last write winning. */
std::map<std::uint32_t, std::uint8_t>& PortBytes();

/* Everything a call delivers, when no script says it. */
class Answers {
public:
    virtual ~Answers() = default;
    /* The status of a library call, with its arguments after the handle as
     * a record would hold them. */
    virtual DeviceStatus Status(Function function, DeviceHandle handle,
                                std::initializer_list<std::int64_t> args) = 0;
    /* A capture value, for each of the two of a successful read. */
    virtual std::int32_t CaptureValue() = 0;
    /* The byte a successful PortRead8 reads. */
    virtual std::uint8_t PortByte() = 0;
    /* What GetTickCount returns; the answers keep the clock. */
    virtual std::uint32_t Ticks() = 0;
    virtual void Slept(std::uint32_t milliseconds) = 0;
};
/* Puts `answers` in place of the script; null goes back to the script. */
void UseAnswers(Answers* answers);

}  // namespace fakedevice

#endif
