/*
 * Where ostrevan-cli.exe takes its TOLVANIO.dll from: its own folder and
 * nowhere else. Each case copies the program into a folder of its own with
 * a chosen file beside it, and plants a stranger's TOLVANIO.dll, which
 * says when it runs (tests/common/planted_library.cpp), in the current
 * folder and in a folder on PATH, and a stranger's copy of the helper
 * library that the board maker's stand-in needs in the current folder:
 * neither ever runs, and what the program finds beside itself, and the
 * helper on PATH when it needs one, decide the run. Windows only:
 * natively the simulated board is linked in.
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
    bool helperOnPath;    // the board maker's helper library put in the PATH folder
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
    if (c.helperOnPath) {
        ASSERT_TRUE(folders.PutHelperOnPath());
    }
    const clitest::ChildResult r = RunAmongPlanted(folders, program + "\\ostrevan-cli.exe",
                                                   {"--count", "1", "--interval", "0"});

    EXPECT_FALSE(folders.PlantedRan())
        << "the planted library ran: " << clitest::ReadText(folders.mark);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    if (c.exitCode == 0) {
        EXPECT_NE(r.out.find(" Hz "), std::string::npos) << r.out;
        if (*c.said == '\0') {
            EXPECT_EQ(r.err, "");
            return;
        }
        // The folder of PATH that had to supply what the board needed, in
        // one line before the run.
        EXPECT_EQ(r.err.rfind("ostrevan-cli: note: ", 0), 0U) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("\"" + folders.onPath + "\""), std::string::npos) << r.err;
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
    ::testing::Values(Placement{"none", nullptr, nullptr, false, 1,
                                "no TOLVANIO.dll beside the program"},
                      Placement{"lacking_a_function", "tolvanio_lacking.dll", nullptr, false, 1,
                                "has no Tolvan_TimerSetSinglePulse"},
                      Placement{"no_library_at_all", nullptr, "MZ but nothing more", false, 1,
                                "could not be loaded (system error "},
                      Placement{"the_board", "TOLVANIO.dll", nullptr, false, 0, ""},
                      // The board maker's library needs a helper: the stranger's in the
                      // current folder is never taken, and only the one on PATH serves.
                      Placement{"needing_a_helper_nowhere_else", "needs\\tolvanio_needy.dll",
                                nullptr, false, 1, "could not be loaded (system error 126)"},
                      Placement{"needing_a_helper_on_path", "needs\\tolvanio_needy.dll", nullptr,
                                true, 0, "it was taken from the folder"}),
    [](const ::testing::TestParamInfo<Placement>& p) { return p.param.what; });

}  // namespace
