/*
 * The real Ostrevan.exe beside the simulated board's TOLVANIO.dll, worked
 * from outside through the test driver as a user works it, and the
 * executable file itself: its imports, its Shift-JIS texts and its
 * resources. Screenshots go to the test results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "res/resource.h"
#include "show/driver.h"
#include "tests/common/program_fixture.h"

namespace {

using namespace uidriver;

const std::string kExe = ProgramPath();

/* ---- The counter window's controls, as the user should find them -------- */

struct ControlRow {
    const char* className;
    WORD classOrdinal;  // in the template: 0x80 button, 0x81 edit, 0x82 static
    int id;
    const char* text;     // as the control shows it, code page 932
    const wchar_t* wide;  // as the template holds it
    RECT units;           // left, top, width, height in dialog units
    DWORD style;
    DWORD exStyle;
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kReadout = kChild | WS_TABSTOP | ES_RIGHT | ES_AUTOHSCROLL;
constexpr DWORD kLabel = kChild | WS_GROUP | SS_CENTER;

#define OSTREVAN_DESCRIPTION_A                                                                                                         \
    "16ビットタイマを用いた周波数カウンタです。47～8.333MHzまで測定できます。250kHz以下の"            \
    "入力では周期カウント動作を行いデューティ比の測定も行います。\n\nタイマチャンネル0で周"    \
    "期カウント、チャンネル1と2で周波数カウントを行いますのでそれぞれに配線が必要です。詳し" \
    "くはホームページの説明を参照してください。"

const ControlRow kCounterControls[] = {
    {"Button", 0x80, IDCANCEL, "終了", L"終了", {162, 144, 50, 14}, kChild | WS_TABSTOP, 0},
    {"Button", 0x80, IDC_CONNECT, "接続", L"接続", {108, 144, 50, 14}, kChild | WS_TABSTOP, 0},
    {"Edit", 0x81, IDC_MEGA, "", L"", {10, 102, 12, 26}, kReadout, WS_EX_STATICEDGE},
    {"Edit", 0x81, IDC_KILO, "", L"", {30, 102, 36, 26}, kReadout, WS_EX_STATICEDGE},
    {"Edit", 0x81, IDC_UNITS, "0", L"", {74, 102, 48, 26}, kReadout, WS_EX_STATICEDGE},
    {"Static", 0x82, -1, "M", L"M", {22, 120, 8, 10}, kLabel, 0},
    {"Static", 0x82, -1, "K", L"K", {66, 118, 8, 10}, kLabel, 0},
    {"Static", 0x82, -1, "Hz", L"Hz", {125, 120, 10, 10}, kLabel, 0},
    {"Edit", 0x81, IDC_DUTY, "", L"", {148, 102, 48, 26}, kReadout, WS_EX_STATICEDGE},
    {"Static", 0x82, -1, "%", L"%", {198, 118, 10, 10}, kLabel, 0},
    {"Button", 0x80, -1, "周波数", L"周波数", {6, 88, 132, 46}, kChild | BS_GROUPBOX, 0},
    {"Button",
     0x80,
     -1,
     "デューティ比",
     L"デューティ比",
     {142, 88, 70, 46},
     kChild | BS_GROUPBOX,
     0},
    {"Button",
     0x80,
     IDC_OUT_OF_RANGE,
     "測定範囲外",
     L"測定範囲外",
     {10, 140, 50, 10},
     kChild | BS_AUTORADIOBUTTON,
     0},
    {"Button",
     0x80,
     -1,
     "周波数カウンタ",
     L"周波数カウンタ",
     {6, 6, 206, 74},
     kChild | BS_GROUPBOX,
     0},
    {"Static",
     0x82,
     -1,
     OSTREVAN_DESCRIPTION_A,
     L"16ビットタイマを用いた周波数カウンタです。47\xFF5E"
     L"8.333MHzまで測定できます。250kHz以下の入力では周期カウント動作を行いデューティ比の測定"
     L"も行います。\n\nタイマチャンネル0で周期カウント、チャンネル1と2で周波数カウントを行い"
     L"ますのでそれぞれに配線が必要です。詳しくはホームページの説明を参照してください。",
     {10, 18, 198, 60},
     kChild | WS_GROUP | SS_LEFT,
     0},
};

/* Where the dialog manager puts a control: corner and size are mapped each
 * on its own. */
RECT Pixels(const RECT& units) {
    const RECT mapped = DialogUnitsToPixels(units, L"ＭＳ Ｐゴシック", 9);
    return {mapped.left, mapped.top, mapped.left + mapped.right, mapped.top + mapped.bottom};
}

std::string Describe(const RECT& r) {
    std::ostringstream out;
    out << r.left << "," << r.top << " " << (r.right - r.left) << "x" << (r.bottom - r.top);
    return out.str();
}

class Counter : public ProgramTest {
protected:
    void ExpectEnds() { EXPECT_TRUE(program.WaitForExit()) << "the program did not end"; }
};

/* ---- What the user sees at start ------------------------------------------ */

TEST_F(Counter, StartsCentredWithTheTemplatesControlsAndTheStartState) {
    StartWith("");
    EXPECT_EQ(ClassName(counter), "#32770");
    const DWORD style = Style(counter);
    for (DWORD bit : {DWORD{WS_POPUP}, DWORD{WS_VISIBLE}, DWORD{WS_CAPTION}, DWORD{WS_SYSMENU},
                      DWORD{DS_MODALFRAME}}) {
        EXPECT_EQ(style & bit, bit) << std::hex << bit;
    }
    for (DWORD bit : {DWORD{WS_MINIMIZEBOX}, DWORD{WS_MAXIMIZEBOX}, DWORD{WS_THICKFRAME}}) {
        EXPECT_EQ(style & bit, 0u) << std::hex << bit;
    }
    EXPECT_NE(ExStyle(counter) & WS_EX_APPWINDOW, 0u);
    EXPECT_EQ(::GetMenu(counter), nullptr);

    // Centred in the work area of the primary monitor.
    RECT area{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    const RECT window = ScreenRect(counter);
    EXPECT_NEAR((window.left + window.right) / 2, (area.left + area.right) / 2, 1);
    EXPECT_NEAR((window.top + window.bottom) / 2, (area.top + area.bottom) / 2, 1);
    RECT client{};
    ::GetClientRect(counter, &client);
    EXPECT_EQ(Describe(client), Describe(Pixels({0, 0, 219, 165})));

    const std::vector<HWND> children = Children(counter);
    ASSERT_EQ(children.size(), std::size(kCounterControls));
    for (std::size_t i = 0; i < children.size(); ++i) {
        const ControlRow& row = kCounterControls[i];
        SCOPED_TRACE("control " + std::to_string(i + 1) + " (" + row.className + ")");
        HWND control = children[i];
        EXPECT_EQ(ClassName(control), row.className);
        EXPECT_EQ(ControlId(control), row.id);
        EXPECT_EQ(Text(control), row.text);
        EXPECT_EQ(Style(control), row.style) << std::hex << Style(control);
        EXPECT_EQ(ExStyle(control) & ~static_cast<DWORD>(WS_EX_NOPARENTNOTIFY), row.exStyle);
        EXPECT_EQ(Describe(RectInParent(control)), Describe(Pixels(row.units)));
    }
    EXPECT_FALSE(IsChecked(Control(counter, IDC_OUT_OF_RANGE)));
    EXPECT_EQ(FocusOf(counter), Control(counter, IDCANCEL));

    EXPECT_NE(SaveScreenshot(counter, "counter-start.png"), "");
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
    EXPECT_TRUE(TraceLines(trace).empty());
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

class EndsConnected : public Counter, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndsConnected, ClosingTheBoardOnce) {
    const std::string trace = FreshTrace(std::string("end-connected-") + GetParam().name);
    StartWith("trace=" + trace);
    Click(Control(counter, IDC_CONNECT));
    ASSERT_TRUE(WaitForText(Control(counter, IDC_CONNECT), "切断"));
    GetParam().end(counter);
    ExpectEnds();
    const std::vector<std::string> lines = TraceLines(trace);
    EXPECT_EQ(CountPrefix(lines, "Tolvan_Open("), 1);
    EXPECT_EQ(CountPrefix(lines, "Tolvan_Close("), 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("Tolvan_Close(", 0), 0u) << lines.back();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EndsConnected,
    ::testing::Values(Ending{"ExitButton", [](HWND c) { Click(Control(c, IDCANCEL)); }},
                      Ending{"CloseBox", [](HWND c) { SystemCommand(c, SC_CLOSE); }}),
    TestName);

/* ---- Connecting ----------------------------------------------------------- */

TEST_F(Counter, NoBoardShowsTheWarningBoxAndStaysDisconnected) {
    StartWith("board=absent");
    Click(Control(counter, IDC_CONNECT));
    HWND box = program.WaitForOwnedBox(counter);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(box), "Ostrevan");
    int buttons = 0;
    int icons = 0;
    bool textFound = false;
    for (HWND child : Children(box)) {
        if (ClassName(child) == "Button") {
            ++buttons;
            EXPECT_EQ(Text(child), "OK");
        }
        if (ClassName(child) == "Static" && (Style(child) & SS_TYPEMASK) == SS_ICON) ++icons;
        if (Text(child) == "デバイスがオープンできませんでした。") textFound = true;
    }
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(icons, 1);
    EXPECT_TRUE(textFound);
    EXPECT_FALSE(::IsWindowEnabled(counter));
    EXPECT_NE(SaveScreenshot(box, "no-board.png"), "");

    Click(::GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitFor([&] { return program.FindOwnedBox(counter) == nullptr; }));
    EXPECT_TRUE(::IsWindowEnabled(counter));
    EXPECT_EQ(Text(Control(counter, IDC_CONNECT)), "接続");
    EXPECT_EQ(Readout(), kStartTexts);
    Click(Control(counter, IDCANCEL));
    ExpectEnds();
}

/* ---- The version box ------------------------------------------------------ */

class VersionBoxCloses : public Counter, public ::testing::WithParamInterface<Ending> {};

TEST_P(VersionBoxCloses, LeavingTheCounterWindowAsItWas) {
    StartWith("");
    const RECT before = ScreenRect(counter);
    SystemCommand(counter, IDM_VERSIONBOX);
    HWND box = program.WaitForOwnedBox(counter);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(box), "Ostrevanのﾊﾞｰｼﾞｮﾝ情報");
    EXPECT_FALSE(::IsWindowEnabled(counter));
    EXPECT_EQ(FocusOf(box), Control(box, IDOK));
    const RECT window = ScreenRect(box);
    EXPECT_NEAR((window.left + window.right) / 2, (before.left + before.right) / 2, 1);
    EXPECT_NEAR((window.top + window.bottom) / 2, (before.top + before.bottom) / 2, 1);

