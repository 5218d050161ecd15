/*
 * The fixture the tests of the real program share: one run of Ostrevan.exe
 * on the simulated board, its counter window and its readout. It sits
 * beside the driver but apart from it, since the driver serves programs
 * that are not tests as well.
 */
#ifndef OSTREVAN_TESTS_COMMON_PROGRAM_FIXTURE_H
#define OSTREVAN_TESTS_COMMON_PROGRAM_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show/driver.h"

namespace uidriver {

/* The readout as the window starts: only the Hz field shows a 0. */
inline const std::vector<std::string> kStartTexts = {"", "", "0", ""};

class ProgramTest : public ::testing::Test {
protected:
    /* Starts the program with TOLVANIO_SIM set to `sim` and waits for the
     * counter window. */
    void StartWith(const std::string& sim) {
        const std::string exe = ProgramPath();
        ASSERT_TRUE(program.Start({{"TOLVANIO_SIM", sim}}, exe)) << exe;
        counter = program.WaitForCounter();
        ASSERT_NE(counter, nullptr) << "no counter window";
    }
    std::vector<std::string> Readout() const { return uidriver::Readout(counter); }

    Program program;
    HWND counter = nullptr;
};

}  // namespace uidriver

#endif
