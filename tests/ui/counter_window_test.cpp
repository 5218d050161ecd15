/*
 * The counter window and the version box run in this process, on the real
 * templates and window layer, with a recording fake in place of the board
 * and the measurement cycle. These are the checks that need the window's
 * own process: its fonts, icons and system menu live there, as do the help
 * request and the order of the calls a tick makes. The scenarios that the
 * tests of the real program run too are owned here for the order of the
 * calls and the ranges (every version command, 0x10 to 0x1F); the real
 * program's tests keep what needs its process (ticks, the board's trace,
 * the keyboard, the registry, icon pictures). What the window layer does
 * for any dialog (dispatch, the modal run and the owner, where a box opens,
 * the F1 key's modifiers, the help engine's failure) is tested with the
 * layer, in tests/winframe/.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "res/resource.h"
#include "show/show.h"
#include "tests/common/readings.h"
#include "tests/ui/counter_texts.h"
#include "tests/ui/fake_counter_board.h"
#include "tests/winframe/modal_script.h"
#include "tests/winframe/test_app.h"
#include "ui/counter_dialog.h"
#include "ui/version_dialog.h"
#include "winframe/winframe.h"

namespace {

using commontest::MakeReading;
using show::FindOwnedBox;
using show::Text;
using uitest::kStartTexts;
using winframetest::ModalScript;
using winframetest::theTestApp;

/* ---- Recorders -------------------------------------------------------- */

struct HelpCall {
    HWND hWnd;
    std::string file;
    UINT command;
    ULONG_PTR data;
};
std::vector<HelpCall> g_helpCalls;

BOOL WINAPI RecordWinHelp(HWND hWnd, LPCWSTR file, UINT command, ULONG_PTR data) {
    g_helpCalls.push_back(
        {hWnd, file != nullptr ? winframe::ToProgramText(file) : "", command, data});
    return TRUE;
}

/* What reached the controls: WM_SETTEXT by control id, BM_SETCHECK with its
 * state. */
std::vector<std::string> g_controlLog;
HHOOK g_hook = nullptr;

LRESULT CALLBACK RecordSentMessages(int code, WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && ::GetParent(msg->hwnd) != nullptr) {
        const int id = ::GetDlgCtrlID(msg->hwnd);
        if (msg->message == WM_SETTEXT) {
            // The window layer's windows are Unicode ones: the text arrives
            // in UTF-16 and is logged as the program's Shift-JIS.
            g_controlLog.push_back(
                "text " + std::to_string(id) + " \"" +
                winframe::ToProgramText(reinterpret_cast<const wchar_t*>(msg->lParam)) + "\"");
        } else if (msg->message == BM_SETCHECK) {
            g_controlLog.push_back("check " + std::to_string(id) + " " +
                                   std::to_string(msg->wParam));
        }
    }
    return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

class CounterWindow : public ::testing::Test {
protected:
    void SetUp() override {
        theTestApp.InitFromModule(::GetModuleHandleA(nullptr));
        theTestApp.m_pMainWnd = &dialog;
        winframe::g_pfnWinHelp = &RecordWinHelp;
        g_helpCalls.clear();
        g_controlLog.clear();
        fakeboard::Reset();
        g_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &RecordSentMessages, nullptr,
                                     ::GetCurrentThreadId());
    }
    void TearDown() override {
        ::UnhookWindowsHookEx(g_hook);
        theTestApp.m_pMainWnd = nullptr;
        winframe::g_pfnWinHelp = &::WinHelpW;
    }

    HWND Main() const { return dialog.m_hWnd; }
    HWND Item(int id) const { return ::GetDlgItem(dialog.m_hWnd, id); }
    std::string ItemText(int id) const { return Text(Item(id)); }
    std::vector<std::string> Readout() const { return show::Readout(Main()); }
    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        ::PostMessageA(Main(), message, wParam, lParam);
    }
    void Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        ::SendMessageA(Main(), message, wParam, lParam);
    }
    void PressConnect() const {
        Send(WM_COMMAND, MAKEWPARAM(IDC_CONNECT, BN_CLICKED),
             reinterpret_cast<LPARAM>(Item(IDC_CONNECT)));
    }

    CCounterDialog dialog;
    ModalScript script;
};

