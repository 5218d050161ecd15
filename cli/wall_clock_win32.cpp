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

std::int32_t LocalOffsetMinutes(std::int64_t unixMilliseconds) {
    const long long fromEpoch = static_cast<long long>(kUnixEpochAsFileTime / 10000);
    // FILETIME counts from 1601 in 100 ns units that a signed 64 bits hold;
    // the conversions refuse what lies beyond SYSTEMTIME's year 30827.
    constexpr long long kLastMs = INT64_MAX / 10000;
    const long long since1601 = static_cast<long long>(unixMilliseconds) + fromEpoch;
    if (unixMilliseconds < -fromEpoch || since1601 > kLastMs) return 0;
    const unsigned long long ticks = static_cast<unsigned long long>(since1601) * 10000;
    FILETIME utcFile{};
    utcFile.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    utcFile.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    FILETIME localFile{};
    if (!FileTimeToSystemTime(&utcFile, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
        !SystemTimeToFileTime(&local, &localFile))
        return 0;
    // Both are whole milliseconds of the same moment, so the difference is
    // the offset exactly.
    const unsigned long long localTicks =
        (static_cast<unsigned long long>(localFile.dwHighDateTime) << 32) | localFile.dwLowDateTime;
    const long long differenceMs =
        static_cast<long long>(localTicks / 10000) - static_cast<long long>(ticks / 10000);
    return static_cast<std::int32_t>(differenceMs / 60000);
}

}  // namespace cli
