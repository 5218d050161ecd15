/*
 * Which board ostrevan-cli's calls reach, chosen once at start: on Windows
 * the TOLVANIO.dll of the program's own folder, natively the simulated
 * board linked in.
 */
#ifndef OSTREVAN_CLI_DEVICE_BINDING_H
#define OSTREVAN_CLI_DEVICE_BINDING_H

#include "text/outcome.h"

namespace cli {

struct DeviceBinding {
    /* The library in use is the simulated board, set up by TOLVANIO_SIM. */
    bool simulated = false;
};

/* The calls bound to a library; otherwise one line (without its newline)
 * saying what is missing and where it must be. */
text::Outcome<DeviceBinding> BindDevice();

}  // namespace cli

#endif
