/*
 * The window layer's own behaviour, on dialogs of the tests' own templates
 * (test_dialogs.rc) run in this process: dispatch through the message
 * maps, a map's chain to its bases and a command's way on to the
 * application; the modal run, which makes the dialog hidden whatever its
 * template says, places it, shows it, disables its owner meanwhile and
 * gives the owner back as it was; where a dialog opens against its owner
 * and the work area; and the F1 key, which asks for help only unmodified,
 * and the layer's message when the help engine fails. The program's windows
 * (tests/ui/) rely on all of this and test only what is theirs.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "show/show.h"
#include "tests/winframe/modal_script.h"
#include "tests/winframe/test_app.h"
#include "tests/winframe/test_dialogs.h"
#include "winframe/winframe.h"

namespace {

using show::FindOwnedBox;
using show::Text;
using winframetest::ModalScript;
using winframetest::theTestApp;

/* ---- Recorders -------------------------------------------------------- */

/* What the handlers were called with, in order. */
std::vector<std::string> g_handled;

struct HelpCall {
    HWND hWnd;
    UINT command;
    ULONG_PTR data;
};
std::vector<HelpCall> g_helpCalls;
BOOL g_helpResult = TRUE;

BOOL WINAPI RecordWinHelp(HWND hWnd, LPCWSTR /*file*/, UINT command, ULONG_PTR data) {
    g_helpCalls.push_back({hWnd, command, data});
    return g_helpResult;
}

/* Each dialog's rectangle at the moment it was first shown. */
std::map<HWND, RECT> g_firstShown;
HHOOK g_hook = nullptr;

LRESULT CALLBACK RecordFirstShow(int code, WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && msg->message == WM_SHOWWINDOW && msg->wParam != 0 &&
        g_firstShown.count(msg->hwnd) == 0) {
        RECT rect{};
        ::GetWindowRect(msg->hwnd, &rect);
        g_firstShown[msg->hwnd] = rect;
    }
    return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

/* ---- The dialogs ------------------------------------------------------ */

/* A dialog whose map has an entry of every kind the layer offers. */
class MapDialog : public CDialog {
public:
    explicit MapDialog(UINT id = IDD_TEST_PLAIN) : CDialog(id) {}

