/*
 * The real program on a Windows of another language. CTest runs this file
 * once under each of the Japanese, English and German locales (code pages
 * 932, 1252, 1252; see CMakeLists.txt), and every run expects the same:
 * the counter window's texts from the template and at run time, the
 * no-board message box, the version box and the readout, all read from
 * outside as the Unicode texts the controls hold, with a screenshot of
 * each in the test results named after the locale. The program is also
 * started from folders in other scripts and from one longer than MAX_PATH:
 * its message boxes are captioned with its own name and F1 asks for the
 * help file beside it.
 *
 * Everything here is read in UTF-16, so that what is compared is what the
 * window shows, not what this process's code page makes of it.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "res/resource.h"
#include "show/show.h"

namespace {

using namespace show;

const wchar_t kDescription[] =
    L"16ビットタイマを用いた周波数カウンタです。47\xFF5E"
    L"8.333MHzまで測定できます。250kHz以下の入力では周期カウント動作を行いデューティ比の測定"
    L"も行います。\n\nタイマチャンネル0で周期カウント、チャンネル1と2で周波数カウントを行い"
    L"ますのでそれぞれに配線が必要です。詳しくはホームページの説明を参照してください。";

/* The counter window's controls in template order, as they start. */
const std::vector<std::wstring> kCounterTexts = {
    L"終了",       L"接続",
    L"",           L"",
    L"0",          L"M",
    L"K",          L"Hz",
    L"",           L"%",
    L"周波数",     L"デューティ比",
    L"測定範囲外", L"周波数カウンタ",
    kDescription,
};

const std::vector<std::wstring> k1kHz50 = {L" ", L"  1", L"000.0", L" 50.0"};

std::vector<std::wstring> WideTexts(const std::vector<HWND>& windows) {
    std::vector<std::wstring> texts;
    texts.reserve(windows.size());
    for (HWND hWnd : windows) texts.push_back(WideText(hWnd));
    return texts;
}

std::vector<std::wstring> WideReadout(HWND counter) {
    return WideTexts({Control(counter, IDC_MEGA), Control(counter, IDC_KILO),
                      Control(counter, IDC_UNITS), Control(counter, IDC_DUTY)});
}

bool HasChildText(HWND window, const std::wstring& text) {
    for (HWND child : Children(window)) {
        if (WideText(child) == text) return true;
    }
    return false;
}

std::string LocaleName() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    ::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    std::string ascii;
    for (const wchar_t* c = name; *c != L'\0'; ++c) ascii += static_cast<char>(*c & 0x7F);
    return ascii;
}

std::string Utf8(const std::wstring& text) { return platform::NarrowTo(text, CP_UTF8); }

std::wstring WideFolder(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

class Language : public ::testing::Test {
protected:
    void SetUp() override {
        // A run that stayed on the Japanese code page would prove nothing.
        const char* wanted = std::getenv("OSTREVAN_TEST_CODE_PAGE");
        ASSERT_NE(wanted, nullptr) << "OSTREVAN_TEST_CODE_PAGE is not set";
        ASSERT_EQ(::GetACP(), static_cast<UINT>(std::strtoul(wanted, nullptr, 10)));
    }

    void Start(const std::string& sim, const std::wstring& exe) {
        if (exe.size() < MAX_PATH) {
            ASSERT_TRUE(program.Start({{"TOLVANIO_SIM", sim}}, exe));
        } else {
            ASSERT_TRUE(StartThroughWine(sim, exe));
        }
        counter = program.WaitForCounter();
        ASSERT_NE(counter, nullptr) << "no counter window";
    }
    void Start(const std::string& sim) { Start(sim, WideFolder(ProgramPath())); }

    void Shoot(HWND window, const std::string& what) const {
        EXPECT_NE(SaveScreenshot(window, "language-" + LocaleName() + "-" + what + ".png"), "");
    }

    /* Opens the no-board box, checks its caption and text, and closes it. */
    void ExpectNoBoardBox(const char* shot) {
        Click(Control(counter, IDC_CONNECT));
        HWND box = program.WaitForOwnedBox(counter);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(WideText(box), L"Ostrevan");
        EXPECT_TRUE(HasChildText(box, L"デバイスがオープンできませんでした。"));
        if (shot != nullptr) Shoot(box, shot);
        Click(Control(box, IDOK));
        ASSERT_TRUE(WaitFor([&] { return program.FindOwnedBox(counter) == nullptr; }));
    }

    void Exit() {
        Click(Control(counter, IDCANCEL));
        EXPECT_TRUE(program.WaitForExit()) << "the program did not end";
    }

    Program program;
    HWND counter = nullptr;

private:
    /* Wine's CreateProcessW refuses an executable path longer than MAX_PATH
     * (and a working folder that long corrupts its heap), while its loader
     * started from a Unix command takes a path of any length. Wine starts a
     * Unix program given to CreateProcess, which no Windows does: so the
     * program is started by `env ... wine PATH` and then found among the
     * processes by its path. */
    bool StartThroughWine(const std::string& sim, const std::wstring& exe) {
        std::wstring command = L"env TOLVANIO_SIM=" + WideFolder(sim) + L" wine \"" + exe + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!::CreateProcessW(L"Z:\\usr\\bin\\env", command.data(), nullptr, nullptr, FALSE, 0,
                              nullptr, nullptr, &startup, &info)) {
            return false;
        }
        ::CloseHandle(info.hThread);
        ::CloseHandle(info.hProcess);
        // What Wine gives back for a Unix process is no process of its own.
        const DWORD found = ProcessRunning(exe);
        return found != 0 && program.Adopt(found);
    }
};