    const std::vector<HWND> children = Children(box);
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(ClassName(children[0]), "Static");
    EXPECT_EQ(Style(children[0]) & SS_TYPEMASK, static_cast<DWORD>(SS_ICON));
    EXPECT_EQ(Text(children[1]), "Ostrevan Version 1.0");
    EXPECT_NE(Style(children[1]) & SS_NOPREFIX, 0u);
    EXPECT_NE(Text(children[2]), "");
    EXPECT_EQ(ControlId(children[3]), IDOK);
    EXPECT_EQ(Text(children[3]), "OK");
    EXPECT_EQ(Style(children[3]) & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    if (std::string(GetParam().name) == "OkButton") {
        EXPECT_NE(SaveScreenshot(box, "version-box.png"), "");
    }

    GetParam().end(box);
    ASSERT_TRUE(WaitFor([&] { return program.FindOwnedBox(counter) == nullptr; }));
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(counter) != FALSE; }));
    EXPECT_TRUE(WaitFor([&] { return ActiveOf(counter) == counter; }));
    const RECT after = ScreenRect(counter);
    EXPECT_TRUE(::EqualRect(&before, &after));
    EXPECT_EQ(Readout(), kStartTexts);
    EXPECT_EQ(Text(Control(counter, IDC_CONNECT)), "接続");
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