/* ---- Start-up --------------------------------------------------------- */

TEST_F(CounterWindow, SystemMenuEndsWithASeparatorAndTheVersionItem) {
    script.Do("read the system menu", [&] {
        HMENU menu = ::GetSystemMenu(Main(), FALSE);
        const int count = ::GetMenuItemCount(menu);
        ASSERT_GE(count, 2);
        MENUITEMINFOA separator{};
        separator.cbSize = sizeof separator;
        separator.fMask = MIIM_FTYPE;
        ASSERT_TRUE(::GetMenuItemInfoA(menu, static_cast<UINT>(count - 2), TRUE, &separator));
        EXPECT_TRUE(separator.fType & MFT_SEPARATOR);
        char text[128] = {};
        ::GetMenuStringA(menu, static_cast<UINT>(count - 1), text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, "Ostrevan のﾊﾞｰｼﾞｮﾝ情報(&A)...");
        EXPECT_EQ(::GetMenuItemID(menu, count - 1), 0x10u);
    });
    script.Run(dialog);
}

TEST_F(CounterWindow, ReadoutFieldsGetTheLargeBoldFaceAndLabelsKeepTheTemplateFont) {
    script.Do("compare the fonts", [&] {
        HFONT dialogFont = reinterpret_cast<HFONT>(::SendMessageA(Main(), WM_GETFONT, 0, 0));
        LOGFONTA base{};
        ASSERT_NE(::GetObjectA(dialogFont, sizeof base, &base), 0);

        HDC screen = ::GetDC(nullptr);
        const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);

        for (int id : {IDC_MEGA, IDC_KILO, IDC_UNITS, IDC_DUTY}) {
            SCOPED_TRACE(id);
            HFONT font = reinterpret_cast<HFONT>(::SendMessageA(Item(id), WM_GETFONT, 0, 0));
            ASSERT_NE(font, dialogFont);
            LOGFONTA readout{};
            ASSERT_EQ(::GetObjectA(font, sizeof readout, &readout),
                      static_cast<int>(sizeof readout));
            // 24 points at the DPI, or a little less where the face the
            // system gives would not fit the fields at that size.
            EXPECT_GE(readout.lfHeight, -(dpi * 240 / 720));
            EXPECT_LE(readout.lfHeight, -(dpi * 200 / 720));
            EXPECT_EQ(readout.lfWeight, FW_BOLD);
            EXPECT_STREQ(readout.lfFaceName, "MS ゴシック");
            // Everything else is the dialog's font as the platform made it.
            EXPECT_EQ(readout.lfWidth, base.lfWidth);
            EXPECT_EQ(readout.lfEscapement, base.lfEscapement);
            EXPECT_EQ(readout.lfOrientation, base.lfOrientation);
            EXPECT_EQ(readout.lfItalic, base.lfItalic);
            EXPECT_EQ(readout.lfUnderline, base.lfUnderline);
            EXPECT_EQ(readout.lfStrikeOut, base.lfStrikeOut);
            EXPECT_EQ(readout.lfCharSet, base.lfCharSet);
            EXPECT_EQ(readout.lfOutPrecision, base.lfOutPrecision);
            EXPECT_EQ(readout.lfClipPrecision, base.lfClipPrecision);
            EXPECT_EQ(readout.lfQuality, base.lfQuality);
            EXPECT_EQ(readout.lfPitchAndFamily, base.lfPitchAndFamily);
        }
        // The four fields share one font.
        EXPECT_EQ(::SendMessageA(Item(IDC_MEGA), WM_GETFONT, 0, 0),
                  ::SendMessageA(Item(IDC_DUTY), WM_GETFONT, 0, 0));
        EXPECT_STREQ(base.lfFaceName, "ＭＳ Ｐゴシック");
        // Every other control, the labels included, keeps the template's font.
        int others = 0;
        for (HWND child = ::GetWindow(Main(), GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            const int id = ::GetDlgCtrlID(child);
            if (id == IDC_MEGA || id == IDC_KILO || id == IDC_UNITS || id == IDC_DUTY) continue;
            ++others;
            EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageA(child, WM_GETFONT, 0, 0)), dialogFont)
                << Text(child);
        }
        EXPECT_EQ(others, 11);
    });
    script.Run(dialog);
}

