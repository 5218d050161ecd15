/*
 * The driver's one polling loop.
 */
#include "show/wait.h"

namespace show {

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (condition()) return true;
        // The condition is tested before the clock, so even a zero time-out checks once. Unsigned
        // subtraction survives the tick count's wrap: 0x10 - 0xFFFFFFF0 is 32 ms.
        if (::GetTickCount() - start > timeoutMs) return false;
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(10);
    }
}

}  // namespace show
