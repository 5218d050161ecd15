/*
 * GetTickCount and Sleep as ostrevan-cli has them: each goes to the clock
 * UseClock chose (platform/clock.h), the system's by default. On Windows
 * these definitions stand in the executable in place of kernel32's import
 * thunks, which the measurement routines' calls (declared in
 * platform/kernel.h without the import attribute) would otherwise reach; a
 * call declared by <windows.h> goes through the import table and still
 * reaches kernel32 itself.
 */
#include "platform/clock.h"
#include "platform/kernel.h"

namespace {

platform::ClockSource g_source;

}  // namespace

namespace platform {

void UseClock(const ClockSource& source) { g_source = source; }

}  // namespace platform

#if defined(_WIN32)
extern "C" unsigned long __stdcall GetTickCount(void) {
    return g_source.tickCount != nullptr ? g_source.tickCount() : platform::SystemTickCount();
}

extern "C" void __stdcall Sleep(unsigned long milliseconds) {
    const auto ms = static_cast<std::uint32_t>(milliseconds);
    if (g_source.sleep != nullptr)
        g_source.sleep(ms);
    else
        platform::SystemSleep(ms);
}
#else
extern "C" std::uint32_t GetTickCount(void) {
    return g_source.tickCount != nullptr ? g_source.tickCount() : platform::SystemTickCount();
}

extern "C" void Sleep(std::uint32_t milliseconds) {
    if (g_source.sleep != nullptr)
        g_source.sleep(milliseconds);
    else
        platform::SystemSleep(milliseconds);
}
#endif