/* ---- The executable file ---------------------------------------------------- */

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ProgramFile, NarrowTextsAreShiftJis) {
    const std::string image = ReadFile(kExe);
    ASSERT_FALSE(image.empty());
    // The literals of this file are Shift-JIS too; their UTF-8 forms are
    // spelled out.
    for (const char* sjis : {"デバイスがオープンできませんでした。", "切断", "接続",
                             "ﾍﾙﾌﾟの起動に失敗しました。", "MS ゴシック"}) {
        EXPECT_NE(image.find(sjis), std::string::npos) << sjis;
    }
    for (const char* utf8 : {"\xE5\x88\x87\xE6\x96\xAD",                 // 切断
                             "\xE6\x8E\xA5\xE7\xB6\x9A",                 // 接続
                             "\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83"}) {  // ゴシッ
        EXPECT_EQ(image.find(utf8), std::string::npos);
    }
}

TEST(ProgramFile, ImportsTheFourteenDeviceFunctionsByNameAtLoadTime) {
    HMODULE image = ::LoadLibraryExA(kExe.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(image, nullptr);
    const auto* base = reinterpret_cast<const BYTE*>(image);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<std::string> names;
    for (const auto* entry =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         entry->Name != 0; ++entry) {
        if (::lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), "TOLVANIO.dll") != 0) {
            continue;
        }
        for (const auto* thunk = reinterpret_cast<const IMAGE_THUNK_DATA32*>(
                 base +
                 (entry->OriginalFirstThunk != 0 ? entry->OriginalFirstThunk : entry->FirstThunk));
             thunk->u1.AddressOfData != 0; ++thunk) {
            ASSERT_EQ(thunk->u1.Ordinal & IMAGE_ORDINAL_FLAG32, 0u) << "imported by ordinal";
            names.push_back(
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + thunk->u1.AddressOfData)
                    ->Name);
        }
    }
    ::FreeLibrary(image);
    for (const char* name : {"Tolvan_Open", "Tolvan_Initialize", "Tolvan_Close"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    for (const std::string& name : names) EXPECT_EQ(name.rfind("Tolvan_", 0), 0u) << name;
}

/* ---- Resources --------------------------------------------------------------- */

class Resources : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        module = ::LoadLibraryExA(kExe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    static void TearDownTestSuite() { ::FreeLibrary(module); }
    void SetUp() override { ASSERT_NE(module, nullptr); }

    static std::vector<BYTE> Load(LPCWSTR type, LPCWSTR name) {
        HRSRC found =
            ::FindResourceExW(module, type, name, MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT));
        if (found == nullptr) return {};
        const auto* data = static_cast<const BYTE*>(::LockResource(::LoadResource(module, found)));
        return std::vector<BYTE>(data, data + ::SizeofResource(module, found));
    }
    static HMODULE module;
};
HMODULE Resources::module = nullptr;

