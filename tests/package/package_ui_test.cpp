/*
 * The Windows package as a user meets it, once unpacked: the demo counter
 * started through its command file, connected, showing live readings of
 * its 1 kHz, 25 % signal; the top-level Ostrevan.exe started with no
 * TOLVANIO.dll beside it, saying so; and the box of a row of the guides'
 * troubleshooting table, as tests/package/troubleshooting.txt names it.
 * package_test.sh unpacks the package into a fresh folder (its name holds
 * spaces and Japanese characters) and names it in OSTREVAN_PACKAGE_FOLDER.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "res/resource.h"
#include "show/show.h"

namespace {

using namespace show;

/* The unpacked package's folder, named without a trailing separator: its
 * name ends in 表, whose second byte is 0x5C, so a last byte of 0x5C does
 * not say that a separator is there. */
std::string PackageFolder() {
    const std::string folder = EnvironmentVariable("OSTREVAN_PACKAGE_FOLDER");
    return folder.empty() ? folder : folder + "\\";
}

std::string SystemCommandProcessor() {
    char system[MAX_PATH] = {};
    ::GetSystemDirectoryA(system, MAX_PATH);
    return std::string(system) + "\\cmd.exe";
}

class PackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = PackageFolder();
        ASSERT_FALSE(folder.empty()) << "OSTREVAN_PACKAGE_FOLDER is not set";
        ASSERT_NE(::GetFileAttributesA((folder + "Ostrevan.exe").c_str()), INVALID_FILE_ATTRIBUTES)
            << folder;
    }
    std::string folder;
};

TEST_F(PackageTest, DemoCommandStartsTheCounterThatShowsLiveReadings) {
    // As a double click on the command file does: cmd.exe runs it, and it
    // starts the program on its own and ends.
    Program command;
    const std::string file = folder + "demo\\Ostrevan-demo.cmd";
    ASSERT_TRUE(command.Start({{"TOLVANIO_SIM", ""}}, SystemCommandProcessor(),
                              "/s /c \"\"" + file + "\"\""))
        << file;
    // Taken over at once, so that it ends with the test whatever happens.
    Program program;
    const std::string exe = folder + "demo\\Ostrevan.exe";
    ASSERT_TRUE(program.Adopt(ProcessRunning(exe))) << "the command file did not start " << exe;
    HWND counter = program.WaitForCounter();
    ASSERT_NE(counter, nullptr) << "the demo's counter window did not appear";
    EXPECT_TRUE(command.WaitForExit())
        << "the command file did not end once it had started the program";

    Click(Control(counter, IDC_CONNECT));
    ASSERT_TRUE(WaitForText(Control(counter, IDC_CONNECT), "切断"));
    // The signal the command file sets: 1 kHz, high a quarter of the time.
    const std::vector<std::string> live = {" ", "  1", "000.0", " 25.0"};
    ASSERT_TRUE(WaitFor([&] { return Readout(counter) == live; })) << Readout(counter)[2];
    // Live: a field typed over is written again by the next tick.
    SetText(Control(counter, IDC_UNITS), "");
    EXPECT_TRUE(WaitForText(Control(counter, IDC_UNITS), "000.0"));
    EXPECT_FALSE(IsChecked(Control(counter, IDC_OUT_OF_RANGE)));
    EXPECT_NE(SaveScreenshot(counter, "package-demo.png"), "");

    Click(Control(counter, IDCANCEL));
    EXPECT_TRUE(program.WaitForExit());
}

TEST_F(PackageTest, TopLevelProgramWithoutTheBoardLibrarySaysWhereItMustBe) {
    // Before any window, a box of the program's own names the library and
    // the folder it must be in; its OK ends the program.
    ASSERT_EQ(::GetFileAttributesA((folder + "TOLVANIO.dll").c_str()), INVALID_FILE_ATTRIBUTES);
    Program program;
    ASSERT_TRUE(program.Start({}, folder + "Ostrevan.exe"));
    const HWND box = program.WaitForWindow("Ostrevan");
    ASSERT_NE(box, nullptr) << "no box about the missing library";
    EXPECT_EQ(Control(box, IDC_CONNECT), nullptr) << "the counter window came instead";
    std::string said;
    for (HWND child : Children(box))
        if (ClassName(child) == "Static") said += Text(child);
    EXPECT_NE(said.find("TOLVANIO.dll"), std::string::npos) << said;
    EXPECT_NE(said.find(folder.substr(0, folder.size() - 1)), std::string::npos) << said;
    Click(Control(box, IDOK));
    ASSERT_TRUE(program.WaitForExit()) << "the program runs on without its board library";
    std::ofstream record(ResultsFolder() + "package-no-library.txt");
    record << "Ostrevan.exe started with no TOLVANIO.dll beside it said:\n" << said << "\n";
}

