/*
 * Where the simulated board's complaints go besides standard error: on
 * Windows the debugger's output, which a GUI program's user can still see
 * when it has no console; elsewhere nowhere.
 */
#ifndef OSTREVAN_BOARD_DEBUGGER_OUTPUT_H
#define OSTREVAN_BOARD_DEBUGGER_OUTPUT_H

namespace board {

void WriteToDebugger(const char* line);

}  // namespace board

#endif