struct Inventory {
    std::vector<std::string> entries;  // "type/name/language"
};

std::string ResourceName(LPCWSTR name) {
    if (IS_INTRESOURCE(name)) return std::to_string(reinterpret_cast<ULONG_PTR>(name));
    std::string narrow;
    for (const wchar_t* c = name; *c != 0; ++c) narrow += static_cast<char>(*c);
    return narrow;
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR param) {
    reinterpret_cast<Inventory*>(param)->entries.push_back(
        ResourceName(type) + "/" + ResourceName(name) + "/" + std::to_string(language));
    return TRUE;
}
BOOL CALLBACK CollectName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
    ::EnumResourceLanguagesW(module, type, name, &CollectLanguage, param);
    return TRUE;
}
BOOL CALLBACK CollectType(HMODULE module, LPWSTR type, LONG_PTR param) {
    ::EnumResourceNamesW(module, type, &CollectName, param);
    return TRUE;
}

TEST_F(Resources, AreExactlyTheProgramsOwnAllInJapanese) {
    Inventory inventory;
    ::EnumResourceTypesW(module, &CollectType, reinterpret_cast<LONG_PTR>(&inventory));
    std::sort(inventory.entries.begin(), inventory.entries.end());
    // Icons 1 and 2, the dialogs, the string block of 96 to 111, the icon
    // group, the version record.
    EXPECT_EQ(inventory.entries,
              (std::vector<std::string>{"14/128/1041", "16/1/1041", "3/1/1041", "3/2/1041",
                                        "5/100/1041", "5/102/1041", "6/7/1041"}));
    wchar_t text[128] = {};
    EXPECT_EQ(::LoadStringW(module, 57344, text, 128), 0) << "no application-title string";
    ASSERT_GT(::LoadStringW(module, IDS_VERSION_MENU, text, 128), 0);
    EXPECT_STREQ(text, L"Ostrevan のﾊﾞｰｼﾞｮﾝ情報(&A)...");
}

