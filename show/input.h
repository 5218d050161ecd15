/*
 * Working another process's window as a user would: typing over a
 * control's text, clicking a button, pressing a key, choosing a system
 * command. Input is posted, so that a box it opens does not block the
 * driver.
 */
#ifndef OSTREVAN_SHOW_INPUT_H
#define OSTREVAN_SHOW_INPUT_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace show {

/* Replaces a control's text, as typing over it would (sent across the
 * process boundary, with a time-out). */
void SetText(HWND hWnd, const std::string& text);

/* Presses a button as a click does (posted, so that a box it opens does not
 * block the caller). */
void Click(HWND button);
/* A key press and release, posted to the window with the focus in the
 * thread of `window`, so that the dialog manager sees it as typed. The
 * focus is waited for within `window` first: a box that has just closed
 * may still hold it until the system has destroyed the box, and a key
 * posted there is lost with the box. Where it never comes, the key goes
 * to `window` itself. */
void PressKey(HWND window, WORD virtualKey);
/* A system command, as the system menu or the caption's buttons send it. */
void SystemCommand(HWND window, WPARAM command);

}  // namespace show

#endif
