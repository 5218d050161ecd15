/*
 * The application object: its registration, its name and help file taken
 * from the executable's path at start-up, its message loop, its message
 * box and the F1 help command.
 *
 * The name and the help file are kept as the platform gives them, in
 * UTF-16, and go to the platform so: a folder in any script and a path of
 * any length reach the caption and the help engine whole. The narrow
 * members are the program's Shift-JIS view of them.
 */
#include "winframe/application.h"

#include "platform/win32.h"
#include "winframe/dialog.h"
#include "winframe/rules.h"
#include "winframe/text.h"

namespace winframe {

WinHelpFunction g_pfnWinHelp = &::WinHelpW;

namespace {

CWinApp* g_app = nullptr;

}  // namespace

}  // namespace winframe

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR lpszAppName) {
    if (lpszAppName != nullptr) {
        m_appName = lpszAppName;
        m_appNameW = winframe::ToUtf16(m_appName);
        m_pszAppName = m_appName.c_str();
    }
    winframe::g_app = this;
}

CWinApp::~CWinApp() {
    if (winframe::g_app == this) winframe::g_app = nullptr;
}

void CWinApp::InitFromModule(HINSTANCE hInstance) {
    m_hInstance = hInstance;
    const std::wstring path = platform::ModulePath(hInstance);
    if (m_pszAppName == nullptr) {
        m_appNameW = winframe::AppNameFromPath(path);
        m_appName = winframe::ToProgramText(m_appNameW);
        m_pszAppName = m_appName.c_str();
    }
    m_helpPathW = winframe::HelpPathFromPath(path);
    m_helpPath = winframe::ToProgramText(m_helpPathW);
    m_pszHelpFilePath = m_helpPath.c_str();
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

int CWinApp::Run() {
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    ExitInstance();
    return static_cast<int>(msg.wParam);
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    HWND hWnd = m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : nullptr;
    if (!winframe::g_pfnWinHelp(hWnd, m_helpPathW.c_str(), nCmd, dwData)) {
        AfxMessageBox("ﾍﾙﾌﾟの起動に失敗しました。");
    }
}

void CWinApp::OnHelp() {
    CDialog* dialog = nullptr;
    for (HWND hWnd = ::GetFocus(); hWnd != nullptr && dialog == nullptr; hWnd = ::GetParent(hWnd)) {
        dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    }
    if (dialog == nullptr) {
        dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
    }
    if (dialog == nullptr) dialog = dynamic_cast<CDialog*>(m_pMainWnd);
    if (dialog == nullptr) return;
    WinHelp(HID_BASE_RESOURCE + dialog->m_nIDHelp);
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
    return DoMessageBox(winframe::ToUtf16(lpszPrompt != nullptr ? lpszPrompt : "").c_str(), nType,
                        nIDPrompt);
}

int CWinApp::DoMessageBox(LPCWSTR lpszPrompt, UINT nType, UINT /*nIDPrompt*/) {
    HWND owner = m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : nullptr;
    // Over a modal box of its own the message belongs to that box; owning
    // it by the disabled main window would enable that window on closing.
    if (owner != nullptr) owner = ::GetLastActivePopup(owner);
    return ::MessageBoxW(owner, lpszPrompt != nullptr ? lpszPrompt : L"", m_appNameW.c_str(),
                         winframe::AddDefaultIcon(nType));
}

CWinApp* AfxGetApp() { return winframe::g_app; }

CWnd* AfxGetMainWnd() { return winframe::g_app != nullptr ? winframe::g_app->m_pMainWnd : nullptr; }

HINSTANCE AfxGetResourceHandle() {
    if (winframe::g_app != nullptr && winframe::g_app->m_hInstance != nullptr) {
        return winframe::g_app->m_hInstance;
    }
    return ::GetModuleHandleW(nullptr);
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp) {
    return AfxMessageBox(winframe::ToUtf16(lpszText != nullptr ? lpszText : "").c_str(), nType,
                         nIDHelp);
}

int AfxMessageBox(LPCWSTR lpszText, UINT nType, UINT nIDHelp) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        return ::MessageBoxW(nullptr, lpszText != nullptr ? lpszText : L"", nullptr,
                             winframe::AddDefaultIcon(nType));
    }
    return app->DoMessageBox(lpszText, nType, nIDHelp);
}

int AfxWinMain(HINSTANCE hInstance) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return -1;
    app->InitFromModule(hInstance);
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
}

void AfxEnableControlContainer() {
    // Our dialogs are made by the platform's dialog manager from templates
    // that hold standard controls only; there is no control site to set up.
}