TEST_F(Resources, IconHasA32AndA16PixelImageOfSixteenColours) {
    const std::vector<BYTE> group = Load(MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(IDR_MAINICON));
    ASSERT_GE(group.size(), 6u);
    const WORD count = *reinterpret_cast<const WORD*>(&group[4]);
    ASSERT_EQ(count, 2);
    ASSERT_EQ(group.size(), 6u + 14u * count);
    std::vector<std::string> images;
    for (std::size_t i = 0; i < count; ++i) {
        const BYTE* entry = &group[6 + 14 * i];
        const WORD bits = *reinterpret_cast<const WORD*>(entry + 6);
        images.push_back(std::to_string(entry[0]) + "x" + std::to_string(entry[1]) + " " +
                         std::to_string(entry[2]) + " colours " + std::to_string(bits) + " bits");
    }
    EXPECT_EQ(images,
              (std::vector<std::string>{"32x32 16 colours 4 bits", "16x16 16 colours 4 bits"}));
}

TEST_F(Resources, VersionRecordHasTheJapaneseUnicodeBlock) {
    const std::vector<BYTE> record = Load(MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1));
    ASSERT_FALSE(record.empty());
    std::vector<BYTE> copy = record;  // VerQueryValue wants writable memory
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE(::VerQueryValueW(copy.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(::VerQueryValueW(copy.data(), L"\\VarFileInfo\\Translation",
                                 reinterpret_cast<void**>(&translation), &size));
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(translation[0], 0x0411);
    EXPECT_EQ(translation[1], 1200);

    const std::pair<const wchar_t*, const wchar_t*> strings[] = {
        {L"CompanyName", L""},
        {L"FileDescription", L"Ostrevan MFC ｱﾌﾟﾘｹｰｼｮﾝ"},
        {L"FileVersion", L"1, 0, 0, 1"},
        {L"InternalName", L"Ostrevan"},
        {L"LegalTrademarks", L""},
        {L"OriginalFilename", L"Ostrevan.EXE"},
        {L"ProductName", L"Ostrevan ｱﾌﾟﾘｹｰｼｮﾝ"},
        {L"ProductVersion", L"1, 0, 0, 1"},
    };
    for (const auto& [name, value] : strings) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\041104b0\\") + name;
        wchar_t* found = nullptr;
        ASSERT_TRUE(
            ::VerQueryValueW(copy.data(), path.c_str(), reinterpret_cast<void**>(&found), &size))
            << ResourceName(name);
        EXPECT_STREQ(found, value) << ResourceName(name);
    }
}

/* Reads a dialog template, plain or extended, as the dialog manager does. */
struct TemplateItem {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    int id = 0;
    WORD classOrdinal = 0;
    std::wstring className;
    std::wstring title;
    WORD titleOrdinal = 0;
};

