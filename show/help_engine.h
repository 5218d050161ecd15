/*
 * The platform's help engine as F1 starts it: the window, or the box it
 * shows when the help file is missing, of a process that is neither the
 * program nor the driver.
 */
#ifndef OSTREVAN_SHOW_HELP_ENGINE_H
#define OSTREVAN_SHOW_HELP_ENGINE_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "show/process.h"

namespace show {

/* A visible window of a process other than the program and this one whose
 * caption or controls name a ".HLP" file: the help engine's own window, or
 * the box it shows when the file is missing. */
struct HelpEngine {
    HWND window = nullptr;
    std::string text;  // the caption and the controls' texts, one a line
    /* The same in UTF-16: what the engine shows, whatever this process's
     * code page can write. */
    std::wstring wideText;
};
HelpEngine WaitForHelpEngine(const Program& program, DWORD timeoutMs = kTimeoutMs);
/* Answers the engine's box with No (or closes its window) and waits for the
 * engine to end, ending it if it does not. Returns whether it ended by
 * itself. */
bool EndHelpEngine(const HelpEngine& engine);

}  // namespace show

#endif