TEST_F(Language, CounterWindowReadsTheSameFromTemplateToReadout) {
    ASSERT_NO_FATAL_FAILURE(Start("freq=1000,duty=50"));
    EXPECT_EQ(WideText(counter), L"Ostrevan");
    EXPECT_EQ(WideTexts(Children(counter)), kCounterTexts);
    Shoot(counter, "counter");

    HWND connect = Control(counter, IDC_CONNECT);
    Click(connect);
    ASSERT_TRUE(WaitFor([&] { return WideText(connect) == L"切断"; })) << "no 切断";
    ASSERT_TRUE(WaitFor([&] { return WideReadout(counter) == k1kHz50; }));
    Shoot(counter, "connected");

    Click(connect);
    ASSERT_TRUE(WaitFor([&] { return WideText(connect) == L"接続"; })) << "no 接続";
    EXPECT_EQ(WideReadout(counter), k1kHz50);
    Exit();
}

TEST_F(Language, NoBoardBoxAndVersionBoxReadTheSame) {
    ASSERT_NO_FATAL_FAILURE(Start("board=absent"));
    ASSERT_NO_FATAL_FAILURE(ExpectNoBoardBox("no-board"));

    SystemCommand(counter, IDM_VERSIONBOX);
    HWND box = program.WaitForOwnedBox(counter);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(WideText(box), L"Ostrevanのﾊﾞｰｼﾞｮﾝ情報");
    const std::vector<std::wstring> texts = WideTexts(Children(box));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1], L"Ostrevan Version 1.0");
    EXPECT_EQ(texts[2], L"周波数カウンタ / TOLVANIO.dll");
    EXPECT_EQ(texts[3], L"OK");
    Shoot(box, "version-box");
    Click(Control(box, IDOK));
    ASSERT_TRUE(WaitFor([&] { return program.FindOwnedBox(counter) == nullptr; }));
    Exit();
}

/* ---- Started from folders of any script and length ---------------------- */

/* A copy of the program and the simulated board in a folder of its own
 * under the build's bin folder, removed again at the end. */
