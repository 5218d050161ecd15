/*
 * The wall clock off Windows: CLOCK_REALTIME, which counts from 1970 in
 * UTC; the zone's offset from the C library's local time (TZ, or the
 * system's zone).
 */
#include <ctime>

#include "cli/wall_clock.h"

namespace cli {

std::int64_t WallClockUnixMilliseconds() {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return 0;
    // A clock set absurdly far out is held at what milliseconds can count
    // rather than overflowing.
    constexpr std::int64_t kLimitSeconds = INT64_MAX / 1000 - 1;
    const auto seconds = static_cast<std::int64_t>(now.tv_sec);
    if (seconds > kLimitSeconds) return kLimitSeconds * 1000;
    if (seconds < -kLimitSeconds) return -kLimitSeconds * 1000;
    return seconds * 1000 + static_cast<std::int64_t>(now.tv_nsec / 1000000);
}

std::int32_t LocalOffsetMinutes(std::int64_t unixMilliseconds) {
    const auto seconds = static_cast<std::time_t>(unixMilliseconds / 1000);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return 0;
    return static_cast<std::int32_t>(local.tm_gmtoff / 60);
}

}  // namespace cli
