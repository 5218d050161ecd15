/*
 * Natively a terminal's selection never holds a write: nothing to change.
 */
#include "cli/console_mode.h"

namespace cli {

void PauseQuickEdit() {}

void RestoreConsoleMode() {}

}  // namespace cli
