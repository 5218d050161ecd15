/*
 * Window reads for the driver. Every message to another process's window
 * is sent with a time-out, so a hung program fails a wait instead of
 * hanging the driver.
 */
#include "show/window_reading.h"

#include <algorithm>

#include "res/resource.h"

namespace show {

// A window that does not answer in time gives "" just as an empty one does; callers cannot tell
// the two apart.
std::string Text(HWND hWnd) {
    // WM_GETTEXT is marshalled between processes; GetWindowText would not
    // ask another process's controls.
    char buffer[2048] = {};
    DWORD_PTR length = 0;
    if (!::SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer),
                               SMTO_ABORTIFHUNG, kTimeoutMs, &length)) {
        return "";
    }
    // The length is the other program's reply, so it is capped at 2047 to keep the copy inside the
    // buffer.
    return std::string(buffer, std::min<DWORD_PTR>(length, sizeof buffer - 1));
}

std::wstring WideText(HWND hWnd) {
    wchar_t buffer[2048] = {};
    DWORD_PTR length = 0;
    // WM_GETTEXT counts characters, not bytes: `sizeof buffer` would announce 4096 characters for
    // an array of 2048.
    if (!::SendMessageTimeoutW(hWnd, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(buffer),
                               SMTO_ABORTIFHUNG, kTimeoutMs, &length)) {
        return L"";
    }
    return std::wstring(buffer, std::min<DWORD_PTR>(length, 2047));
}

std::string ClassName(HWND hWnd) {
    char name[256] = {};
    ::GetClassNameA(hWnd, name, sizeof name);
    // The zeroed buffer makes this "" when the window is already gone.
    return name;
}

DWORD Style(HWND hWnd) { return static_cast<DWORD>(::GetWindowLongA(hWnd, GWL_STYLE)); }

DWORD ExStyle(HWND hWnd) { return static_cast<DWORD>(::GetWindowLongA(hWnd, GWL_EXSTYLE)); }

int ControlId(HWND hWnd) { return ::GetDlgCtrlID(hWnd); }

HWND Control(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }

// Direct children only, from the top of the z-order down; a child's own children are not visited.
std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

// The rectangle is mapped as two points from the screen to the parent's client area: a left edge
// at 110 under a client area starting at 100 becomes 10.
RECT RectInParent(HWND child) {
    RECT rect = ScreenRect(child);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT ScreenRect(HWND hWnd) {
    RECT rect{};
    ::GetWindowRect(hWnd, &rect);
    return rect;
}

namespace {
// GetFocus answers only for the caller's own input queue, so the window's thread is asked instead.
// The call fails unless cbSize is set.
GUITHREADINFO ThreadInfo(HWND hWnd) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(hWnd, nullptr), &info);
    return info;
}
}  // namespace

HWND FocusOf(HWND hWnd) { return ThreadInfo(hWnd).hwndFocus; }

HWND ActiveOf(HWND hWnd) { return ThreadInfo(hWnd).hwndActive; }

bool IsChecked(HWND button) {
    // Starting from 0, which is BST_UNCHECKED, a button that does not answer reads as not checked.
    DWORD_PTR state = 0;
    ::SendMessageTimeoutA(button, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &state);
    return state == BST_CHECKED;
}

DWORD ProcessOf(HWND hWnd) {
    DWORD processId = 0;
    ::GetWindowThreadProcessId(hWnd, &processId);
    return processId;
}

namespace {
struct WindowSearch {
    DWORD processId;  // 0: every process
    std::vector<HWND> found;
};
BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam) {
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    const DWORD processId = ProcessOf(hWnd);
    if ((search->processId == 0 || processId == search->processId) && ::IsWindowVisible(hWnd)) {
        search->found.push_back(hWnd);
    }
    return TRUE;
}
}  // namespace

std::vector<HWND> VisibleWindows(DWORD processId) {
    WindowSearch search{processId, {}};
    ::EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindOwnedBox(HWND owner) {
    const DWORD processId = ProcessOf(owner);
    // A destroyed owner has process 0, which VisibleWindows would take as every process.
    if (processId == 0) return nullptr;
    for (HWND hWnd : VisibleWindows(processId)) {
        if (::GetWindow(hWnd, GW_OWNER) == owner && ClassName(hWnd) == "#32770") return hWnd;
    }
    return nullptr;
}

std::vector<std::string> Readout(HWND counter) {
    return {Text(Control(counter, IDC_MEGA)), Text(Control(counter, IDC_KILO)),
            Text(Control(counter, IDC_UNITS)), Text(Control(counter, IDC_DUTY))};
}

bool WaitForText(HWND hWnd, const std::string& text, DWORD timeoutMs) {
    return WaitFor([&] { return Text(hWnd) == text; }, timeoutMs);
}

// Read `text` before the action that should change it; read afterwards, it may already be the new
// text and the wait runs out.
bool WaitForTextChange(HWND hWnd, const std::string& text, DWORD timeoutMs) {
    return WaitFor([&] { return Text(hWnd) != text; }, timeoutMs);
}

// Has the system do the conversion, through a dialog created with the given font and destroyed
// again. With base units of 6 by 13 pixels, 40 units across become 40 * 6 / 4 = 60 and 16 down
// become 16 * 13 / 8 = 26.
RECT DialogUnitsToPixels(const RECT& units, const wchar_t* face, WORD pointSize) {
    // A plain template with no controls: style, counts, position, size, no
    // menu, the default class, an empty caption, then the font.
    std::vector<WORD> words(64, 0);
    auto* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
    // Without DS_SETFONT the size and face below would not be read. WS_VISIBLE is left out, so the
    // probe does not appear on the screen.
    header->style = WS_POPUP | DS_SETFONT;
    header->cx = 100;
    header->cy = 100;
    // The header is 18 bytes, so the variable part starts at word 9 and the face at word 13. That
    // leaves room for 50 characters and the terminator in the 64 words.
    std::size_t at = sizeof(DLGTEMPLATE) / sizeof(WORD);
    words[at++] = 0;  // menu
    words[at++] = 0;  // class
    words[at++] = 0;  // caption
    words[at++] = pointSize;
    for (const wchar_t* c = face; *c != L'\0'; ++c) words[at++] = static_cast<WORD>(*c);
    words[at++] = 0;
    HWND probe = ::CreateDialogIndirectParamW(nullptr, reinterpret_cast<DLGTEMPLATE*>(words.data()),
                                              nullptr, nullptr, 0);
    RECT pixels = units;
    ::MapDialogRect(probe, &pixels);
    ::DestroyWindow(probe);
    return pixels;
}

}  // namespace show
