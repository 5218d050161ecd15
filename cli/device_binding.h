/*
 * Which board ostrevan-cli's calls reach, chosen once at start: on Windows
 * the TOLVANIO.dll of the program's own folder, natively the simulated
 * board linked in.
 */
#ifndef OSTREVAN_CLI_DEVICE_BINDING_H
#define OSTREVAN_CLI_DEVICE_BINDING_H

#include <string>

namespace cli {

struct DeviceBinding {
    /* Empty when the calls reach a library; otherwise one line (without its
     * newline) saying what is missing and where it must be. */
    std::string problem;
    /* The library in use is the simulated board, set up by TOLVANIO_SIM. */
    bool simulated = false;
};

DeviceBinding BindDevice();

}  // namespace cli

#endif