/* The face the readout gets from the font mapper, whatever name it asked
 * for: a Japanese one of fixed pitch, so that the digits line up. The
 * display test runs this in a Wine prefix with no font of the asked name
 * nor an alias of it, and keeps the face it prints. */
TEST_F(CounterWindow, ReadoutGetsAFixedPitchJapaneseFace) {
    script.Do("map the readout font", [&] {
        HDC dc = ::GetDC(Main());
        HGDIOBJ old = ::SelectObject(
            dc, reinterpret_cast<HFONT>(::SendMessageW(Item(IDC_UNITS), WM_GETFONT, 0, 0)));
        wchar_t face[LF_FACESIZE] = {};
        ::GetTextFaceW(dc, LF_FACESIZE, face);
        TEXTMETRICW metrics{};
        ASSERT_TRUE(::GetTextMetricsW(dc, &metrics));
        SIZE zero{}, one{};
        ::GetTextExtentPoint32W(dc, L"0", 1, &zero);
        ::GetTextExtentPoint32W(dc, L"1", 1, &one);
        ::SelectObject(dc, old);
        ::ReleaseDC(Main(), dc);
        std::printf("readout face: %s, charset %d, height %ld, digit width %ld\n",
                    platform::NarrowTo(face, CP_UTF8).c_str(), metrics.tmCharSet, metrics.tmHeight,
                    zero.cx);
        EXPECT_EQ(metrics.tmCharSet, SHIFTJIS_CHARSET);
        // TMPF_FIXED_PITCH set means a variable pitch, as the documentation
        // of TEXTMETRIC warns.
        EXPECT_EQ(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
        EXPECT_EQ(zero.cx, one.cx);
    });
    script.Run(dialog);
}

/* The widest value each readout field shows. */
struct Widest {
    int id;
    const wchar_t* text;
};
constexpr Widest kWidestReadout[] = {
    {IDC_MEGA, L"8"}, {IDC_KILO, L"888"}, {IDC_UNITS, L"888.8"}, {IDC_DUTY, L"100.0"}};

/* Each readout field's widest value whole within the field's formatting
 * rectangle, as the edit control lays it out (put there for the check and
 * the field's text put back), so that no digit is scrolled out of sight. */
void ExpectReadoutFits(HWND window) {
    HDC dc = ::GetDC(window);
    for (const Widest& field : kWidestReadout) {
        const HWND child = ::GetDlgItem(window, field.id);
        SCOPED_TRACE(field.id);
        wchar_t own[64] = {};
        ::GetWindowTextW(child, own, 64);
        ::SetWindowTextW(child, field.text);
        RECT format{};
        ::SendMessageW(child, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        const int last = static_cast<int>(std::wcslen(field.text)) - 1;
        const LRESULT first = ::SendMessageW(child, EM_POSFROMCHAR, 0, 0);
        const LRESULT end = ::SendMessageW(child, EM_POSFROMCHAR, static_cast<WPARAM>(last), 0);
        HGDIOBJ old =
            ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0)));
        SIZE lastCell{};
        ::GetTextExtentPoint32W(dc, field.text + last, 1, &lastCell);
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        ::SelectObject(dc, old);
        EXPECT_GE(static_cast<short>(LOWORD(first)), format.left) << "scrolled off the left";
        EXPECT_LE(static_cast<short>(LOWORD(end)) + lastCell.cx, format.right)
            << "the last digit cut off";
        EXPECT_LE(metrics.tmHeight, format.bottom - format.top);
        ::SetWindowTextW(child, own);
    }
    ::ReleaseDC(window, dc);
}

