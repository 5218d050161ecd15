/*
 * The two kernel services the measurement routines use: the millisecond
 * tick counter and a blocking sleep. On Windows they are kernel32's own; on
 * any other build platform/kernel_posix.cpp gives them from the monotonic
 * clock. Declared here, at global scope and with C linkage, so that
 * measure/ needs no <windows.h> and a test can link its own clock in place
 * of these.
 *
 * On Windows the declarations match kernel32's and are deliberately not
 * marked as imported: the call then goes through the import library's
 * thunk, which a test executable may replace with a definition of its own.
 */
#ifndef OSTREVAN_PLATFORM_KERNEL_H
#define OSTREVAN_PLATFORM_KERNEL_H

#include <cstdint>

#if defined(_WIN32)
extern "C" {
unsigned long __stdcall GetTickCount(void);
void __stdcall Sleep(unsigned long milliseconds);
}
#else
extern "C" {
std::uint32_t GetTickCount(void);
void Sleep(std::uint32_t milliseconds);
}
#endif

#endif
