/*
 * A test driver that works Ostrevan.exe from outside, as a user would: it
 * starts the program with a chosen environment, finds its windows by
 * caption and class, reads what the controls show through messages that
 * cross process boundaries (WM_GETTEXT, BM_GETCHECK) and window queries,
 * presses buttons and keys and sends system commands, finds the message box
 * and the version box, and saves a screenshot of a window as a PNG.
 *
 * Every wait polls with a time-out that only a failure reaches. Nothing
 * here uses the program's code: only Win32 calls on its windows.
 */
#ifndef OSTREVAN_SHOW_DRIVER_H
#define OSTREVAN_SHOW_DRIVER_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace uidriver {

constexpr DWORD kTimeoutMs = 20000;

/* Polls `condition` every few milliseconds, pumping this thread's messages,
 * until it holds or the time is up. Returns whether it held. */
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = kTimeoutMs);

/* The folder of the running test executable, with a trailing backslash. */
std::string ExecutableFolder();
/* Where screenshots and other results go: %OSTREVAN_TEST_RESULTS% if set,
 * else "test-results" beside the build's bin folder. Made on demand. */
std::string ResultsFolder();
/* The program under test: Ostrevan.exe beside this executable. */
std::string ProgramPath();

/* One run of the program. The destructor ends a run still going. */
class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    /* Starts `exe` with the current environment plus `env` (a value
     * replaces a variable of the same name; an empty value removes it). */
    bool Start(const std::map<std::string, std::string>& env = {},
               const std::string& exe = ProgramPath());
    DWORD ProcessId() const { return m_info.dwProcessId; }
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
    /* The visible dialog-class window of the process owned by `owner`
     * (a message box or the version box); null when there is none. */
    HWND FindOwnedBox(HWND owner) const;
    HWND WaitForOwnedBox(HWND owner, DWORD timeoutMs = kTimeoutMs) const;

    /* The counter window, once shown. */
    HWND WaitForCounter(DWORD timeoutMs = kTimeoutMs) const {
        return WaitForWindow("Ostrevan", "#32770", timeoutMs);
    }

private:
    PROCESS_INFORMATION m_info{};
};

/* ---- Reading a window ---------------------------------------------------- */

std::string Text(HWND hWnd);
std::string ClassName(HWND hWnd);
DWORD Style(HWND hWnd);
DWORD ExStyle(HWND hWnd);
int ControlId(HWND hWnd);
HWND Control(HWND dialog, int id);
/* Child windows in z-order, which for a dialog is template order. */
std::vector<HWND> Children(HWND parent);
/* A child's rectangle in its parent's client coordinates. */
RECT RectInParent(HWND child);
/* The window's rectangle on the screen. */
RECT ScreenRect(HWND hWnd);
/* The window holding the keyboard focus in the thread of `hWnd`. */
HWND FocusOf(HWND hWnd);
/* The active window of the thread of `hWnd`. */
HWND ActiveOf(HWND hWnd);
bool IsChecked(HWND button);
/* The counter window's four readout fields, MHz, kHz, Hz and duty, as they
 * stand. */
std::vector<std::string> Readout(HWND counter);
/* Waits until the window shows exactly `text`. */
bool WaitForText(HWND hWnd, const std::string& text, DWORD timeoutMs = kTimeoutMs);
/* Waits until the window's text differs from `text`. */
bool WaitForTextChange(HWND hWnd, const std::string& text, DWORD timeoutMs = kTimeoutMs);

/* Pixels of a rectangle in dialog units of a dialog with the given font,
 * as the dialog manager maps them (a probe dialog of this process). */
RECT DialogUnitsToPixels(const RECT& units, const wchar_t* face, WORD pointSize);

/* ---- Working a window ---------------------------------------------------- */

/* Replaces a control's text, as typing over it would (sent across the
 * process boundary, with a time-out). */
void SetText(HWND hWnd, const std::string& text);

/* Presses a button as a click does (posted, so that a box it opens does not
 * block the caller). */
void Click(HWND button);
/* A key press and release, posted to the window with the focus in the
 * thread of `window`, so that the dialog manager sees it as typed. */
void PressKey(HWND window, WORD virtualKey);
/* A system command, as the system menu or the caption's buttons send it. */
void SystemCommand(HWND window, WPARAM command);

/* ---- The simulated board's trace ---------------------------------------- */

/* A trace file for TOLVANIO_SIM=trace=PATH in the results folder, deleted
 * so that the run starts it empty. */
std::string FreshTrace(const std::string& name);
std::vector<std::string> TraceLines(const std::string& path);
/* How many lines start with `prefix` (e.g. "Tolvan_Close("). */
int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix);

/* ---- The help engine -------------------------------------------------------- */

/* A visible window of a process other than the program and this one whose
 * caption or controls name a ".HLP" file: the help engine's own window, or
 * the box it shows when the file is missing. */
struct HelpEngine {
    HWND window = nullptr;
    std::string text;  // the caption and the controls' texts, one a line
};
HelpEngine WaitForHelpEngine(const Program& program, DWORD timeoutMs = kTimeoutMs);
/* Answers the engine's box with No (or closes its window) and waits for the
 * engine to end, ending it if it does not. Returns whether it ended by
 * itself. */
bool EndHelpEngine(const HelpEngine& engine);

/* ---- Screenshots --------------------------------------------------------- */

/* Copies the window's area of the screen into a 24-bit PNG; the file name is
 * relative to ResultsFolder() unless absolute. Returns the full path, or ""
 * on failure. */
std::string SaveScreenshot(HWND window, const std::string& fileName);
/* Writes rows of 24-bit pixels (blue, green, red, bottom row first, each row
 * padded to 4 bytes as in a DIB) as a PNG. */
bool WritePng(const std::string& path, int width, int height, const std::vector<BYTE>& dib);

}  // namespace uidriver

#endif
