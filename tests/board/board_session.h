/*
 * Helpers for tests that drive the simulated board through its library
 * functions: setting TOLVANIO_SIM for the next open, and a session that
 * opens and initialises the board and closes it again on every path.
 */
#ifndef OSTREVAN_TESTS_BOARD_BOARD_SESSION_H
#define OSTREVAN_TESTS_BOARD_BOARD_SESSION_H

#include <cstdlib>
#include <string>

#include "device/tolvanio.h"

namespace boardtest {

inline void SetSim(const std::string& value) {
#if defined(_WIN32)
    _putenv_s("TOLVANIO_SIM", value.c_str());
#else
    setenv("TOLVANIO_SIM", value.c_str(), 1);
#endif
}

class Session {
public:
    explicit Session(const std::string& sim) {
        SetSim(sim);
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
