/*
 * Starting the program under test and finding its windows: one run of a
 * process with an environment of the caller's choice, its top-level
 * windows by caption and class, and the boxes it opens; a module's path
 * and the environment's values as this process reads them.
 *
 * Paths are the ANSI code page's text, as the program itself reads its
 * own (see paths.h).
 */
#ifndef OSTREVAN_SHOW_PROCESS_H
#define OSTREVAN_SHOW_PROCESS_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "show/paths.h"
#include "show/wait.h"

namespace show {

/* The whole path of a module of this process (null: the executable),
 * however long it is. */
std::string ModulePath(HMODULE module = nullptr);
/* The value of an environment variable in the ANSI code page; "" when it
 * is not set. */
std::string EnvironmentVariable(const std::string& name);
/* One run of the program. The destructor ends a run still going. */
class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    /* Starts `exe` in its own folder with the current environment plus
     * `env` (a value replaces a variable of the same name; an empty value
     * removes it), and `arguments` after the quoted path on its command
     * line. */
    bool Start(const std::map<std::string, std::string>& env = {},
               const std::string& exe = ProgramPath(), const std::string& arguments = "");
    /* The same for a path in UTF-16: a folder in any script, whatever this
     * process's code page; started in `workingFolder` when one is given. */
    bool Start(const std::map<std::string, std::string>& env, const std::wstring& exe,
               const std::wstring& arguments = L"", const std::wstring& workingFolder = L"");
    /* Takes over a process that someone else started (a command file that
     * started the program, say): it is then this run's. */
    bool Adopt(DWORD processId);
    DWORD ProcessId() const { return m_processId; }
    bool Running() const;
    /* Waits for the process to end; false on time-out. */
    bool WaitForExit(DWORD timeoutMs = kTimeoutMs);
    DWORD ExitCode() const;
    /* Ends the process at once, if it runs. */
    void Kill();

    /* Visible top-level windows of the process, in z-order. */
    std::vector<HWND> Windows() const;
    /* A visible top-level window of the process with this caption (and
     * class, when given). Null when there is none. */
    HWND Find(const std::string& caption, const std::string& className = "#32770") const;
    HWND WaitForWindow(const std::string& caption, const std::string& className = "#32770",
                       DWORD timeoutMs = kTimeoutMs) const;
    /* The box of the process owned by `owner` (see FindOwnedBox in
     * window_reading.h); null when there is none. */
    HWND FindOwnedBox(HWND owner) const;
    HWND WaitForOwnedBox(HWND owner, DWORD timeoutMs = kTimeoutMs) const;

    /* The counter window, once shown. */
    HWND WaitForCounter(DWORD timeoutMs = kTimeoutMs) const {
        return WaitForWindow("Ostrevan", "#32770", timeoutMs);
    }

private:
    HANDLE m_process = nullptr;
    DWORD m_processId = 0;
};

/* The path of the executable that a process runs, however long; "" when
 * it cannot be read. */
std::string ProcessImagePath(DWORD processId);

/* A process that runs `exe`, a whole path as the system gives it (a
 * program that a command file started, say), once there is one; 0 if
 * none comes. */
DWORD ProcessRunning(const std::string& exe, DWORD timeoutMs = kTimeoutMs);
/* The same for a path in UTF-16: a folder in any script, whatever this
 * process's code page. */
DWORD ProcessRunning(const std::wstring& exe, DWORD timeoutMs = kTimeoutMs);

/* Visible top-level windows of every process with this caption and class. */
std::vector<HWND> WindowsNamed(const std::string& caption, const std::string& className = "#32770");

}  // namespace show

#endif
