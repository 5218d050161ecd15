/*
 * The console's control events raise the flag. Ctrl-C and Ctrl-Break are
 * then handled; for the console window being closed, logging off or shut
 * down the system ends the process as soon as the handler returns, so the
 * handler waits (a few seconds at most) until the main loop has closed the
 * board.
 */
#include <windows.h>

#include <atomic>
#include <cerrno>

#include "cli/interrupt.h"

namespace cli {
namespace {

std::atomic<bool> g_interrupted{false};
std::atomic<bool> g_closed{false};

BOOL WINAPI OnConsoleEvent(DWORD event) {
    g_interrupted = true;
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
    for (int waited = 0; waited < 300 && !g_closed; ++waited) Sleep(10);
    return TRUE;
}

}  // namespace

// Windows has no SIGPIPE: a write to a pipe without a reader fails.
void TreatBrokenPipeAsWriteError() {}

// A pipe whose reader has closed it fails the write with ERROR_NO_DATA
// (ERROR_BROKEN_PIPE on some paths), which the C runtime turns into EINVAL.
bool WriteFoundNoReader(int error) {
    const DWORD last = GetLastError();
    return error == EPIPE || last == ERROR_NO_DATA || last == ERROR_BROKEN_PIPE;
}

void InstallInterruptHandler() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

bool InterruptRequested() { return g_interrupted; }

// As a POSIX shell reports Ctrl-C.
int InterruptExitStatus() { return 130; }

void NoteBoardClosed() { g_closed = true; }

}  // namespace cli
