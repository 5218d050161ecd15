/*
 * The signals and console events of ostrevan-cli: the handler only raises a
 * flag, which the main loop reads between cycles and while it waits, so the
 * board is always closed by the loop itself and never from inside a signal
 * handler. Beside them, how each platform shows a write into a pipe whose
 * reader has gone away.
 */
#ifndef OSTREVAN_CLI_INTERRUPT_H
#define OSTREVAN_CLI_INTERRUPT_H

namespace cli {

/* Natively, a write to a pipe whose reader has gone away fails with EPIPE
 * instead of ending the process, as it does on Windows; called first, so
 * that it holds for the help text too. */
void TreatBrokenPipeAsWriteError();
/* Whether the write to standard output that has just failed with `error`
 * found no reader at the other end of a pipe. Asked at once after the
 * failure: on Windows the C runtime gives such a write as EINVAL, and only
 * the system's last error tells it apart. */
bool WriteFoundNoReader(int error);

/* Ctrl-C, a terminal hanging up, a request to end: natively SIGINT, SIGHUP
 * and SIGTERM; on Windows Ctrl-C, Ctrl-Break, the console's close, logoff
 * and shutdown events, and the session's end (WM_ENDSESSION to a hidden
 * window of the program's own). */
void InstallInterruptHandler();
bool InterruptRequested();
/* The exit status after an interrupt: 128 plus the signal's number
 * natively (130 for Ctrl-C), 130 on Windows. */
int InterruptExitStatus();
/* Told once the board is closed, so that a console window being closed on
 * Windows waits for that before the process is ended. */
void NoteBoardClosed();

}  // namespace cli

#endif
