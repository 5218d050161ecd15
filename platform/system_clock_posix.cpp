/*
 * The system's tick counter and sleep for builds other than Windows, from
 * the monotonic clock, with the Windows meanings: milliseconds since an
 * arbitrary start, wrapping at 2^32; a sleep of at least the given time.
 */
#include <cerrno>
#include <ctime>

#include "platform/clock.h"

namespace platform {

std::uint32_t SystemTickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                    static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);  // wraps as the Windows counter does
}

void SystemSleep(std::uint32_t milliseconds) {
    timespec left{static_cast<time_t>(milliseconds / 1000u),
                  static_cast<long>(milliseconds % 1000u) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

}  // namespace platform
