/*
 * Ctrl-C for ostrevan-cli: the handler only raises a flag, which the main
 * loop reads between cycles and while it waits, so the board is always
 * closed by the loop itself and never from inside a signal handler.
 */
#ifndef OSTREVAN_CLI_INTERRUPT_H
#define OSTREVAN_CLI_INTERRUPT_H

namespace cli {

void InstallInterruptHandler();
bool InterruptRequested();
/* Told once the board is closed, so that a console window being closed on
 * Windows waits for that before the process is ended. */
void NoteBoardClosed();

}  // namespace cli

#endif
