/*
 * The Windows half of cli/console_mode.h, by which its tests give it a
 * console of their own.
 */
#ifndef OSTREVAN_CLI_CONSOLE_MODE_WIN32_H
#define OSTREVAN_CLI_CONSOLE_MODE_WIN32_H

#include <windows.h>

#include "cli/console_mode.h"

namespace cli {

/* The two console calls, which a test replaces by its own. */
struct ConsoleModeCalls {
    BOOL(WINAPI* getMode)(HANDLE, LPDWORD) = ::GetConsoleMode;
    BOOL(WINAPI* setMode)(HANDLE, DWORD) = ::SetConsoleMode;
};

/* PauseQuickEdit's decision for the console input `input`: its mode read,
 * and QuickEdit switched off when it is on; true when the mode was changed,
 * and so is to be put back. RestoreConsoleMode then puts it back with the
 * same calls. */
bool PauseQuickEdit(HANDLE input, const ConsoleModeCalls& calls);

}  // namespace cli

#endif
