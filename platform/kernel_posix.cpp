/*
 * GetTickCount and Sleep for builds other than Windows: the system's clock
 * (platform/system_clock_posix.cpp) under the Windows names.
 */
#include "platform/clock.h"
#include "platform/kernel.h"

extern "C" std::uint32_t GetTickCount(void) { return platform::SystemTickCount(); }

extern "C" void Sleep(std::uint32_t milliseconds) { platform::SystemSleep(milliseconds); }