    void OnPress() { g_handled.push_back("press"); }
    void OnTestCommand() { g_handled.push_back("command"); }
    void OnTimer(UINT id) { g_handled.push_back("timer " + std::to_string(id)); }
    void OnSysCommand(UINT id, LPARAM lParam) {
        g_handled.push_back("syscommand " + std::to_string(id) + " " + std::to_string(lParam));
    }
    HCURSOR OnQueryDragIcon() {
        g_handled.push_back("drag icon");
        return reinterpret_cast<HCURSOR>(static_cast<INT_PTR>(0x1234));
    }
    LRESULT OnAnyMessage(WPARAM wParam, LPARAM lParam) {
        g_handled.push_back("message " + std::to_string(wParam) + " " + std::to_string(lParam));
        return 0x5678;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MapDialog, CDialog)
ON_BN_CLICKED(IDC_TEST_PRESS, OnPress)
ON_COMMAND(ID_TEST_COMMAND, OnTestCommand)
ON_WM_TIMER()
ON_WM_SYSCOMMAND()
ON_WM_QUERYDRAGICON()
ON_MESSAGE(WM_APP + 1, OnAnyMessage)
END_MESSAGE_MAP()

/* A map over MapDialog's that takes one of its entries over. */
class DerivedDialog : public MapDialog {
public:
    void OnPressAgain() { g_handled.push_back("derived press"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedDialog, MapDialog)
ON_BN_CLICKED(IDC_TEST_PRESS, OnPressAgain)
END_MESSAGE_MAP()

/* The inner dialog, which can end before it is shown. */
class InnerDialog : public CDialog {
public:
    explicit InnerDialog(UINT id) : CDialog(id) {}
    BOOL OnInitDialog() override {
        m_hWndAtInit = m_hWnd;
        if (m_endAtInit) EndDialog(IDRETRY);
        return CDialog::OnInitDialog();
    }
    bool m_endAtInit = false;
    HWND m_hWndAtInit = nullptr;
};

/* The outer dialog, the main window, which opens the inner one modally
 * from its own message loop, as a window opens a box. */
class OuterDialog : public CDialog {
public:
    OuterDialog() : CDialog(IDD_TEST_OUTER) {}
    void OnOpenInner() {
        if (m_disableFirst) ::EnableWindow(m_hWnd, FALSE);
        m_innerResult = m_inner->DoModal();
        m_enabledAfter = ::IsWindowEnabled(m_hWnd) != FALSE;
        m_activeAfter = ::GetActiveWindow();
        ::EnableWindow(m_hWnd, TRUE);
        m_innerDone = true;
    }

    InnerDialog* m_inner = nullptr;
    bool m_disableFirst = false;
    bool m_innerDone = false;
    INT_PTR m_innerResult = 0;
    bool m_enabledAfter = false;
    HWND m_activeAfter = nullptr;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OuterDialog, CDialog)
ON_COMMAND(ID_TEST_OPEN_INNER, OnOpenInner)
END_MESSAGE_MAP()

class WindowLayer : public ::testing::Test {
protected:
    void SetUp() override {
        theTestApp.InitFromModule(::GetModuleHandleA(nullptr));
        winframe::g_pfnWinHelp = &RecordWinHelp;
        g_helpCalls.clear();
        g_helpResult = TRUE;
        g_handled.clear();
        g_firstShown.clear();
        g_hook =
            ::SetWindowsHookExW(WH_CALLWNDPROC, &RecordFirstShow, nullptr, ::GetCurrentThreadId());
    }
    void TearDown() override {
        ::UnhookWindowsHookEx(g_hook);
        theTestApp.m_pMainWnd = nullptr;
        winframe::g_pfnWinHelp = &::WinHelpW;
    }

    /* Runs `dialog` as the main window under the script. */
    INT_PTR RunMain(CDialog& dialog) {
        theTestApp.m_pMainWnd = &dialog;
        return script.Run(dialog);
    }

    ModalScript script;
};

LRESULT Send(const CWnd& window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageW(window.m_hWnd, message, wParam, lParam);
}

void PostCommand(const CWnd& window, UINT id) { ::PostMessageW(window.m_hWnd, WM_COMMAND, id, 0); }

/* ---- Dispatch through the message maps -------------------------------- */

TEST_F(WindowLayer, EachKindOfEntryReachesItsHandlerWithTheMessagesArguments) {
    MapDialog dialog;
    script.Do("send one message of each kind", [&] {
        HWND press = ::GetDlgItem(dialog.m_hWnd, IDC_TEST_PRESS);
        const auto fromPress = reinterpret_cast<LPARAM>(press);
        Send(dialog, WM_COMMAND, MAKEWPARAM(IDC_TEST_PRESS, BN_CLICKED), fromPress);
        // Another notification of the same control matches no entry.
        Send(dialog, WM_COMMAND, MAKEWPARAM(IDC_TEST_PRESS, BN_SETFOCUS), fromPress);
        // From a menu (code 0) and an accelerator (code 1): no control,
        // so no notification code to match.
        Send(dialog, WM_COMMAND, MAKEWPARAM(ID_TEST_COMMAND, 0), 0);
        Send(dialog, WM_COMMAND, MAKEWPARAM(ID_TEST_COMMAND, 1), 0);
        Send(dialog, WM_TIMER, 77);
        Send(dialog, WM_SYSCOMMAND, 0x10, 0x00050006);
        EXPECT_EQ(Send(dialog, WM_QUERYDRAGICON), 0x1234);
        EXPECT_EQ(Send(dialog, WM_APP + 1, 9, -2), 0x5678);
        EXPECT_EQ(g_handled,
                  (std::vector<std::string>{"press", "command", "command", "timer 77",
                                            "syscommand 16 327686", "drag icon", "message 9 -2"}));
    });
    RunMain(dialog);
}

TEST_F(WindowLayer, ADerivedMapTakesItsOwnEntriesFirstAndReachesItsBasesForTheRest) {
    DerivedDialog dialog;
    script.Do("press, tick and end with the base dialog's OK", [&] {
        Send(dialog, WM_COMMAND, MAKEWPARAM(IDC_TEST_PRESS, BN_CLICKED),
             reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, IDC_TEST_PRESS)));
        Send(dialog, WM_TIMER, 5);
        EXPECT_EQ(g_handled, (std::vector<std::string>{"derived press", "timer 5"}));
        PostCommand(dialog, IDOK);
    });
    EXPECT_EQ(RunMain(dialog), IDOK);
}

TEST_F(WindowLayer, WhatNoMapHandlesGetsTheDialogManagersHandling) {
    // No map of its own: the close box becomes the dialog manager's cancel
    // command, which the layer's own map ends the dialog with.
    CDialog dialog(IDD_TEST_PLAIN);
    script.Do("ask the caption and press the close box", [&] {
        EXPECT_EQ(Text(dialog.m_hWnd), "plain");
        ::PostMessageW(dialog.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    EXPECT_EQ(RunMain(dialog), IDCANCEL);
}

TEST_F(WindowLayer, ACommandNoWindowHandlesGoesOnToTheApplication) {
    MapDialog dialog;
    script.Do("send the help command", [&] {
        Send(dialog, WM_COMMAND, ID_HELP, 0);
        ASSERT_EQ(g_helpCalls.size(), 1u);
        EXPECT_EQ(g_helpCalls[0].command, static_cast<UINT>(HELP_CONTEXT));
        EXPECT_EQ(g_helpCalls[0].data, HID_BASE_RESOURCE + IDD_TEST_PLAIN);
        EXPECT_TRUE(g_handled.empty());
    });
    RunMain(dialog);
}

/* ---- The modal run ---------------------------------------------------- */

// Both template forms carry WS_VISIBLE; the style sits in a different
// place in each.
class ModalRun : public WindowLayer, public ::testing::WithParamInterface<UINT> {};

TEST_P(ModalRun, ShowsTheDialogOnlyOncePlacedAndGivesTheOwnerBackEnabledAndActive) {
    OuterDialog outer;
    InnerDialog inner(GetParam());
    outer.m_inner = &inner;
    HWND box = nullptr;
    script.Do("open the inner dialog", [&] { PostCommand(outer, ID_TEST_OPEN_INNER); });
    script.Then("wait for it to be active", [&] {
        box = FindOwnedBox(outer.m_hWnd);
        return box != nullptr && ::GetActiveWindow() == box;
    });
    script.Do("look at it and end it", [&] {
        EXPECT_EQ(box, inner.m_hWndAtInit);
        EXPECT_FALSE(::IsWindowEnabled(outer.m_hWnd));
        EXPECT_TRUE(::GetWindowLongW(box, GWL_STYLE) & WS_VISIBLE);
        RECT now{};
        ::GetWindowRect(box, &now);
        RECT owner{};
        ::GetWindowRect(outer.m_hWnd, &owner);
        // Each was first shown where it is now: the owner centred on the
        // work area, the dialog over its owner.
        ASSERT_EQ(g_firstShown.count(box), 1u);
        EXPECT_TRUE(::EqualRect(&g_firstShown[box], &now)) << "shown before it was placed";
        ASSERT_EQ(g_firstShown.count(outer.m_hWnd), 1u);
        EXPECT_TRUE(::EqualRect(&g_firstShown[outer.m_hWnd], &owner))
            << "the owner shown before it was placed";
        EXPECT_NEAR((now.left + now.right) / 2.0, (owner.left + owner.right) / 2.0, 1);
        EXPECT_NEAR((now.top + now.bottom) / 2.0, (owner.top + owner.bottom) / 2.0, 1);
        ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    });
    script.Then("wait for the run to end", [&] { return outer.m_innerDone; });
    script.Do("the owner is as it was", [&] {
        EXPECT_EQ(outer.m_innerResult, IDCANCEL);
        EXPECT_TRUE(outer.m_enabledAfter);
        EXPECT_EQ(outer.m_activeAfter, outer.m_hWnd);
        EXPECT_FALSE(::IsWindow(box));
    });
    RunMain(outer);
}

INSTANTIATE_TEST_SUITE_P(Templates, ModalRun, ::testing::Values(IDD_TEST_PLAIN, IDD_TEST_EXTENDED),
                         [](const ::testing::TestParamInfo<UINT>& param) {
                             return std::string(param.param == IDD_TEST_PLAIN ? "Plain"
                                                                              : "Extended");
                         });

TEST_F(WindowLayer, AnOwnerDisabledBeforeTheRunStaysDisabled) {
    OuterDialog outer;
    InnerDialog inner(IDD_TEST_PLAIN);
    outer.m_inner = &inner;
    outer.m_disableFirst = true;
    HWND box = nullptr;
    script.Do("open the inner dialog", [&] { PostCommand(outer, ID_TEST_OPEN_INNER); });
    script.Then("wait for it", [&] { return (box = FindOwnedBox(outer.m_hWnd)) != nullptr; });
    script.Do("end it", [&] { ::PostMessageW(box, WM_COMMAND, IDOK, 0); });
    script.Then("wait for the run to end", [&] { return outer.m_innerDone; });
    script.Do("", [&] {
        EXPECT_EQ(outer.m_innerResult, IDOK);
        EXPECT_FALSE(outer.m_enabledAfter);
    });
    RunMain(outer);
}

TEST_F(WindowLayer, ADialogEndedWhileItInitialisesIsNeverShown) {
    OuterDialog outer;
    InnerDialog inner(IDD_TEST_EXTENDED);
    inner.m_endAtInit = true;
    outer.m_inner = &inner;
    script.Do("open the inner dialog", [&] { PostCommand(outer, ID_TEST_OPEN_INNER); });
    script.Then("wait for the run to end", [&] { return outer.m_innerDone; });
    script.Do("", [&] {
        EXPECT_EQ(outer.m_innerResult, IDRETRY);
        ASSERT_NE(inner.m_hWndAtInit, nullptr);
        EXPECT_EQ(g_firstShown.count(inner.m_hWndAtInit), 0u);
        EXPECT_FALSE(::IsWindow(inner.m_hWndAtInit));
        EXPECT_TRUE(outer.m_enabledAfter);
    });
    RunMain(outer);
}

TEST_F(WindowLayer, AMissingTemplateEndsTheRunAtOnceLeavingTheOwnerAlone) {
    OuterDialog outer;
    script.Do("run a dialog with no template", [&] {
        CDialog missing(IDD_TEST_MISSING);
        EXPECT_EQ(missing.DoModal(), -1);
        EXPECT_EQ(missing.m_hWnd, nullptr);
        EXPECT_TRUE(::IsWindowEnabled(outer.m_hWnd));
    });
    RunMain(outer);
}

/* ---- Placement -------------------------------------------------------- */

// Where the owner sits decides where the dialog opens: over it, but inside
// the work area, or in the middle of the work area when the owner is
// minimised.
struct Placement {
    const char* name;
    void (*place)(HWND owner, const RECT& area);
    bool centredOnArea;
};

class DialogPlacement : public WindowLayer, public ::testing::WithParamInterface<Placement> {};

TEST_P(DialogPlacement, StaysInsideTheWorkArea) {
    RECT area{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    OuterDialog outer;
    InnerDialog inner(IDD_TEST_PLAIN);
    outer.m_inner = &inner;
    HWND box = nullptr;
    script.Do("place the owner and open the inner dialog", [&] {
        GetParam().place(outer.m_hWnd, area);
        PostCommand(outer, ID_TEST_OPEN_INNER);
    });
    script.Then("wait for it", [&] { return (box = FindOwnedBox(outer.m_hWnd)) != nullptr; });
    script.Do("look where it is", [&] {
        RECT r{};
        ::GetWindowRect(box, &r);
        EXPECT_GE(r.left, area.left);
        EXPECT_GE(r.top, area.top);
        EXPECT_LE(r.right, area.right);
        EXPECT_LE(r.bottom, area.bottom);
        if (GetParam().centredOnArea) {
            EXPECT_NEAR((r.left + r.right) / 2.0, (area.left + area.right) / 2.0, 1);
            EXPECT_NEAR((r.top + r.bottom) / 2.0, (area.top + area.bottom) / 2.0, 1);
        }
        ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    });
    script.Then("wait for the run to end", [&] { return outer.m_innerDone; });
    RunMain(outer);
}

INSTANTIATE_TEST_SUITE_P(
    Places, DialogPlacement,
    ::testing::Values(Placement{"PastTheRightEdge",
                                [](HWND c, const RECT& area) {
                                    ::SetWindowPos(c, nullptr, area.right - 60, area.top + 100, 0,
                                                   0, SWP_NOSIZE | SWP_NOZORDER);
                                },
                                false},
                      Placement{"AboveTheTopLeftCorner",
                                [](HWND c, const RECT& area) {
                                    ::SetWindowPos(c, nullptr, area.left - 150, area.top - 100, 0,
                                                   0, SWP_NOSIZE | SWP_NOZORDER);
                                },
                                false},
                      Placement{"Minimised",
                                [](HWND c, const RECT&) { ::ShowWindow(c, SW_MINIMIZE); }, true}),
    [](const ::testing::TestParamInfo<Placement>& param) { return std::string(param.param.name); });

/* ---- The F1 key -------------------------------------------------------- */

void PressF1(HWND target, BYTE modifier = 0) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) keys[vk] = 0;
    if (modifier != 0) keys[modifier] = 0x80;
    ::SetKeyboardState(keys);
    ::PostMessageW(target, WM_KEYDOWN, VK_F1, 1);
}

void ReleaseModifiers() {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) keys[vk] = 0;
    ::SetKeyboardState(keys);
}

TEST_F(WindowLayer, F1WithShiftCtrlOrAltAsksForNothing) {
    MapDialog dialog;
    script.Do("F1 with each modifier, then a plain one to flush",
              [&] { PressF1(::GetFocus(), VK_SHIFT); });
    script.Do("", [&] { PressF1(::GetFocus(), VK_CONTROL); });
    script.Do("", [&] { PressF1(::GetFocus(), VK_MENU); });
    script.Do("", [&] { PressF1(::GetFocus()); });
    script.Then("the plain one arrives", [&] { return !g_helpCalls.empty(); });
    script.Do("", [&] {
        ReleaseModifiers();
        ASSERT_EQ(g_helpCalls.size(), 1u);
        EXPECT_EQ(g_helpCalls[0].data, HID_BASE_RESOURCE + IDD_TEST_PLAIN);
        EXPECT_EQ(g_helpCalls[0].hWnd, dialog.m_hWnd);
    });
    RunMain(dialog);
    ReleaseModifiers();
}

TEST_F(WindowLayer, HelpEngineFailureShowsTheLayersMessage) {
    g_helpResult = FALSE;
    MapDialog dialog;
    HWND box = nullptr;
    script.Do("F1", [&] { PressF1(::GetFocus()); });
    script.Then("the message box", [&] { return (box = FindOwnedBox(dialog.m_hWnd)) != nullptr; });
    script.Do("read and dismiss it", [&] {
        EXPECT_EQ(Text(::GetDlgItem(box, 0xFFFF)), "ﾍﾙﾌﾟの起動に失敗しました。");
        EXPECT_EQ(Text(box), theTestApp.m_pszAppName);
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    script.Then("gone", [&] { return FindOwnedBox(dialog.m_hWnd) == nullptr; });
    RunMain(dialog);
}

}  // namespace
