/*
 * Finding and ending the help engine that the program's F1 starts.
 */
#include "show/help_engine.h"

#include "show/window_reading.h"

namespace show {

namespace {

// A visible window of another process than the program and the driver
// whose texts, its own or its controls', name a .HLP file.
HelpEngine FindHelpEngine(DWORD programId) {
    for (HWND hWnd : VisibleWindows(0)) {
        const DWORD processId = ProcessOf(hWnd);
        if (processId == programId || processId == ::GetCurrentProcessId()) continue;
        std::string text = Text(hWnd);
        for (HWND child : Children(hWnd)) text += "\n" + Text(child);
        if (text.find(".HLP") == std::string::npos) continue;
        std::wstring wideText = WideText(hWnd);
        for (HWND child : Children(hWnd)) wideText += L"\n" + WideText(child);
        return {hWnd, text, wideText};
    }
    return {};
}

}  // namespace

HelpEngine WaitForHelpEngine(const Program& program, DWORD timeoutMs) {
    HelpEngine found;
    WaitFor(
        [&] {
            found = FindHelpEngine(program.ProcessId());
            return found.window != nullptr;
        },
        timeoutMs);
    return found;
}

bool EndHelpEngine(const HelpEngine& engine) {
    HANDLE process =
        ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, ProcessOf(engine.window));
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

}  // namespace show
