/*
 * The real Ostrevan.exe beside the simulated board's TOLVANIO.dll, worked
 * from outside through the test driver as a user works it: the window as
 * it starts, where its board library comes from, the ways to end it and
 * to close the version box, the help engine, and nothing kept in the
 * registry or the program's folder. The executable file itself is
 * program_file_test.cpp's. Screenshots go to the test results.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "res/resource.h"
#include "show/dialog_template.h"
#include "show/show.h"
#include "tests/common/board_trace.h"
#include "tests/common/planted_folders.h"
#include "tests/common/session_end.h"
#include "tests/ui/program_fixture.h"

namespace {

// The driver, the trace's readers and the program's fixture.
using namespace show;
using namespace commontest;
using namespace uitest;

const std::string kExe = ProgramPath();

/* Where the dialog manager puts an item of a template in this font: corner
 * and size are mapped each on its own. */
RECT Pixels(const DialogTemplate& t, const DialogItem& item) {
    const RECT mapped =
        DialogUnitsToPixels({item.x, item.y, item.cx, item.cy}, t.face.c_str(), t.pointSize);
    return {mapped.left, mapped.top, mapped.left + mapped.right, mapped.top + mapped.bottom};
}

std::string Describe(const RECT& r) {
    std::ostringstream out;
    out << r.left << "," << r.top << " " << (r.right - r.left) << "x" << (r.bottom - r.top);
    return out.str();
}

/* The live window as the dialog manager made it from the template in the
 * program's file: every control in order, of its class, id and styles, in
 * its place in pixels, showing the template's text (the readout fields
 * excepted: the program fills them). The template itself is checked
 * against the resource script in program_file_test.cpp. */
void ExpectMadeFrom(HWND dialog, const DialogTemplate& t) {
    ASSERT_TRUE(t.complete) << "no template in the program's file";
    EXPECT_EQ(ClassName(dialog), "#32770");
    EXPECT_EQ(Style(dialog) & t.style, t.style) << std::hex << Style(dialog);
    EXPECT_EQ(ExStyle(dialog) & t.exStyle, t.exStyle) << std::hex << ExStyle(dialog);
    EXPECT_EQ(Text(dialog), Narrow(t.caption));
    const std::vector<HWND> children = Children(dialog);
    ASSERT_EQ(children.size(), t.items.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const DialogItem& item = t.items[i];
        SCOPED_TRACE("control " + std::to_string(i + 1) + " (" + ItemClassName(item) + ")");
        HWND control = children[i];
        EXPECT_EQ(ClassName(control), ItemClassName(item));
        EXPECT_EQ(static_cast<WORD>(ControlId(control)), static_cast<WORD>(item.id));
        if (item.classOrdinal != kEditClass && item.titleOrdinal == 0) {
            EXPECT_EQ(Text(control), Narrow(item.title));
        }
        EXPECT_EQ(Style(control), item.style) << std::hex << Style(control);
        EXPECT_EQ(ExStyle(control) & ~static_cast<DWORD>(WS_EX_NOPARENTNOTIFY), item.exStyle);
        RECT expected = Pixels(t, item);
        if (item.classOrdinal == kStaticClass && (item.style & SS_TYPEMASK) == SS_ICON) {
            // An icon control takes the size of its icon, where it is put.
            expected.right = expected.left + ::GetSystemMetrics(SM_CXICON);
            expected.bottom = expected.top + ::GetSystemMetrics(SM_CYICON);
        }
        EXPECT_EQ(Describe(RectInParent(control)), Describe(expected));
    }
}

class Counter : public ProgramTest {
protected:
    void ExpectEnds() { EXPECT_TRUE(program.WaitForExit()) << "the program did not end"; }
};

/* ---- What the user sees at start ------------------------------------------ */

