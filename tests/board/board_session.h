/*
 * Helpers for tests that drive the simulated board through its library
 * functions: a session that sets TOLVANIO_SIM for its open, opens and
 * initialises the board, and closes it again on every path.
 */
#ifndef OSTREVAN_TESTS_BOARD_BOARD_SESSION_H
#define OSTREVAN_TESTS_BOARD_BOARD_SESSION_H

#include <string>

#include "device/tolvanio.h"
#include "tests/common/sim_settings.h"

namespace boardtest {

class Session {
public:
    explicit Session(const std::string& sim) {
        commontest::SetSimSettings(sim);
        handle_ = Tolvan_Open(0);
        if (handle_ != 0) Tolvan_Initialize(handle_);
    }
    ~Session() {
        if (handle_ != 0) Tolvan_Close(handle_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    DeviceHandle handle() const { return handle_; }

private:
    DeviceHandle handle_ = 0;
};

}  // namespace boardtest

#endif
