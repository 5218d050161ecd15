/*
 * A simulated board's name (board=NAME) of the running test process's own,
 * so that test programs run side by side, or by two users of the machine at
 * once, never meet on one board; the file that holds it is removed at the
 * end, once nothing holds it.
 */
#ifndef OSTREVAN_TESTS_COMMON_OWN_BOARD_H
#define OSTREVAN_TESTS_COMMON_OWN_BOARD_H

#include <filesystem>
#include <string>
#include <system_error>

#include "board/host.h"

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

}  // namespace commontest

#endif