TEST_F(Counter, StartsCentredWithTheTemplatesControlsAndTheStartState) {
    StartWith("");
    const DialogTemplate t = LoadDialogTemplate(kExe, IDD_COUNTER);
    ExpectMadeFrom(counter, t);
    for (DWORD bit : {DWORD{WS_MINIMIZEBOX}, DWORD{WS_MAXIMIZEBOX}, DWORD{WS_THICKFRAME}}) {
        EXPECT_EQ(Style(counter) & bit, 0u) << std::hex << bit;
    }
    EXPECT_EQ(::GetMenu(counter), nullptr);

    // Centred in the work area of the primary monitor.
    RECT area{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    const RECT window = ScreenRect(counter);
    EXPECT_NEAR((window.left + window.right) / 2.0, (area.left + area.right) / 2.0, 1);
    EXPECT_NEAR((window.top + window.bottom) / 2.0, (area.top + area.bottom) / 2.0, 1);
    RECT client{};
    ::GetClientRect(counter, &client);
    DialogItem whole;
    whole.cx = t.cx;
    whole.cy = t.cy;
    EXPECT_EQ(Describe(client), Describe(Pixels(t, whole)));

    EXPECT_EQ(Readout(), kStartTexts);
    EXPECT_FALSE(IsChecked(Control(counter, IDC_OUT_OF_RANGE)));
    EXPECT_EQ(FocusOf(counter), Control(counter, IDCANCEL));

    EXPECT_NE(SaveScreenshot(counter, "counter-start.png"), "");
}

/* ---- Where the board's library comes from ---------------------------------- */

// A stranger's TOLVANIO.dll in the current folder and on PATH never runs,
// nor a stranger's copy in the current folder of the helper that the board
// maker's library needs: without a library in its own folder the program
// says where the library must be before any window, and ends on OK; with
// one, the counter comes, the helper taken from PATH.
TEST(DeviceLibrary, ComesFromTheProgramsFolderAloneAndAPlantedOneNeverRuns) {
    struct Case {
        const char* name;
        const char* beside;  // a file of bin/ put beside the program as TOLVANIO.dll, or null
    };
    for (const Case& c :
         {Case{"window_library_none", nullptr}, Case{"window_library_beside", "TOLVANIO.dll"},
          Case{"window_library_needing_a_helper", "needs\\tolvanio_needy.dll"}}) {
        SCOPED_TRACE(c.name);
        const PlantedFolders planted(c.name);
        ASSERT_TRUE(planted.planted);
        ASSERT_TRUE(planted.PutHelperOnPath());
        const std::string exe = planted.program + "\\Ostrevan.exe";
        ASSERT_TRUE(::CopyFileA(kExe.c_str(), exe.c_str(), FALSE));
        if (c.beside != nullptr) {
            ASSERT_TRUE(::CopyFileA((ExecutableFolder() + c.beside).c_str(),
                                    (planted.program + "\\TOLVANIO.dll").c_str(), FALSE));
        }
        Program program;
        ASSERT_TRUE(program.Start({{"PATH", planted.PlantedPath()},
                                   {"OSTREVAN_PLANTED_MARK", planted.mark},
                                   {"TOLVANIO_SIM", ""}},
                                  Wide(exe), L"", Wide(planted.here)));
        const HWND window = program.WaitForWindow("Ostrevan");
        ASSERT_NE(window, nullptr);
        if (c.beside != nullptr) {
            EXPECT_NE(Control(window, IDC_CONNECT), nullptr) << "not the counter window";
            Click(Control(window, IDCANCEL));
        } else {
            EXPECT_EQ(Control(window, IDC_CONNECT), nullptr) << "the counter window came";
            std::string said;
            for (HWND child : Children(window))
                if (ClassName(child) == "Static") said += Text(child);
            EXPECT_NE(said.find("TOLVANIO.dll"), std::string::npos) << said;
            EXPECT_NE(said.find(planted.program), std::string::npos) << said;
            Click(Control(window, IDOK));
        }
        EXPECT_TRUE(program.WaitForExit());
        EXPECT_FALSE(planted.PlantedRan()) << "the planted library ran: " << planted.mark;
    }
}

// Without a library, the box names the program's folder as the system names
// it, in characters the program's Shift-JIS texts cannot hold as well.
TEST(DeviceLibrary, TheBoxNamesAFolderOfAnyCharactersAsItIs) {
    const std::wstring folder = Wide(ExecutableFolder()) + L"M\u00fcller \u0141\u00f3d\u017a";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring exe = folder + L"\\Ostrevan.exe";
    ASSERT_TRUE(::CopyFileW(Wide(kExe).c_str(), exe.c_str(), FALSE));
    ::DeleteFileW((folder + L"\\TOLVANIO.dll").c_str());
    Program program;
    ASSERT_TRUE(program.Start({{"TOLVANIO_SIM", ""}}, exe));
    const HWND window = program.WaitForWindow("Ostrevan");
    ASSERT_NE(window, nullptr);
    std::wstring said;
    for (HWND child : Children(window))
        if (ClassName(child) == "Static") said += WideText(child);
    EXPECT_NE(said.find(folder.substr(folder.rfind(L'\\') + 1)), std::wstring::npos);
    Click(Control(window, IDOK));
    EXPECT_TRUE(program.WaitForExit());
    ::DeleteFileW(exe.c_str());
    ::RemoveDirectoryW(folder.c_str());
}

/* ---- Ending --------------------------------------------------------------- */

struct Ending {
    const char* name;
    void (*end)(HWND counter);
};

class EndsDisconnected : public Counter, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndsDisconnected, WithoutAnyDeviceCall) {
    const std::string trace = FreshTrace(std::string("end-") + GetParam().name);
    StartWith("trace=" + trace);
    GetParam().end(counter);
    ExpectEnds();
    EXPECT_TRUE(ReadTraceLines(trace).empty());
}