/* Every text of `window` fits the control that shows it, in the control's
 * own font: a label on one line within its width, the description wrapped
 * within its box, and the readout as above. */
void ExpectEveryTextFits(HWND window) {
    ExpectReadoutFits(window);
    HDC dc = ::GetDC(window);
    int measured = 0;
    for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(child);
        bool readout = false;
        for (const Widest& field : kWidestReadout) readout = readout || field.id == id;
        wchar_t own[512] = {};
        ::GetWindowTextW(child, own, 512);
        const std::wstring text = own;
        if (readout || text.empty()) continue;
        SCOPED_TRACE(Text(child));
        HGDIOBJ old =
            ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0)));
        RECT client{};
        ::GetClientRect(child, &client);
        const LONG style = ::GetWindowLongW(child, GWL_STYLE);
        const bool wraps = (style & SS_TYPEMASK) == SS_LEFT && text.find(L'\n') != text.npos;
        RECT needed = {0, 0, wraps ? client.right : 0, 0};
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
                    DT_CALCRECT | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
        // A line's ink: its advance less the first character's left
        // bearing and the last one's right bearing, which may be blank.
        LONG inked = needed.right - needed.left;
        ABC first{}, last{};
        if (!wraps && ::GetCharABCWidthsW(dc, text.front(), text.front(), &first) &&
            ::GetCharABCWidthsW(dc, text.back(), text.back(), &last))
            inked -= std::max(0, first.abcA) + std::max(0, last.abcC);
        LONG room = client.right;
        std::wstring className(32, L'\0');
        className.resize(static_cast<std::size_t>(
            ::GetClassNameW(child, className.data(), static_cast<int>(className.size()))));
        const LONG kind = style & BS_TYPEMASK;
        if (className == L"Button" && (kind == BS_AUTORADIOBUTTON || kind == BS_RADIOBUTTON))
            room -= ::GetSystemMetrics(SM_CXMENUCHECK) + 2;  // the circle and its gap
        EXPECT_LE(inked, room);
        if (className != L"Button") {
            EXPECT_LE(needed.bottom - needed.top, client.bottom);
        }
        ::SelectObject(dc, old);
        ++measured;
    }
    ::ReleaseDC(window, dc);
    EXPECT_GE(measured, 10);
}

/* At whatever DPI the display has (the scaling test runs this at 120 and
 * 144 dpi too). */
TEST_F(CounterWindow, EveryTextFitsItsControlAtTheDisplaysDpi) {
    script.Do("measure the texts", [&] { ExpectEveryTextFits(Main()); });
    script.Run(dialog);
}

/* The readout font's height in pixels, as made. */
LONG ReadoutHeight(HWND field) {
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(field, WM_GETFONT, 0, 0)), sizeof font,
                 &font);
    return font.lfHeight;
}

/* Moved to a monitor of another scale, or the scale changed: the window
 * takes the rectangle Windows suggests and makes its readout font anew at
 * the new DPI. Under Wine the message is sent here, and no dialog manager
 * scales the fields with it, so at a larger DPI the readout font is fitted
 * to the fields as they are; back at the display's DPI it is the font of
 * the start again. The scaling test runs this at 120 and 144 dpi too, and
 * in a prefix without the face names' aliases, where the substitutes'
 * metrics decide the readout's size. */