class ProgramCopy {
public:
    explicit ProgramCopy(const std::wstring& name) {
        // Each locale's run has its own folders, since they may run at once.
        // The path as the program will read its own: whole, with no "..".
        const std::wstring base =
            WideFolder(ExecutableFolder()) + L"..\\folders-" + WideFolder(LocaleName());
        m_base.resize(::GetFullPathNameW(base.c_str(), 0, nullptr, nullptr));
        m_base.resize(::GetFullPathNameW(base.c_str(), static_cast<DWORD>(m_base.size()),
                                         m_base.data(), nullptr));
        m_folder = m_base;
        for (std::wstring::size_type at = 0; at <= name.size();) {
            std::wstring::size_type end = name.find(L'\\', at);
            if (end == std::wstring::npos) end = name.size();
            m_folder += L"\\" + name.substr(at, end - at);
            m_made.push_back(m_folder);
            at = end + 1;
        }
        m_made.insert(m_made.begin(), m_base);
        for (const std::wstring& folder : m_made) ::CreateDirectoryW(folder.c_str(), nullptr);
        const std::wstring from = WideFolder(ExecutableFolder());
        for (const wchar_t* file : {L"Ostrevan.exe", L"TOLVANIO.dll"}) {
            m_ok &= ::CopyFileW((from + file).c_str(), (m_folder + L"\\" + file).c_str(), FALSE) !=
                    FALSE;
        }
    }
    ~ProgramCopy() {
        for (const wchar_t* file : {L"Ostrevan.exe", L"TOLVANIO.dll"}) {
            ::DeleteFileW((m_folder + L"\\" + file).c_str());
        }
        for (auto folder = m_made.rbegin(); folder != m_made.rend(); ++folder) {
            ::RemoveDirectoryW(folder->c_str());
        }
    }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    bool Ok() const { return m_ok; }
    std::wstring Exe() const { return m_folder + L"\\Ostrevan.exe"; }
    std::wstring HelpFile() const { return m_folder + L"\\Ostrevan.HLP"; }

private:
    std::wstring m_base;
    std::wstring m_folder;
    std::vector<std::wstring> m_made;
    bool m_ok = true;
};

struct Folder {
    const char* name;
    std::wstring path;
    // Wine's WinHelpW hands the path on through the system's code page, so
    // a folder that the code page cannot write reaches the help engine
    // with question marks; there, only the caption is checked.
    bool helpOnlyWhereTheCodePageHasIt;
};

std::string FolderName(const ::testing::TestParamInfo<Folder>& info) { return info.param.name; }
void PrintTo(const Folder& folder, std::ostream* out) { *out << folder.name; }

class StartedFrom : public Language, public ::testing::WithParamInterface<Folder> {};

TEST_P(StartedFrom, AFolderOfAnyScriptOrLengthTheProgramKeepsItsNameAndHelpFile) {
    const ProgramCopy copy(GetParam().path);
    ASSERT_TRUE(copy.Ok()) << "could not copy the program";
    ASSERT_NO_FATAL_FAILURE(Start("board=absent", copy.Exe()));
    ASSERT_NO_FATAL_FAILURE(ExpectNoBoardBox(nullptr));

    const std::wstring help = copy.HelpFile();
    BOOL lost = FALSE;
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, help.c_str(), -1, nullptr, 0, nullptr,
                          &lost);
    if (!GetParam().helpOnlyWhereTheCodePageHasIt || !lost) {
        PressKey(counter, VK_F1);
        const HelpEngine engine = WaitForHelpEngine(program);
        ASSERT_NE(engine.window, nullptr) << "no help engine window";
        EXPECT_NE(engine.wideText.find(help), std::wstring::npos) << Utf8(engine.wideText);
        EndHelpEngine(engine);
        if (HWND failure = program.WaitForOwnedBox(counter, 1000)) {
            EXPECT_EQ(WideText(failure), L"Ostrevan");
            Click(Control(failure, IDOK));
            ASSERT_TRUE(WaitFor([&] { return program.FindOwnedBox(counter) == nullptr; }));
        }
    }
    Exit();
}

// Deeper than MAX_PATH: ten folders of 30 characters.
std::wstring DeepFolder() {
    std::wstring path;
    for (int i = 0; i < 10; ++i) {
        if (i > 0) path += L"\\";
        path += std::wstring(29, static_cast<wchar_t>(L'a' + i)) + std::to_wstring(i);
    }
    return path;
}

INSTANTIATE_TEST_SUITE_P(Folders, StartedFrom,
                         ::testing::Values(Folder{"Hangul", L"한글 폴더", true},
                                           Folder{"Greek", L"Φάκελος.δύο", true},
                                           Folder{"Japanese", L"ソフト表", true},
                                           Folder{"LongerThanMaxPath", DeepFolder(), false}),
                         FolderName);

}  // namespace
