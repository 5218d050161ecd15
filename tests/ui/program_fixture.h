/*
 * The fixture the tests of the real program share: one run of Ostrevan.exe
 * on the simulated board, its counter window and its readout, and the
 * board's trace files in the results folder. It sits beside the driver but
 * apart from it, since the driver serves programs that are not tests as
 * well.
 */
#ifndef OSTREVAN_TESTS_UI_PROGRAM_FIXTURE_H
#define OSTREVAN_TESTS_UI_PROGRAM_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show/show.h"
#include "tests/ui/counter_texts.h"

namespace uitest {

/* A trace file for TOLVANIO_SIM=trace=PATH in the results folder, deleted
 * so that the run starts it empty. */
inline std::string FreshTrace(const std::string& name) {
    std::string path = show::ResultsFolder() + name + ".trace";
    ::DeleteFileA(path.c_str());
    return path;
}

class ProgramTest : public ::testing::Test {
protected:
    /* Starts the program with TOLVANIO_SIM set to `sim` and waits for the
     * counter window. */
    void StartWith(const std::string& sim) {
        const std::string exe = show::ProgramPath();
        ASSERT_TRUE(program.Start({{"TOLVANIO_SIM", sim}}, exe)) << exe;
        counter = program.WaitForCounter();
        ASSERT_NE(counter, nullptr) << "no counter window";
    }
    std::vector<std::string> Readout() const { return show::Readout(counter); }

    show::Program program;
    HWND counter = nullptr;
};

}  // namespace uitest

#endif
