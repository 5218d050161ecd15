/*
 * Off Windows there is no debugger output stream: standard error carries
 * the line alone.
 */
#include "board/debugger_output.h"

namespace board {

void WriteToDebugger(const char*) {}

}  // namespace board
