/*
 * The system's tick counter and sleep on Windows, for a program whose own
 * GetTickCount and Sleep are switchable (platform/switchable_kernel.cpp)
 * and so cannot call kernel32's by those names. GetTickCount64 counts the
 * same milliseconds at the same resolution, and its low 32 bits are what
 * GetTickCount returns ("GetTickCount64 function", learn.microsoft.com/
 * windows/win32/api/sysinfoapi/nf-sysinfoapi-gettickcount64); SleepEx with
 * no alertable wait is Sleep.
 */
#include <windows.h>

#include "platform/clock.h"

namespace platform {

std::uint32_t SystemTickCount() { return static_cast<std::uint32_t>(::GetTickCount64()); }

void SystemSleep(std::uint32_t milliseconds) { ::SleepEx(milliseconds, FALSE); }

}  // namespace platform
