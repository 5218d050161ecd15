/*
 * Waiting on another process without tight timing: every wait of the
 * driver polls a condition with a time-out that only a failure reaches,
 * pumping this thread's own messages meanwhile.
 */
#ifndef OSTREVAN_SHOW_WAIT_H
#define OSTREVAN_SHOW_WAIT_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>

namespace show {

constexpr DWORD kTimeoutMs = 20000;

/* Polls `condition` every few milliseconds, pumping this thread's messages,
 * until it holds or the time is up. Returns whether it held. */
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = kTimeoutMs);

}  // namespace show

#endif
