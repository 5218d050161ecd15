/*
 * A simulated board's name (board=NAME) of the running test process's own,
 * so that test programs run side by side, or by two users of the machine at
 * once, never meet on one board; the file that holds it is removed at the
 * end, once nothing holds it. And a board held open by the test itself,
 * as another program would hold it while the program under test tries it.
 */
#ifndef OSTREVAN_TESTS_COMMON_OWN_BOARD_H
#define OSTREVAN_TESTS_COMMON_OWN_BOARD_H

#include <filesystem>
#include <string>
#include <system_error>

#include "board/functions.h"
#include "board/host.h"
#include "tests/common/sim_settings.h"

namespace commontest {

class OwnBoard {
public:
    /* `stem` is lower-case letters, digits, - and _, a few of them. */
    explicit OwnBoard(const std::string& stem)
        : name_(stem + "-" + std::to_string(board::CurrentProcessId())) {}
    ~OwnBoard() {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::u8path(board::BoardHoldPath(name_)), ignored);
    }
    OwnBoard(const OwnBoard&) = delete;
    OwnBoard& operator=(const OwnBoard&) = delete;

    const std::string& name() const { return name_; }
    /* The setting that names it. */
    std::string Setting() const { return "board=" + name_; }

private:
    std::string name_;
};

/* The board that `sim` sets, opened through the simulated board's own open
 * (the same code as the TOLVANIO.dll beside the programs on Windows) and
 * closed at the end. */
class HeldBoard {
public:
    explicit HeldBoard(const std::string& sim) {
        SetSimSettings(sim);
        handle_ = board::Functions().open(0);
        SetSimSettings(std::nullopt);
    }
    ~HeldBoard() {
        if (handle_ != 0) board::Functions().close(handle_);
    }
    HeldBoard(const HeldBoard&) = delete;
    HeldBoard& operator=(const HeldBoard&) = delete;

    DeviceHandle handle() const { return handle_; }

private:
    DeviceHandle handle_ = 0;
};

}  // namespace commontest

#endif
