/*
 * The driver's paths: it cuts a program's folder by the program's own rule
 * (a path is text of the ANSI code page, 932 here, where the second byte of
 * a double-byte character may be 0x5C, the byte of a backslash), and it
 * starts programs whose paths are longer than MAX_PATH. Each start test
 * copies Ostrevan.exe and the simulated board's TOLVANIO.dll into a folder
 * of its own under the results folder.
 */
#include "show/show.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/resource.h"

namespace {

using namespace show;

/* The system's name for a path of any length. */
std::wstring Extended(const std::string& path) { return L"\\\\?\\" + Wide(path); }

/* Makes `folder` (an absolute path ending in a separator) and each folder
 * on the way below `base`, then copies the program and the board library
 * into it under the name `exe`. Returns the program's path. */
std::string CopyProgram(const std::string& base, const std::vector<std::string>& folders,
                        const std::string& exe) {
    std::string folder = base;
    for (const std::string& name : folders) {
        folder += name + "\\";
        ::CreateDirectoryW(Extended(folder).c_str(), nullptr);
    }
    const std::string source = ExecutableFolder();
    std::string target = folder + exe;
    if (!::CopyFileW(Extended(source + "Ostrevan.exe").c_str(), Extended(target).c_str(), FALSE) ||
        !::CopyFileW(Extended(source + "TOLVANIO.dll").c_str(),
                     Extended(folder + "TOLVANIO.dll").c_str(), FALSE)) {
        return "";
    }
    return target;
}

TEST(DriverPaths, FolderIsCutAtTheLastSeparatorThatIsOneInCodePage932) {
    ASSERT_EQ(::GetACP(), 932u) << "the tests run in the Japanese code page";
    struct Case {
        const char* path;
        const char* folder;
    };
    // ソ is 0x83 0x5C and 表 0x95 0x5C: their second bytes are no separators.
    for (const Case& c :
         {Case{"C:\\dir\\ソ表.exe", "C:\\dir\\"}, Case{"C:\\ソ表\\Ostrevan.exe", "C:\\ソ表\\"},
          Case{"C:\\ソ表", "C:\\"}, Case{"D:/bin/a.b.exe", "D:/bin/"}, Case{"C:prog.exe", "C:"},
          Case{"prog.exe", ""}, Case{"\\\\?\\Z:\\a\\b.exe", "\\\\?\\Z:\\a\\"}}) {
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    }
}

/* The program named ソ表.exe: the driver finds its folder, the program
 * runs and names itself ソ表, as the caption of its message shows. */
TEST(DriverStarts, AProgramWhoseNameEndsInTheByte0x5C) {
    const std::string exe = CopyProgram(ResultsFolder(), {"driver-ソ表"}, "ソ表.exe");
    ASSERT_NE(exe, "");
    Program program;
    ASSERT_TRUE(program.Start({{"TOLVANIO_SIM", "board=absent"}}, exe))
        << exe << ": error " << ::GetLastError();
    HWND counter = program.WaitForCounter();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(ProcessImagePath(program.ProcessId()), exe);
    Click(Control(counter, IDC_CONNECT));
    HWND box = program.WaitForOwnedBox(counter);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(box), "ソ表");
    Click(Control(box, IDOK));
    ASSERT_TRUE(WaitFor([&] { return program.FindOwnedBox(counter) == nullptr; }));
    Click(Control(counter, IDCANCEL));
    EXPECT_TRUE(program.WaitForExit());
}

/* The driver and the program beside it in a folder whose path is well
 * over MAX_PATH (260) characters, some of them double-byte: the driver
 * reads its own whole path, finds the program there and works it.
 * long_path_test.sh sets this up and starts the program from the Unix
 * side, since Wine cannot start a program with such a path from a Windows
 * process (see Program::Start). */
TEST(LongPath, TheDriverFindsAndWorksTheProgramBesideIt) {
    if (EnvironmentVariable("OSTREVAN_LONG_PATH_RUN").empty()) {
        GTEST_SKIP() << "long_path_test.sh runs this one";
    }
    const std::string exe = ProgramPath();
    ASSERT_GT(exe.size(), 300u) << exe;
    ASSERT_NE(::GetFileAttributesW(Extended(exe).c_str()), INVALID_FILE_ATTRIBUTES) << exe;
    Program program;
    ASSERT_TRUE(program.Adopt(ProcessRunning(exe))) << "no process runs " << exe;
    EXPECT_EQ(ProcessImagePath(program.ProcessId()), exe);
    HWND counter = program.WaitForCounter();
    ASSERT_NE(counter, nullptr);
    Click(Control(counter, IDC_CONNECT));
    ASSERT_TRUE(WaitForText(Control(counter, IDC_CONNECT), "切断"));
    const std::vector<std::string> live = {" ", "  1", "000.0", " 25.0"};
    EXPECT_TRUE(WaitFor([&] { return Readout(counter) == live; })) << Readout(counter)[2];
    Click(Control(counter, IDCANCEL));
    EXPECT_TRUE(program.WaitForExit());
}

}  // namespace