std::string TestName(const ::testing::TestParamInfo<Ending>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Ways, EndsDisconnected,
    ::testing::Values(Ending{"ExitButton", [](HWND c) { Click(Control(c, IDCANCEL)); }},
                      Ending{"EnterOnTheFocusedExitButton", [](HWND c) { PressKey(c, VK_RETURN); }},
                      Ending{"SpaceOnTheFocusedExitButton", [](HWND c) { PressKey(c, VK_SPACE); }},
                      Ending{"Esc", [](HWND c) { PressKey(c, VK_ESCAPE); }},
                      Ending{"EnterInAReadoutField",
                             [](HWND c) {
                                 PressKey(c, VK_TAB);  // to the connect button
                                 PressKey(c, VK_TAB);  // to the MHz field
                                 WaitFor([c] { return FocusOf(c) == Control(c, IDC_MEGA); });
                                 PressKey(c, VK_RETURN);
                             }},
                      Ending{"CloseBox", [](HWND c) { SystemCommand(c, SC_CLOSE); }}),
    TestName);

// The keyboard's way to connect, as the user guide gives it: the focus
// starts on the exit button, one Tab moves it to the connect button, and
// Space or Enter presses that.
struct KeyPress {
    const char* name;
    WORD key;
};

class ConnectsFromTheKeyboard : public Counter, public ::testing::WithParamInterface<KeyPress> {};

TEST_P(ConnectsFromTheKeyboard, TabThenTheKey) {
    const std::string trace = FreshTrace(std::string("keyboard-") + GetParam().name);
    StartWith("trace=" + trace);
    PressKey(counter, VK_TAB);
    ASSERT_TRUE(WaitFor([this] { return FocusOf(counter) == Control(counter, IDC_CONNECT); }));
    PressKey(counter, GetParam().key);
    ASSERT_TRUE(WaitForText(Control(counter, IDC_CONNECT), "切断"));
    Click(Control(counter, IDCANCEL));
    ExpectEnds();
    EXPECT_EQ(CountStartingWith(ReadTraceLines(trace), "Tolvan_Open("), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, ConnectsFromTheKeyboard,
                         ::testing::Values(KeyPress{"Space", VK_SPACE},
                                           KeyPress{"Enter", VK_RETURN}),
                         [](const ::testing::TestParamInfo<KeyPress>& p) {
                             return std::string(p.param.name);
                         });

// The ways of ending while connected, each closing the board once in
// order, are the in-process window tests'; here the real process ends and
// the real board's trace shows the close as its last call.
TEST_F(Counter, EndingConnectedClosesTheBoardOnce) {
    const std::string trace = FreshTrace("end-connected");
    StartWith("trace=" + trace);
    Click(Control(counter, IDC_CONNECT));
    ASSERT_TRUE(WaitForText(Control(counter, IDC_CONNECT), "切断"));
    Click(Control(counter, IDCANCEL));
    ExpectEnds();
    const std::vector<std::string> lines = ReadTraceLines(trace);
    EXPECT_EQ(CountStartingWith(lines, "Tolvan_Open("), 1);
    EXPECT_EQ(CountStartingWith(lines, "Tolvan_Close("), 1);
    EXPECT_TRUE(LastCallIsClose(lines));
}

// The session ending while connected (logoff, shutdown): the board is
// closed before the system may end the process, the close the trace's last
// call.
class SessionEnds : public Counter, public ::testing::WithParamInterface<const char*> {};

TEST_P(SessionEnds, WhileConnectedTheBoardIsClosed) {
    const std::string trace = FreshTrace("session-end");
    StartWith("trace=" + trace);
    Click(Control(counter, IDC_CONNECT));
    ASSERT_TRUE(WaitForText(Control(counter, IDC_CONNECT), "切断"));
    ASSERT_TRUE(EndSession(GetParam()));
    EXPECT_TRUE(WaitFor([&] { return LastCallIsClose(ReadTraceLines(trace)); }))
        << ReadTraceLines(trace).back();
    program.WaitForExit(2000);
    program.Kill();
    const std::vector<std::string> lines = ReadTraceLines(trace);
    EXPECT_EQ(CountStartingWith(lines, "Tolvan_Open("), 1);
    EXPECT_EQ(CountStartingWith(lines, "Tolvan_Close("), 1);
    EXPECT_TRUE(LastCallIsClose(lines));
}

INSTANTIATE_TEST_SUITE_P(Ways, SessionEnds, ::testing::ValuesIn(kSessionEnds),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             return std::string(p.index == 0 ? "EndSession" : "ForcedShutdown");
                         });

