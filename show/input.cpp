/*
 * The driver's input: messages posted or sent to the program's windows.
 */
#include "show/input.h"

#include "show/wait.h"
#include "show/window_reading.h"

namespace show {

void SetText(HWND hWnd, const std::string& text) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                          SMTO_ABORTIFHUNG, kTimeoutMs, &result);
}

void Click(HWND button) { ::PostMessageA(button, BM_CLICK, 0, 0); }

void PressKey(HWND window, WORD virtualKey) {
    HWND target = nullptr;
    WaitFor([&] {
        target = FocusOf(window);
        return target == window || ::IsChild(window, target) != FALSE;
    });
    if (target != window && ::IsChild(window, target) == FALSE) target = window;
    const UINT scan = ::MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
    const LPARAM down = 1 | static_cast<LPARAM>(scan << 16);
    ::PostMessageA(target, WM_KEYDOWN, virtualKey, down);
    ::PostMessageA(target, WM_KEYUP, virtualKey, down | static_cast<LPARAM>(0xC0000000u));
}

void SystemCommand(HWND window, WPARAM command) {
    ::PostMessageA(window, WM_SYSCOMMAND, command, 0);
}

}  // namespace show
