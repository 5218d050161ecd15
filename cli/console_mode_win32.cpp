/*
 * QuickEdit is a flag of the console's input mode, ENABLE_QUICK_EDIT_MODE,
 * which GetConsoleMode shows and SetConsoleMode changes only together with
 * ENABLE_EXTENDED_FLAGS: to switch it off the mode is set with
 * ENABLE_EXTENDED_FLAGS and without ENABLE_QUICK_EDIT_MODE ("SetConsoleMode
 * function", https://learn.microsoft.com/windows/console/setconsolemode).
 * A mode that does not show ENABLE_EXTENDED_FLAGS does not show QuickEdit
 * either, and is left alone: setting it could not put QuickEdit back as it
 * was. Wine's console has no QuickEdit selection to hold a write, so there
 * the change only keeps the flags as Windows would.
 */
#include "cli/console_mode_win32.h"

#include <atomic>
#include <cstdlib>

namespace cli {
namespace {

struct Paused {
    HANDLE input = INVALID_HANDLE_VALUE;
    DWORD mode = 0;  // as it was
    ConsoleModeCalls calls;
};

Paused g_paused;
// Set once the mode was changed; taken by the first to put it back.
std::atomic<bool> g_toRestore{false};

void RestoreAtExit() { RestoreConsoleMode(); }

}  // namespace

bool PauseQuickEdit(HANDLE input, const ConsoleModeCalls& calls) {
    DWORD mode = 0;
    if (!calls.getMode(input, &mode)) return false;
    if ((mode & ENABLE_EXTENDED_FLAGS) == 0 || (mode & ENABLE_QUICK_EDIT_MODE) == 0) return false;
    if (!calls.setMode(input, mode & ~static_cast<DWORD>(ENABLE_QUICK_EDIT_MODE))) return false;
    g_paused = Paused{input, mode, calls};
    g_toRestore = true;
    return true;
}

void PauseQuickEdit() {
    DWORD outputMode = 0;
    if (!::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &outputMode)) return;
    // The console's own input, even where standard input is redirected;
    // kept open for the rest of the run.
    const HANDLE input =
        ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) return;
    if (PauseQuickEdit(input, ConsoleModeCalls{})) {
        std::atexit(RestoreAtExit);
    } else {
        ::CloseHandle(input);
    }
}

void RestoreConsoleMode() {
    if (!g_toRestore.exchange(false)) return;
    g_paused.calls.setMode(g_paused.input, g_paused.mode);
}

}  // namespace cli
