/*
 * Natively the simulated board is linked into ostrevan-cli, and its table is
 * the one the calls reach.
 */
#include "binding/dispatch.h"
#include "board/functions.h"
#include "cli/device_binding.h"

namespace cli {

text::Outcome<DeviceBinding> BindDevice() {
    binding::Use(board::Functions());
    DeviceBinding bound;
    bound.simulated = true;
    return bound;
}

}  // namespace cli
