/*
 * The clock behind GetTickCount and Sleep (platform/kernel.h) in a program
 * that may run the measurement cycle on a clock other than the system's:
 * ostrevan-cli replaying a recorded trace answers the cycle's gate poll and
 * its capture wait from the trace's own times. The measurement routines
 * keep calling the two kernel services by name and never learn which clock
 * answered.
 *
 * Only a program linked with ostrevan_switchable_kernel (in place of
 * ostrevan_kernel) has the switch; there GetTickCount and Sleep are defined
 * by platform/switchable_kernel.cpp and go to the system's clock until
 * UseClock says otherwise. The window program keeps the kernel's own.
 */
#ifndef OSTREVAN_PLATFORM_CLOCK_H
#define OSTREVAN_PLATFORM_CLOCK_H

#include <cstdint>

namespace platform {

struct ClockSource {
    /* Milliseconds since an arbitrary start, wrapping at 2^32. */
    std::uint32_t (*tickCount)() = nullptr;
    void (*sleep)(std::uint32_t milliseconds) = nullptr;
};

/* Sends every later GetTickCount and Sleep to `source`; a source with a
 * null member gives the system's back for that service. Made before a
 * second thread exists. */
void UseClock(const ClockSource& source);

/* The system's own, whatever UseClock chose. */
std::uint32_t SystemTickCount();
void SystemSleep(std::uint32_t milliseconds);

}  // namespace platform

#endif
