/*
 * Finding and ending the help engine that the program's F1 starts.
 */
#include "show/help_engine.h"

#include "show/window.h"

namespace uidriver {

namespace {

struct EngineSearch {
    DWORD programId;
    HelpEngine found;
};

BOOL CALLBACK FindHelpEngine(HWND hWnd, LPARAM lParam) {
    auto* search = reinterpret_cast<EngineSearch*>(lParam);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(hWnd, &processId);
    if (processId == search->programId || processId == ::GetCurrentProcessId() ||
        !::IsWindowVisible(hWnd)) {
        return TRUE;
    }
    std::string text = Text(hWnd);
    for (HWND child : Children(hWnd)) text += "\n" + Text(child);
    if (text.find(".HLP") == std::string::npos) return TRUE;
    search->found = {hWnd, text};
    return FALSE;
}

}  // namespace

HelpEngine WaitForHelpEngine(const Program& program, DWORD timeoutMs) {
    EngineSearch search{program.ProcessId(), {}};
    WaitFor(
        [&] {
            ::EnumWindows(&FindHelpEngine, reinterpret_cast<LPARAM>(&search));
            return search.found.window != nullptr;
        },
        timeoutMs);
    return search.found;
}

bool EndHelpEngine(const HelpEngine& engine) {
    DWORD processId = 0;
    ::GetWindowThreadProcessId(engine.window, &processId);
    HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
    if (ClassName(engine.window) == "#32770") {
        ::PostMessageA(engine.window, WM_COMMAND, IDNO, 0);
    } else {
        ::PostMessageA(engine.window, WM_CLOSE, 0, 0);
    }
    bool ended = true;
    if (process != nullptr) {
        if (::WaitForSingleObject(process, kTimeoutMs) != WAIT_OBJECT_0) {
            ended = false;
            ::TerminateProcess(process, 0);
            ::WaitForSingleObject(process, kTimeoutMs);
        }
        ::CloseHandle(process);
    }
    return ended;
}

}  // namespace uidriver
