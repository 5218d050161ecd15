/*
 * Reading a window of another process as a user's eye would: texts through
 * messages that cross process boundaries (WM_GETTEXT, BM_GETCHECK), and
 * classes, styles, ids, rectangles, focus and activation through window
 * queries. The counter window's readout is read here in one place.
 */
#ifndef OSTREVAN_SHOW_WINDOW_READING_H
#define OSTREVAN_SHOW_WINDOW_READING_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

#include "show/wait.h"

namespace show {

std::string Text(HWND hWnd);
/* The window's text as UTF-16: what it shows, whatever this process's code
 * page is. */
std::wstring WideText(HWND hWnd);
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
/* The process the window belongs to; 0 when the window is gone. */
DWORD ProcessOf(HWND hWnd);
/* The visible top-level windows of a process (0: of every process), in
 * z-order from the top. */
std::vector<HWND> VisibleWindows(DWORD processId);
/* The visible dialog-class window of the owner's process that `owner`
 * owns: a message box or the version box. Null when there is none. */
HWND FindOwnedBox(HWND owner);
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

}  // namespace show

#endif
