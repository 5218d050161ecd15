/*
 * The simulated board's 14 functions as a table of the interface's
 * pointers (device/functions.h). The native programs choose it as their
 * board; the library's exports (board/exports.cpp) call through it.
 */
#ifndef OSTREVAN_BOARD_FUNCTIONS_H
#define OSTREVAN_BOARD_FUNCTIONS_H

#include "device/functions.h"

namespace board {

/* Every entry set; the same table on every call. */
const device::FunctionTable& Functions();

}  // namespace board

#endif
