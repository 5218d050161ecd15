/*
 * The dialog and its modal run.
 *
 * A dialog is created by the platform's dialog manager from the template;
 * at WM_INITDIALOG its procedure is replaced by ours, so that every later
 * message meets the message map first and "default processing" means the
 * dialog manager's own handling.
 *
 * The dialog is made as a Unicode window from the template as it stands:
 * the template's texts are UTF-16 already, and an ANSI dialog would have
 * them pass through the system's code page, losing every character that it
 * lacks. The message loops are Unicode ones to match.
 */
#include "winframe/dialog.h"

#include <vector>

#include "winframe/application.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate),
      m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)),
      m_pParentWnd(pParentWnd) {}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::OnOK() {
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    m_bEnded = true;
    // Wakes the modal loop, which may be waiting for a message.
    if (m_hWnd != nullptr) ::PostMessageW(m_hWnd, WM_NULL, 0, 0);
}

BOOL CDialog::OnCmdMsg(UINT nID, UINT nCode) {
    if (CWnd::OnCmdMsg(nID, nCode)) return TRUE;
    // Commands no window handles go to the application (the help command).
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->OnCmdMsg(nID, nCode) : FALSE;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM /*wParam*/, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    if (!dialog->SubclassWindow(hWnd)) return TRUE;
    return dialog->OnInitDialog();
}

INT_PTR CDialog::DoModal() {
    HINSTANCE hInstance = AfxGetResourceHandle();
    // A template named by number: no text, so the narrow look-up is the
    // same as the wide one.
    HRSRC hResource = ::FindResourceA(hInstance, m_lpszTemplateName, RT_DIALOG);
    HGLOBAL hTemplate = hResource != nullptr ? ::LoadResource(hInstance, hResource) : nullptr;
    const void* source = hTemplate != nullptr ? ::LockResource(hTemplate) : nullptr;
    const DWORD size = hResource != nullptr ? ::SizeofResource(hInstance, hResource) : 0;
    if (source == nullptr || size < sizeof(DLGTEMPLATE)) return -1;

    // A copy with WS_VISIBLE cleared, so the window is made hidden and shown
    // only once it is centred. The style is the first DWORD of a plain
    // template and sits after the help id and extended style of an
    // extended one (which starts with version 1 and the signature 0xFFFF).
    std::vector<DWORD> copy((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    ::CopyMemory(copy.data(), source, size);
    const auto* words = reinterpret_cast<const WORD*>(copy.data());
    const bool extended = words[0] == 1 && words[1] == 0xFFFF;
    copy[extended ? 3 : 0] &= ~static_cast<DWORD>(WS_VISIBLE);

    HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
    if (owner == nullptr && AfxGetMainWnd() != this && AfxGetMainWnd() != nullptr) {
        owner = AfxGetMainWnd()->m_hWnd;
    }
    const bool enableOwner = owner != nullptr && ::IsWindowEnabled(owner);
    if (enableOwner) ::EnableWindow(owner, FALSE);

    m_bEnded = false;
    m_nModalResult = -1;
    HWND hWnd =
        ::CreateDialogIndirectParamW(hInstance, reinterpret_cast<LPCDLGTEMPLATEW>(copy.data()),
                                     owner, &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    if (hWnd != nullptr) {
        if (!m_bEnded) {
            CenterWindow(owner);
            ::ShowWindow(hWnd, SW_SHOWNORMAL);
            RunModalLoop();
        }
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (enableOwner) ::EnableWindow(owner, TRUE);
    if (owner != nullptr && hWnd != nullptr && ::GetActiveWindow() == hWnd) {
        ::SetActiveWindow(owner);
    }
    if (hWnd != nullptr) ::DestroyWindow(hWnd);
    return m_nModalResult;
}

BOOL CDialog::PreTranslateHelpKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_F1) return FALSE;
    if (::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0 ||
        ::GetKeyState(VK_MENU) < 0) {
        return FALSE;
    }
    ::SendMessageW(m_hWnd, WM_COMMAND, ID_HELP, 0);
    return TRUE;
}

void CDialog::RunModalLoop() {
    MSG msg;
    while (!m_bEnded) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // Leave the quit request for the loop outside this one.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0) break;
        if (PreTranslateHelpKey(msg)) continue;
        if (!::IsDialogMessageW(m_hWnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}
