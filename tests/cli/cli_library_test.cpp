/*
 * Where ostrevan-cli.exe takes its TOLVANIO.dll from: its own folder and
 * nowhere else. Each case copies the program into a folder of its own with
 * a chosen file beside it, and plants a stranger's TOLVANIO.dll, which
 * says when it runs (tests/common/planted_library.cpp), in the current
 * folder and in a folder on PATH: it never runs, and what the program
 * finds beside itself decides the run. Windows only: natively the
 * simulated board is linked in.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/child_process.h"
#include "tests/common/planted_folders.h"

namespace {

struct Placement {
    const char* what;
    const char* copied;   // a file of bin/ put beside the program as TOLVANIO.dll, or null
    const char* written;  // else a text written there as TOLVANIO.dll, or null
    int exitCode;
    const char* said;  // a part of standard error ("" for none at all)
};

// A failing case names itself, not its bytes.
void PrintTo(const Placement& c, std::ostream* out) { *out << c.what; }

// `exe` run with `args` from the planted current folder, the planted
// folder first on PATH.
clitest::ChildResult RunAmongPlanted(const commontest::PlantedFolders& planted,
                                     const std::string& exe, const std::vector<std::string>& args) {
    char oldPath[32767] = {};
    GetEnvironmentVariableA("PATH", oldPath, sizeof oldPath);
    char oldFolder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, oldFolder);
    SetEnvironmentVariableA("PATH", planted.PlantedPath().c_str());
    SetEnvironmentVariableA("OSTREVAN_PLANTED_MARK", planted.mark.c_str());
    SetCurrentDirectoryA(planted.here.c_str());
    clitest::ChildResult r = clitest::RunChild(exe, args, "");
    SetCurrentDirectoryA(oldFolder);
    SetEnvironmentVariableA("OSTREVAN_PLANTED_MARK", nullptr);
    SetEnvironmentVariableA("PATH", oldPath);
    return r;
}

// The fixture's own check: a library loaded by name the standard way is
// found in the current folder, and the planted one says that it ran.
TEST(PlantedLibrary, RunsWhenTheStandardSearchLoadsIt) {
    const commontest::PlantedFolders planted("library_found_by_name");
    ASSERT_TRUE(planted.planted);
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    RunAmongPlanted(planted, std::string(system) + "\\rundll32.exe", {"TOLVANIO.dll,Tolvan_Open"});
    EXPECT_NE(clitest::ReadText(planted.mark).find("\\here\\TOLVANIO.dll"), std::string::npos)
        << clitest::ReadText(planted.mark);
}

class CliLibrary : public ::testing::TestWithParam<Placement> {};

TEST_P(CliLibrary, ComesFromTheProgramsFolderAloneAndAPlantedOneNeverRuns) {
    const Placement& c = GetParam();
    const commontest::PlantedFolders folders(std::string("library_") + c.what);
    ASSERT_TRUE(folders.planted);
    const std::string bin = commontest::TestBinFolder();
    const std::string& program = folders.program;
    ASSERT_TRUE(CopyFileA((bin + "ostrevan-cli.exe").c_str(),
                          (program + "\\ostrevan-cli.exe").c_str(), FALSE));
    if (c.copied != nullptr) {
        ASSERT_TRUE(
            CopyFileA((bin + c.copied).c_str(), (program + "\\TOLVANIO.dll").c_str(), FALSE));
    }
    if (c.written != nullptr) {
        std::ofstream((program + "\\TOLVANIO.dll").c_str(), std::ios::binary) << c.written;
    }
    const clitest::ChildResult r = RunAmongPlanted(folders, program + "\\ostrevan-cli.exe",
                                                   {"--count", "1", "--interval", "0"});

    EXPECT_FALSE(folders.PlantedRan())
        << "the planted library ran: " << clitest::ReadText(folders.mark);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    if (c.exitCode == 0) {
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find(" Hz "), std::string::npos) << r.out;
        return;
    }
    // One line, naming what is wrong and the folder the library must be in.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(r.err.rfind("ostrevan-cli: ", 0), 0U) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\"" + program + "\""), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliLibrary,
    ::testing::Values(Placement{"none", nullptr, nullptr, 1, "no TOLVANIO.dll beside the program"},
                      Placement{"lacking_a_function", "tolvanio_lacking.dll", nullptr, 1,
                                "has no Tolvan_TimerSetSinglePulse"},
                      Placement{"no_library_at_all", nullptr, "MZ but nothing more", 1,
                                "could not be loaded (system error "},
                      Placement{"the_board", "TOLVANIO.dll", nullptr, 0, ""}),
    [](const ::testing::TestParamInfo<Placement>& p) { return p.param.what; });

}  // namespace