bool IsCommandFile(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".cmd") == 0;
}

// A program started as a user starts it: a command file by cmd, as a double
// click does, the Ostrevan.exe beside it then taken over as the program; an
// executable by itself.
void StartAsAUser(Program& command, Program& program, const std::string& path) {
    if (IsCommandFile(path)) {
        ASSERT_TRUE(command.Start({}, SystemCommandProcessor(), "/s /c \"\"" + path + "\"\""))
            << path;
        const std::string exe = FolderOf(path) + "Ostrevan.exe";
        ASSERT_TRUE(program.Adopt(ProcessRunning(exe))) << path << " did not start " << exe;
    } else {
        ASSERT_TRUE(program.Start({}, path)) << path;
    }
}

// One row of the guides' troubleshooting table whose symptom is a box:
// package_test.sh names the program in OSTREVAN_ROW_PROGRAM, sets the row's
// setting in the environment, and names in OSTREVAN_ROW_BOX what the box
// says. A counter window that comes is connected, as the row's 接続 says; a
// box that comes in its place is the row's. With OSTREVAN_ROW_BOARD_IN_USE
// set, the same program is started first and connected, so that it holds
// the board the second one asks for; the second is then the Ostrevan.exe
// the command file starts, started so that the two are told apart.
TEST_F(PackageTest, TroubleshootingRowsProgramOpensTheBoxTheGuideDescribes) {
    const std::string path = EnvironmentVariable("OSTREVAN_ROW_PROGRAM");
    const std::string says = EnvironmentVariable("OSTREVAN_ROW_BOX");
    if (path.empty()) GTEST_SKIP() << "package_test.sh runs this for a row of troubleshooting.txt";
    ASSERT_FALSE(says.empty()) << "OSTREVAN_ROW_BOX is not set";
    Program holderCommand;
    Program holder;
    std::string second = path;
    if (!EnvironmentVariable("OSTREVAN_ROW_BOARD_IN_USE").empty()) {
        StartAsAUser(holderCommand, holder, path);
        const HWND held = holder.WaitForCounter();
        ASSERT_NE(held, nullptr) << path << ": the first program opened no counter";
        Click(Control(held, IDC_CONNECT));
        ASSERT_TRUE(WaitForText(Control(held, IDC_CONNECT), "切断")) << "the first did not connect";
        if (IsCommandFile(path)) second = FolderOf(path) + "Ostrevan.exe";
    }
    Program command;
    Program program;
    StartAsAUser(command, program, second);
    const HWND first = program.WaitForWindow("Ostrevan");
    ASSERT_NE(first, nullptr) << second << " opened no window";
    const HWND counter = Control(first, IDC_CONNECT) != nullptr ? first : nullptr;
    if (counter != nullptr) Click(Control(counter, IDC_CONNECT));
    const HWND box = counter != nullptr ? program.WaitForOwnedBox(counter) : first;
    ASSERT_NE(box, nullptr) << second << ": no box on 接続";
    std::string said;
    for (HWND child : Children(box))
        if (ClassName(child) == "Static") said += Text(child);
    EXPECT_NE(said.find(says), std::string::npos) << second << " said: " << said;
    Click(Control(box, IDOK));
    if (counter != nullptr) {
        // Still not connected: the button offers 接続 again.
        EXPECT_TRUE(WaitForText(Control(counter, IDC_CONNECT), "接続"));
        Click(Control(counter, IDCANCEL));
    }
    EXPECT_TRUE(program.WaitForExit()) << second;
    if (holder.ProcessId() == 0) return;
    for (HWND held : holder.Windows())
        if (Control(held, IDCANCEL) != nullptr) Click(Control(held, IDCANCEL));
    EXPECT_TRUE(holder.WaitForExit()) << "the first program did not end on 終了";
}

}  // namespace