/* ---- The version box ------------------------------------------------------ */

class VersionBoxCloses : public Counter, public ::testing::WithParamInterface<Ending> {};

// Where the box opens, where the focus goes and what the counter window is
// afterwards are the in-process window tests' (counter_window_test.cpp);
// here the box is closed each way a user closes it, and the box made from
// the program's file is compared with its template once.
TEST_P(VersionBoxCloses, LeavingTheProgramRunning) {
    StartWith("");
    SystemCommand(counter, IDM_VERSIONBOX);
    HWND box = program.WaitForOwnedBox(counter);
    ASSERT_NE(box, nullptr);
    if (std::string(GetParam().name) == "OkButton") {
        ExpectMadeFrom(box, LoadDialogTemplate(kExe, IDD_VERSION));
        EXPECT_NE(SaveScreenshot(box, "version-box.png"), "");
    }

    GetParam().end(box);
    ASSERT_TRUE(WaitFor([&] { return program.FindOwnedBox(counter) == nullptr; }));
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(counter) != FALSE; }));
    EXPECT_TRUE(WaitFor([&] { return ActiveOf(counter) == counter; }));
    EXPECT_TRUE(program.Running());
    Click(Control(counter, IDCANCEL));
    ExpectEnds();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, VersionBoxCloses,
    ::testing::Values(Ending{"OkButton", [](HWND b) { Click(Control(b, IDOK)); }},
                      Ending{"Enter", [](HWND b) { PressKey(b, VK_RETURN); }},
                      Ending{"Esc", [](HWND b) { PressKey(b, VK_ESCAPE); }},
                      Ending{"CloseBox", [](HWND b) { SystemCommand(b, SC_CLOSE); }}),
    TestName);

/* ---- Help ------------------------------------------------------------------ */

// Under Wine the help engine (winhlp32) starts and, finding no help file,
// asks in a box of its own naming the file. The topic asked for travels
// inside the engine's message and is checked in-process.
TEST_F(Counter, F1StartsTheHelpEngineOnTheFileNamedAfterTheExecutable) {
    StartWith("");
    for (HWND target : {counter, static_cast<HWND>(nullptr)}) {
        HWND box = nullptr;
        if (target == nullptr) {
            SystemCommand(counter, IDM_VERSIONBOX);
            box = program.WaitForOwnedBox(counter);
            ASSERT_NE(box, nullptr);
            target = box;
        }
        PressKey(target, VK_F1);
        const HelpEngine engine = WaitForHelpEngine(program);
        ASSERT_NE(engine.window, nullptr) << "no help engine window";
        EXPECT_NE(engine.text.find(ExecutableFolder() + "Ostrevan.HLP"), std::string::npos)
            << engine.text;
        // Told that the file is missing, the user declines to look for it
        // and the engine ends. Whether Wine's WinHelp then reports success
        // depends on how far the engine got; if it reports failure, the
        // framework's message says so, and is dismissed here.
        EXPECT_TRUE(EndHelpEngine(engine)) << "the help engine did not end";
        if (HWND failure = program.WaitForOwnedBox(target, 1000)) {
            EXPECT_EQ(Text(failure), "Ostrevan");
            bool said = false;
            for (HWND child : Children(failure))
                said |= Text(child) == "ﾍﾙﾌﾟの起動に失敗しました。";
            EXPECT_TRUE(said);
            Click(Control(failure, IDOK));
            ASSERT_TRUE(WaitFor([&] { return program.FindOwnedBox(target) == nullptr; }));
        }
        if (box != nullptr) Click(Control(box, IDOK));
    }
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(counter) != FALSE; }));
    Click(Control(counter, IDCANCEL));
    ExpectEnds();
}

