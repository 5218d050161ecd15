/*
 * The console a run writes its readings to, kept from stopping it. With
 * QuickEdit on (a console's default) a click in the window starts a
 * selection, and every write to the console then waits until the selection
 * ends: the run stops measuring with the board open, and its readings get
 * a gap. So while the readings go to a console its QuickEdit is off, and
 * the console's mode is put back on every way out. Natively nothing is
 * done: a terminal's selection never holds a write. The Windows half's
 * decision, for its tests, is console_mode_win32.h.
 */
#ifndef OSTREVAN_CLI_CONSOLE_MODE_H
#define OSTREVAN_CLI_CONSOLE_MODE_H

namespace cli {

/* QuickEdit off, when standard output is a console whose QuickEdit is on;
 * the mode is put back by RestoreConsoleMode, and at the process's exit. */
void PauseQuickEdit();
/* The console's input mode as it was before PauseQuickEdit; once, from
 * whichever thread asks first (the main loop's end, a console event, the
 * session's end). */
void RestoreConsoleMode();

}  // namespace cli

#endif
