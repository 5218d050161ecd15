/*
 * The console's control events raise the flag. Ctrl-C and Ctrl-Break are
 * then handled; for the console window being closed the system ends the
 * process as soon as the handler returns, so the handler waits (a few
 * seconds at most) until the main loop has closed the board.
 *
 * The end of the session (logoff, shutdown) reaches an interactive program
 * not as a console event but as messages to its top-level windows: the
 * logoff and shutdown events go to services only, and not to a process that
 * has loaded user32 ("HandlerRoutine callback function",
 * https://learn.microsoft.com/windows/console/handlerroutine). So a thread
 * of its own keeps a hidden top-level window, and its WM_ENDSESSION is
 * handled as the console's close is: the flag raised, the answer held back
 * until the board is closed, since the process may be ended as soon as it
 * is given ("WM_ENDSESSION message",
 * https://learn.microsoft.com/windows/win32/shutdown/wm-endsession).
 */
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "cli/console_mode.h"
#include "cli/exit_status.h"
#include "cli/interrupt.h"

namespace cli {
namespace {

std::atomic<bool> g_interrupted{false};
std::atomic<bool> g_closed{false};
std::atomic<bool> g_sessionEnding{false};

// Raises the flag and waits, a few seconds at most, until the main loop has
// closed the board.
void EndAfterTheBoardIsClosed() {
    g_interrupted = true;
    for (int waited = 0; waited < 300 && !g_closed; ++waited) Sleep(10);
    // Whether or not the main loop got there, the console's mode is back
    // before the process is ended.
    RestoreConsoleMode();
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        g_interrupted = true;
        return TRUE;
    }
    EndAfterTheBoardIsClosed();
    return TRUE;
}

LRESULT CALLBACK OnSessionMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_QUERYENDSESSION:
            return TRUE;  // the run may always end
        case WM_ENDSESSION:
            if (wParam != 0) {
                g_sessionEnding = true;
                EndAfterTheBoardIsClosed();
            }
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The hidden window's thread: the window, then its messages for as long as
// the process runs.
DWORD WINAPI SessionWindowThread(LPVOID) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = OnSessionMessage;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"OstrevanCliSession";
    if (RegisterClassW(&windowClass) == 0) return 1;
    // Top-level (not message-only, which the session's messages do not
    // reach) and never shown.
    if (CreateWindowExW(0, windowClass.lpszClassName, L"ostrevan-cli", WS_OVERLAPPED, 0, 0, 0, 0,
                        nullptr, nullptr, windowClass.hInstance, nullptr) == nullptr)
        return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}

HANDLE g_sessionThread = nullptr;
DWORD g_sessionThreadId = 0;

// At the program's end the window's thread is let go in order, not cut off
// by the process's end in the middle of waiting for a message (Wine then
// says "wine client error" on standard error now and then).
void EndSessionWindow() {
    g_closed = true;
    // Ending with the session, the thread answers it and the system may end
    // the process: no waiting for that.
    if (g_sessionThread == nullptr || g_sessionEnding) return;
    // Posting fails until the thread has its message queue, which its
    // first window call makes.
    for (int tries = 0; tries < 100 && !PostThreadMessageW(g_sessionThreadId, WM_QUIT, 0, 0);
         ++tries)
        if (WaitForSingleObject(g_sessionThread, 10) == WAIT_OBJECT_0) return;
    WaitForSingleObject(g_sessionThread, 1000);
}

}  // namespace

// Windows has no SIGPIPE: a write to a pipe without a reader fails.
void TreatBrokenPipeAsWriteError() {}

// A pipe whose reader has closed it fails the write with ERROR_NO_DATA
// (ERROR_BROKEN_PIPE on some paths), which the C runtime turns into EINVAL;
// under Wine a Unix pipe (a shell's `| head -1`) gives
// ERROR_PIPE_NOT_CONNECTED.
bool WriteFoundNoReader(int error) {
    const DWORD last = GetLastError();
    return error == EPIPE || last == ERROR_NO_DATA || last == ERROR_BROKEN_PIPE ||
           last == ERROR_PIPE_NOT_CONNECTED;
}

void InstallInterruptHandler() {
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    g_sessionThread = CreateThread(nullptr, 0, SessionWindowThread, nullptr, 0, &g_sessionThreadId);
    if (g_sessionThread != nullptr) std::atexit(EndSessionWindow);
}

bool InterruptRequested() { return g_interrupted; }

// As a POSIX shell reports Ctrl-C.
int InterruptExitStatus() { return exit_status::kExitInterrupted; }

void NoteBoardClosed() { g_closed = true; }

}  // namespace cli