TEST_F(CounterWindow, TakesTheSuggestedPlaceAndANewReadoutFontWhenTheDpiChanges) {
    script.Do("change the DPI twice", [&] {
        HDC screen = ::GetDC(nullptr);
        const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
        const LONG atStart = ReadoutHeight(Item(IDC_UNITS));
        ExpectReadoutFits(Main());
        RECT before{};
        ::GetWindowRect(Main(), &before);
        for (const int to : {dpi * 3 / 2, dpi}) {
            SCOPED_TRACE(to);
            RECT suggested = {before.left + 10, before.top + 20,
                              before.left + 10 + (before.right - before.left) * to / dpi,
                              before.top + 20 + (before.bottom - before.top) * to / dpi};
            ::SendMessageW(Main(), WM_DPICHANGED, MAKEWPARAM(to, to),
                           reinterpret_cast<LPARAM>(&suggested));
            RECT now{};
            ::GetWindowRect(Main(), &now);
            EXPECT_EQ(now.left, suggested.left);
            EXPECT_EQ(now.top, suggested.top);
            EXPECT_EQ(now.right, suggested.right);
            EXPECT_EQ(now.bottom, suggested.bottom);
            // At most 24 points at the new DPI; the four fields share it.
            const LONG height = ReadoutHeight(Item(IDC_UNITS));
            EXPECT_LT(height, 0);
            EXPECT_GE(height, -(to * 240 / 720));
            for (const int id : {IDC_MEGA, IDC_KILO, IDC_DUTY})
                EXPECT_EQ(::SendMessageW(Item(id), WM_GETFONT, 0, 0),
                          ::SendMessageW(Item(IDC_UNITS), WM_GETFONT, 0, 0));
            ExpectReadoutFits(Main());
        }
        EXPECT_EQ(ReadoutHeight(Item(IDC_UNITS)), atStart);
    });
    script.Run(dialog);
}

TEST_F(CounterWindow, CarriesTheProgramIconBigSmallAndForDragging) {
    HICON icon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINICON));
    ASSERT_NE(icon, nullptr);
    script.Do("read the icons", [&] {
        EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageA(Main(), WM_GETICON, ICON_BIG, 0)), icon);
        EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageA(Main(), WM_GETICON, ICON_SMALL, 0)), icon);
        EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageA(Main(), WM_QUERYDRAGICON, 0, 0)), icon);
    });
    script.Run(dialog);
}

/* ---- Connection and ticks ---------------------------------------------- */

// The handle is kept as the library gave it, negative ones included.
class ConnectWithHandle : public CounterWindow,
                          public ::testing::WithParamInterface<DeviceHandle> {};

TEST_P(ConnectWithHandle, OpensInitialisesAndTicksWithTheHandle) {
    const DeviceHandle handle = GetParam();
    const std::string h = std::to_string(handle);
    fakeboard::Reset(handle);
    fakeboard::SetReading(MakeReading({" ", "  1", "000.0", " 50.0"}, false));
    script.Do("press connect", [&] {
        PressConnect();
        EXPECT_EQ((std::vector<std::string>{"Open(0)", "Initialize(" + h + ")"}), fakeboard::Log());
        EXPECT_EQ(ItemText(IDC_CONNECT), "切断");
        // No reading until the first tick.
        EXPECT_EQ(Readout(), kStartTexts);
    });
    script.Then("wait for the timer's first tick",
                [&] { return fakeboard::Count("Cycle(" + h + ")") > 0; });
    script.Do("read the readout", [&] {
        EXPECT_EQ(Readout(), (std::vector<std::string>{" ", "  1", "000.0", " 50.0"}));
    });
    script.Run(dialog);
    // Ending while connected closes the board once.
    EXPECT_EQ(fakeboard::Count("Close(" + h + ")"), 1);
    EXPECT_EQ(fakeboard::Log().back(), "Close(" + h + ")");
}

INSTANTIATE_TEST_SUITE_P(Handles, ConnectWithHandle, ::testing::Values(1, -5, 0x7FFFFFFF));

