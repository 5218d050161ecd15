/*
 * The wall clock on Windows: the system time as a FILETIME, 100 ns units
 * since 1601-01-01 in UTC, read by the shared helper (to the microsecond
 * where the system can), and the user's zone offset at a moment.
 */
#include <windows.h>

#include "cli/wall_clock.h"
#include "platform/win32.h"

namespace cli {
namespace {

// 1601-01-01 to 1970-01-01 in 100 ns units.
constexpr unsigned long long kUnixEpochAsFileTime = 116444736000000000ull;

}  // namespace

std::int64_t WallClockUnixMilliseconds() {
    const FILETIME now = platform::SystemTimeNow();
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
