/*
 * The one Windows call of the simulated board: its complaints also go to
 * the debugger's output, since the counter window has no console.
 */
#include <windows.h>

#include "board/debugger_output.h"

namespace board {

void WriteToDebugger(const char* line) { OutputDebugStringA(line); }

}  // namespace board
