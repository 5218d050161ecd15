/*
 * The wall clock on Windows: the system time as a FILETIME, 100 ns units
 * since 1601-01-01 in UTC. GetSystemTimePreciseAsFileTime (Windows 8 and
 * later) gives it to the microsecond; older systems have only
 * GetSystemTimeAsFileTime, which moves in steps of the system tick (often
 * 15.6 ms), so the precise one is looked up in kernel32, which every
 * process has loaded, and the other used where it is missing.
 */
#include <windows.h>

#include "cli/wall_clock.h"

namespace cli {
namespace {

using ReadSystemTime = void(WINAPI*)(LPFILETIME);

ReadSystemTime SystemTimeReader() {
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const FARPROC precise =
        kernel != nullptr ? GetProcAddress(kernel, "GetSystemTimePreciseAsFileTime") : nullptr;
    // Through the generic function pointer type, which converts to any
    // other without a warning: the export has exactly this signature.
    if (precise != nullptr)
        return reinterpret_cast<ReadSystemTime>(reinterpret_cast<void (*)()>(precise));
    return GetSystemTimeAsFileTime;
}

// 1601-01-01 to 1970-01-01 in 100 ns units.
constexpr unsigned long long kUnixEpochAsFileTime = 116444736000000000ull;

}  // namespace

std::int64_t WallClockUnixMilliseconds() {
    static const ReadSystemTime read = SystemTimeReader();
    FILETIME now{};
    read(&now);
    const unsigned long long ticks =
        (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // At most 2^64 / 10^4 milliseconds either way, which an int64 holds.
    return static_cast<std::int64_t>(ticks / 10000) -
           static_cast<std::int64_t>(kUnixEpochAsFileTime / 10000);
}

}  // namespace cli