/* ---- Nothing kept ---------------------------------------------------------- */

struct FileEntry {
    std::string name;
    DWORD sizeLow;
    FILETIME written;
    bool operator==(const FileEntry& other) const {
        return name == other.name && sizeLow == other.sizeLow &&
               ::CompareFileTime(&written, &other.written) == 0;
    }
};

std::vector<FileEntry> FolderListing(const std::string& folder) {
    std::vector<FileEntry> entries;
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA((folder + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return entries;
    do {
        entries.push_back({data.cFileName, data.nFileSizeLow, data.ftLastWriteTime});
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    return entries;
}

/* Watches a registry tree for any change below it. */
class RegistryWatch {
public:
    RegistryWatch(HKEY root, const char* path)
        : m_name(path != nullptr ? path : ""),
          m_event(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
        if (::RegOpenKeyExA(root, path, 0, KEY_NOTIFY, &m_key) == ERROR_SUCCESS) {
            m_armed = ::RegNotifyChangeKeyValue(m_key, TRUE,
                                                REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET,
                                                m_event, TRUE) == ERROR_SUCCESS;
        }
    }
    RegistryWatch(const RegistryWatch&) = delete;
    RegistryWatch& operator=(const RegistryWatch&) = delete;
    ~RegistryWatch() {
        if (m_key != nullptr) ::RegCloseKey(m_key);
        ::CloseHandle(m_event);
    }
    const std::string& Name() const { return m_name; }
    bool Armed() const { return m_armed; }
    bool Changed(DWORD waitMs = 0) const {
        return ::WaitForSingleObject(m_event, waitMs) == WAIT_OBJECT_0;
    }

private:
    std::string m_name;
    HANDLE m_event;
    HKEY m_key = nullptr;
    bool m_armed = false;
};

// Wine's server keeps the registry in memory and writes system.reg and
// user.reg only now and then and when it exits, so comparing those files
// around a run of a few seconds would see nothing either way; its change
// notifications see every write as it happens. The watch covers the user
// hives whole and the machine's software settings. It leaves out
// HKLM\Hardware and HKLM\System\CurrentControlSet: Wine's display driver
// rewrites the display-device keys there whenever a GUI process starts (a
// run of cmd.exe changes them too). The test runs alone (RUN_SERIAL) and
// proves the watch live with a volatile key of its own at the end.
TEST_F(Counter, AFullRunWritesNothingToTheRegistryOrTheProgramsFolder) {
    const std::vector<FileEntry> folderBefore = FolderListing(ExecutableFolder());
    RegistryWatch users(HKEY_USERS, nullptr);
    RegistryWatch software(HKEY_LOCAL_MACHINE, "Software");
    ASSERT_TRUE(users.Armed());
    ASSERT_TRUE(software.Armed());

    StartWith("freq=60,duty=25");
    Click(Control(counter, IDC_CONNECT));
    ASSERT_TRUE(WaitForText(Control(counter, IDC_UNITS), " 60.0"));
    SystemCommand(counter, IDM_VERSIONBOX);
    HWND box = program.WaitForOwnedBox(counter);
    ASSERT_NE(box, nullptr);
    PressKey(box, VK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(counter) != FALSE; }));
    Click(Control(counter, IDC_CONNECT));
    ASSERT_TRUE(WaitForText(Control(counter, IDC_CONNECT), "接続"));
    SystemCommand(counter, SC_CLOSE);
    ExpectEnds();

    EXPECT_FALSE(software.Changed(200)) << "the run changed HKEY_LOCAL_MACHINE\\Software";
    EXPECT_FALSE(users.Changed()) << "the run changed HKEY_USERS";
    EXPECT_TRUE(FolderListing(ExecutableFolder()) == folderBefore)
        << "the program's folder changed";

    HKEY probe = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\OstrevanWatchProbe", 0, nullptr,
                                REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &probe, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(probe);
    ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\OstrevanWatchProbe");
    EXPECT_TRUE(users.Changed(kTimeoutMs)) << "the watch saw not even the probe";
}

}  // namespace