struct Template {
    bool extended = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::wstring caption;
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charSet = 0;
    std::wstring face;
    std::vector<TemplateItem> items;
};

class TemplateReader {
public:
    explicit TemplateReader(const std::vector<BYTE>& bytes) : m_bytes(bytes) {}
    WORD Word() { return Read<WORD>(); }
    DWORD Dword() { return Read<DWORD>(); }
    short Short() { return static_cast<short>(Word()); }
    BYTE Byte() { return Read<BYTE>(); }
    std::wstring String() {
        std::wstring text;
        for (WORD c = Word(); c != 0; c = Word()) text += static_cast<wchar_t>(c);
        return text;
    }
    /* A name or an ordinal (0xFFFF then a word); returns the ordinal or 0. */
    WORD NameOrOrdinal(std::wstring* name) {
        const WORD first = Word();
        if (first == 0xFFFF) return Word();
        if (first == 0) return 0;
        m_at -= 2;
        *name = String();
        return 0;
    }
    void AlignDword() { m_at = (m_at + 3) & ~std::size_t{3}; }
    void Skip(std::size_t n) { m_at += n; }

private:
    template <class T>
    T Read() {
        T value{};
        if (m_at + sizeof(T) > m_bytes.size()) {
            m_at = m_bytes.size();
            return value;
        }
        std::memcpy(&value, m_bytes.data() + m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }
    const std::vector<BYTE>& m_bytes;
    std::size_t m_at = 0;
};

Template ReadTemplate(const std::vector<BYTE>& bytes) {
    Template t;
    TemplateReader in(bytes);
    const WORD version = in.Word();
    const WORD signature = in.Word();
    t.extended = version == 1 && signature == 0xFFFF;
    std::wstring ignored;
    if (t.extended) {
        in.Dword();  // help id
        t.exStyle = in.Dword();
        t.style = in.Dword();
    } else {
        t.style = static_cast<DWORD>(version) | (static_cast<DWORD>(signature) << 16);
        t.exStyle = in.Dword();
    }
    const WORD count = in.Word();
    t.x = in.Short();
    t.y = in.Short();
    t.cx = in.Short();
    t.cy = in.Short();
    EXPECT_EQ(in.NameOrOrdinal(&ignored), 0) << "no menu";
    EXPECT_EQ(in.NameOrOrdinal(&ignored), 0) << "the default class";
    EXPECT_TRUE(ignored.empty());
    t.caption = in.String();
    if (t.style & DS_SETFONT) {
        t.pointSize = in.Word();
        if (t.extended) {
            t.weight = in.Word();
            t.italic = in.Byte();
            t.charSet = in.Byte();
        }
        t.face = in.String();
    }
    for (WORD i = 0; i < count; ++i) {
        in.AlignDword();
        TemplateItem item;
        if (t.extended) {
            in.Dword();  // help id
            item.exStyle = in.Dword();
            item.style = in.Dword();
        } else {
            item.style = in.Dword();
            item.exStyle = in.Dword();
        }
        item.x = in.Short();
        item.y = in.Short();
        item.cx = in.Short();
        item.cy = in.Short();
        item.id = t.extended ? static_cast<int>(in.Dword()) : static_cast<short>(in.Word());
        item.classOrdinal = in.NameOrOrdinal(&item.className);
        // The dialog manager reads the predefined classes by name too.
        const std::pair<const wchar_t*, WORD> predefined[] = {
            {L"button", 0x80}, {L"edit", 0x81}, {L"static", 0x82}};
        for (const auto& [name, ordinal] : predefined) {
            if (::lstrcmpiW(item.className.c_str(), name) == 0) item.classOrdinal = ordinal;
        }
        item.titleOrdinal = in.NameOrOrdinal(&item.title);
        in.Skip(in.Word());  // creation data
        t.items.push_back(item);
    }
    return t;
}

TEST_F(Resources, CounterTemplateIsExtendedWithEveryControlInOrder) {
    const Template t = ReadTemplate(Load(MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(IDD_COUNTER)));
    EXPECT_TRUE(t.extended);
    EXPECT_EQ(t.style, static_cast<DWORD>(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_VISIBLE |
                                          WS_CAPTION | WS_SYSMENU));
    EXPECT_EQ(t.exStyle, static_cast<DWORD>(WS_EX_APPWINDOW));
    EXPECT_EQ((std::vector<short>{t.x, t.y, t.cx, t.cy}), (std::vector<short>{0, 0, 219, 165}));
    EXPECT_EQ(t.caption, L"Ostrevan");
    EXPECT_EQ(t.pointSize, 9);
    EXPECT_EQ(t.weight, 0);
    EXPECT_EQ(t.italic, 0);
    EXPECT_EQ(t.charSet, DEFAULT_CHARSET);
    EXPECT_EQ(t.face, L"ＭＳ Ｐゴシック");
    ASSERT_EQ(t.items.size(), std::size(kCounterControls));
    for (std::size_t i = 0; i < t.items.size(); ++i) {
        const ControlRow& row = kCounterControls[i];
        const TemplateItem& item = t.items[i];
        SCOPED_TRACE("control " + std::to_string(i + 1));
        EXPECT_EQ(item.classOrdinal, row.classOrdinal);
        EXPECT_EQ(item.id, row.id);
        EXPECT_EQ(item.title, row.wide);
        EXPECT_EQ(item.style, row.style) << std::hex << item.style;
        EXPECT_EQ(item.exStyle, row.exStyle);
        EXPECT_EQ(
            (std::vector<LONG>{item.x, item.y, item.cx, item.cy}),
            (std::vector<LONG>{row.units.left, row.units.top, row.units.right, row.units.bottom}));
    }
}

TEST_F(Resources, VersionBoxTemplateIsPlainAndHidden) {
    const Template t = ReadTemplate(Load(MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(IDD_VERSION)));
    EXPECT_FALSE(t.extended);
    EXPECT_EQ(t.style,
              static_cast<DWORD>(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU));
    EXPECT_EQ(t.exStyle, 0u);
    EXPECT_EQ((std::vector<short>{t.x, t.y, t.cx, t.cy}), (std::vector<short>{0, 0, 235, 55}));
    EXPECT_EQ(t.caption, L"Ostrevanのﾊﾞｰｼﾞｮﾝ情報");
    EXPECT_EQ(t.pointSize, 9);
    EXPECT_EQ(t.face, L"ＭＳ Ｐゴシック");
    ASSERT_EQ(t.items.size(), 4u);
    struct Row {
        WORD classOrdinal;
        int id;
        DWORD style;
        std::vector<short> rect;
    };
    const Row rows[] = {
        {0x82, -1, kChild | SS_ICON, {11, 17, 20, 20}},
        {0x82, -1, kChild | WS_GROUP | SS_LEFT | SS_NOPREFIX, {40, 10, 119, 8}},
        {0x82, -1, kChild | WS_GROUP | SS_LEFT, {40, 25, 119, 8}},
        {0x80, IDOK, kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, {178, 7, 50, 14}},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("control " + std::to_string(i + 1));
        const TemplateItem& item = t.items[i];
        EXPECT_EQ(item.classOrdinal, rows[i].classOrdinal);
        EXPECT_EQ(item.id, rows[i].id);
        EXPECT_EQ(item.style, rows[i].style) << std::hex << item.style;
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ((std::vector<short>{item.x, item.y, item.cx, item.cy}), rows[i].rect);
    }
    EXPECT_EQ(t.items[0].titleOrdinal, IDR_MAINICON);
    EXPECT_EQ(t.items[1].title, L"Ostrevan Version 1.0");
    EXPECT_FALSE(t.items[2].title.empty());
    EXPECT_EQ(t.items[3].title, L"OK");
}

}  // namespace