TEST_F(CounterWindow, TickWritesTheFourTextsInOrderThenSetsTheIndicator) {
    script.Do("connect", [&] { PressConnect(); });
    script.Do("tick with another timer id, twice the same reading, then a clear one", [&] {
        ::KillTimer(Main(), ID_MEASURE_TIMER);  // only the ticks sent here
        g_controlLog.clear();
        fakeboard::SetReading(MakeReading({"9", "000", "000.0", ""}, true));
        Send(WM_TIMER, 77);
        Send(WM_TIMER, 77);
        fakeboard::SetReading(MakeReading({" ", "   ", " 60.0", " 25.0"}, false));
        Send(WM_TIMER, 1);
        const std::vector<std::string> outOfRange = {"text 1001 \"9\"", "text 1002 \"000\"",
                                                     "text 1003 \"000.0\"", "text 1004 \"\"",
                                                     "check 1005 1"};
        std::vector<std::string> expected = outOfRange;
        expected.insert(expected.end(), outOfRange.begin(), outOfRange.end());
        for (const char* line : {"text 1001 \" \"", "text 1002 \"   \"", "text 1003 \" 60.0\"",
                                 "text 1004 \" 25.0\"", "check 1005 0"}) {
            expected.push_back(line);
        }
        EXPECT_EQ(g_controlLog, expected);
        EXPECT_EQ(fakeboard::Count("Cycle(1)"), 3);
        EXPECT_EQ(::SendMessageA(Item(IDC_OUT_OF_RANGE), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    });
    script.Run(dialog);
}

TEST_F(CounterWindow, TimerMessagesWhileDisconnectedDoNothing) {
    script.Do("send timer messages of any id", [&] {
        g_controlLog.clear();  // the start texts
        for (WPARAM id : {0u, 1u, 2u, 0xFFFFu}) Send(WM_TIMER, id);
        EXPECT_TRUE(fakeboard::Log().empty());
        EXPECT_TRUE(g_controlLog.empty());
        EXPECT_EQ(Readout(), kStartTexts);
    });
    script.Run(dialog);
    EXPECT_TRUE(fakeboard::Log().empty()) << "no device call when ending disconnected";
}

TEST_F(CounterWindow, DisconnectClosesOnceKeepsTheLastReadingAndReconnectOpensAnew) {
    fakeboard::SetReading(MakeReading({"4", "000", "000.0", ""}, true));
    script.Do("connect and tick", [&] {
        PressConnect();
        Send(WM_TIMER, 1);
    });
    script.Do("disconnect", [&] {
        PressConnect();
        EXPECT_EQ(ItemText(IDC_CONNECT), "接続");
        EXPECT_EQ(fakeboard::Log(),
                  (std::vector<std::string>{"Open(0)", "Initialize(1)", "Cycle(1)", "Close(1)"}));
        Send(WM_TIMER, 1);  // a tick that was already queued
        EXPECT_EQ(fakeboard::Count("Cycle(1)"), 1);
        EXPECT_EQ(Readout(), (std::vector<std::string>{"4", "000", "000.0", ""}));
        EXPECT_EQ(::SendMessageA(Item(IDC_OUT_OF_RANGE), BM_GETCHECK, 0, 0), BST_CHECKED);
    });
    script.Do("connect and disconnect again", [&] {
        PressConnect();
        PressConnect();
        EXPECT_EQ(fakeboard::Count("Open(0)"), 2);
        EXPECT_EQ(fakeboard::Count("Initialize(1)"), 2);
        EXPECT_EQ(fakeboard::Count("Close(1)"), 2);
    });
    script.Run(dialog);
    EXPECT_EQ(fakeboard::Count("Close(1)"), 2) << "ending disconnected closes nothing more";
}

TEST_F(CounterWindow, NoBoardShowsTheWarningOwnedByTheWindowAndStaysDisconnected) {
    fakeboard::Reset(0);
    HWND box = nullptr;
    script.Do("press connect (posted: the box has a loop of its own)", [&] {
        Post(WM_COMMAND, MAKEWPARAM(IDC_CONNECT, BN_CLICKED),
             reinterpret_cast<LPARAM>(Item(IDC_CONNECT)));
    });
    script.Then("wait for the message box",
                [&] { return (box = FindOwnedBox(Main())) != nullptr; });
    script.Do("read the box and dismiss it", [&] {
        EXPECT_EQ(Text(box), theTestApp.m_pszAppName);
        EXPECT_EQ(Text(::GetDlgItem(box, 0xFFFF)), "デバイスがオープンできませんでした。");
        // One button, OK.
        std::vector<std::string> buttons;
        for (HWND child : show::Children(box)) {
            if (show::ClassName(child) == "Button") buttons.push_back(Text(child));
        }
        EXPECT_EQ(buttons, std::vector<std::string>{"OK"});
        EXPECT_NE(::GetDlgItem(box, IDOK), nullptr);
        EXPECT_EQ(::GetDlgItem(box, IDCANCEL), nullptr);
        EXPECT_FALSE(::IsWindowEnabled(Main()));
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    script.Then("wait for the box to go", [&] { return FindOwnedBox(Main()) == nullptr; });
    script.Do("still disconnected", [&] {
        EXPECT_EQ(fakeboard::Log(), std::vector<std::string>{"Open(0)"});
        EXPECT_EQ(ItemText(IDC_CONNECT), "接続");
        Send(WM_TIMER, 1);
        EXPECT_EQ(fakeboard::Log().size(), 1u);
        EXPECT_EQ(Readout(), kStartTexts);
        EXPECT_EQ(::SendMessageA(Item(IDC_OUT_OF_RANGE), BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_TRUE(::IsWindowEnabled(Main()));
    });
    script.Run(dialog);
    EXPECT_EQ(fakeboard::Log().size(), 1u);
}

/* ---- Ending ------------------------------------------------------------- */

struct EndingWay {
    const char* name;
    INT_PTR endCode;
    void (*end)(HWND dialog);
};

class EndWhileConnected : public CounterWindow, public ::testing::WithParamInterface<EndingWay> {};

TEST_P(EndWhileConnected, ClosesTheBoardOnce) {
    script.Do("connect", [&] { PressConnect(); });
    script.Do(GetParam().name, [&] { GetParam().end(Main()); });
    EXPECT_EQ(script.Run(dialog), GetParam().endCode);
    EXPECT_EQ(fakeboard::Log(), (std::vector<std::string>{"Open(0)", "Initialize(1)", "Close(1)"}));
}

// The session's end may be followed by the process's, without the window
// being destroyed: the board is closed then, once, and the ticks stop. A
// session end that was called off changes nothing.
TEST_F(CounterWindow, SessionEndClosesTheBoardOnceAndStopsTheTicks) {
    script.Do("connect, a session end called off, then the session ending", [&] {
        PressConnect();
        Send(WM_ENDSESSION, FALSE);
        EXPECT_EQ(fakeboard::Log(), (std::vector<std::string>{"Open(0)", "Initialize(1)"}));
        Send(WM_ENDSESSION, TRUE);
        EXPECT_EQ(fakeboard::Log(),
                  (std::vector<std::string>{"Open(0)", "Initialize(1)", "Close(1)"}));
        Send(WM_TIMER, 1);
        Send(WM_ENDSESSION, TRUE);
    });
    script.Do("the window ends", [&] { Post(WM_SYSCOMMAND, SC_CLOSE); });
    EXPECT_EQ(script.Run(dialog), IDCANCEL);
    EXPECT_EQ(fakeboard::Log(), (std::vector<std::string>{"Open(0)", "Initialize(1)", "Close(1)"}));
}

void FocusAndPostKey(HWND dialog, int controlId, WPARAM key) {
    HWND control = ::GetDlgItem(dialog, controlId);
    ::SetFocus(control);
    ::PostMessageA(control, WM_KEYDOWN, key, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EndWhileConnected,
    ::testing::Values(EndingWay{"exit button", IDCANCEL,
                                [](HWND d) {
                                    ::PostMessageA(
                                        d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                        reinterpret_cast<LPARAM>(::GetDlgItem(d, IDCANCEL)));
                                }},
                      EndingWay{"close box", IDCANCEL,
                                [](HWND d) { ::PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }},
                      EndingWay{"Esc", IDCANCEL,
                                [](HWND d) { FocusAndPostKey(d, IDCANCEL, VK_ESCAPE); }},
                      EndingWay{"Enter in a readout field", IDOK,
                                [](HWND d) { FocusAndPostKey(d, IDC_UNITS, VK_RETURN); }}),
    [](const ::testing::TestParamInfo<EndingWay>& param) {
        std::string name = param.param.name;
        for (char& c : name) {
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

/* ---- Help --------------------------------------------------------------- */

/* F1 with no modifier held, whatever the keyboard's state was. */
void PressF1(HWND target) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) keys[vk] = 0;
    ::SetKeyboardState(keys);
    ::PostMessageA(target, WM_KEYDOWN, VK_F1, 1);
}

TEST_F(CounterWindow, F1AsksForTheTopicOfTheDialogHoldingTheFocus) {
    HWND box = nullptr;
    script.Do("F1 in the counter window", [&] { PressF1(::GetFocus()); });
    script.Then("help asked", [&] { return !g_helpCalls.empty(); });
    script.Do("check it; open the version box", [&] {
        ASSERT_EQ(g_helpCalls.size(), 1u);
        EXPECT_EQ(g_helpCalls[0].data, 0x20066u);
        EXPECT_EQ(g_helpCalls[0].command, static_cast<UINT>(HELP_CONTEXT));
        EXPECT_EQ(g_helpCalls[0].hWnd, Main());
        char path[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string expected = path;
        expected = expected.substr(0, expected.rfind('.')) + ".HLP";
        EXPECT_EQ(g_helpCalls[0].file, expected);
        Post(WM_SYSCOMMAND, IDM_VERSIONBOX);
    });
    script.Then("wait for the box", [&] { return (box = FindOwnedBox(Main())) != nullptr; });
    script.Do("F1 in the box", [&] { PressF1(::GetFocus()); });
    script.Then("help asked", [&] { return g_helpCalls.size() == 2; });
    script.Do("check it and close the box", [&] {
        EXPECT_EQ(g_helpCalls[1].data, 0x20064u);
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    script.Then("box gone", [&] { return FindOwnedBox(Main()) == nullptr; });
    script.Run(dialog);
}

/* ---- The version box ---------------------------------------------------- */

class SystemCommand : public CounterWindow, public ::testing::WithParamInterface<UINT> {};

TEST_P(SystemCommand, InTheVersionRangeOpensTheBox) {
    HWND box = nullptr;
    RECT before{};
    script.Do("send the command", [&] {
        ::GetWindowRect(Main(), &before);
        Post(WM_SYSCOMMAND, GetParam());
    });
    // Wine activates a new window through its desktop, a moment after the
    // window shows; on a loaded machine that moment can follow the box's
    // first appearance, so the box is looked at once it is active.
    script.Then("wait for the box to be active", [&] {
        box = FindOwnedBox(Main());
        return box != nullptr && ::GetActiveWindow() == box;
    });
    script.Do("look at it", [&] {
        EXPECT_EQ(Text(box), "Ostrevanのﾊﾞｰｼﾞｮﾝ情報");
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(box, IDOK));
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    script.Then("wait for it to close and the counter to be active",
                [&] { return FindOwnedBox(Main()) == nullptr && ::GetActiveWindow() == Main(); });
    script.Do("the counter window is as before", [&] {
        EXPECT_EQ(Readout(), kStartTexts);
        EXPECT_EQ(ItemText(IDC_CONNECT), "接続");
        EXPECT_TRUE(fakeboard::Log().empty()) << "the box touched the board";
        RECT after{};
        ::GetWindowRect(Main(), &after);
        EXPECT_TRUE(::EqualRect(&before, &after));
    });
    script.Run(dialog);
}

// The whole range the system menu's item answers to, 0x10 to 0x1F.
INSTANTIATE_TEST_SUITE_P(Ids, SystemCommand, ::testing::Range(0x10u, 0x20u));

TEST_F(CounterWindow, OtherSystemCommandsKeepTheirOwnEffect) {
    script.Do("0x20 opens nothing", [&] {
        Send(WM_SYSCOMMAND, 0x20);
        EXPECT_EQ(FindOwnedBox(Main()), nullptr);
        EXPECT_TRUE(::IsWindowEnabled(Main()));
        EXPECT_TRUE(fakeboard::Log().empty());
    });
    script.Do("Close ends the window", [&] { Post(WM_SYSCOMMAND, SC_CLOSE); });
    EXPECT_EQ(script.Run(dialog), IDCANCEL);
}

}  // namespace
