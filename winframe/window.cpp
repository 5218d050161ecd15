/*
 * The window wrappers: the handle maps that tie windows to their objects,
 * message dispatch through the message maps with default processing, the
 * window operations the counter uses, the system menu and control binding.
 *
 * Every window of ours is a Unicode window: it is subclassed, called and
 * defaulted through the W functions, and its texts cross to the platform
 * as UTF-16 converted from the program's Shift-JIS (see text.h).
 */
#include "winframe/window.h"

#include <cstring>
#include <map>
#include <memory>

#include "winframe/gdi.h"
#include "winframe/text.h"

namespace {

/* The message being handled, for Default(); saved and restored around
 * every dispatch, since handlers nest (a modal loop inside a handler). */
MSG g_currentMessage{};

/* Never destroyed: objects of static storage may still look windows up
 * while the run-time ends. */
std::map<HWND, CWnd*>& PermanentMap() {
    static auto& map = *new std::map<HWND, CWnd*>;
    return map;
}
std::map<HWND, std::unique_ptr<CWnd>>& TemporaryWindows() {
    static auto& map = *new std::map<HWND, std::unique_ptr<CWnd>>;
    return map;
}
std::map<HMENU, std::unique_ptr<CMenu>>& TemporaryMenus() {
    static auto& map = *new std::map<HMENU, std::unique_ptr<CMenu>>;
    return map;
}

}  // namespace

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
    // Only a string item's pointer is a text; a bitmap's or an owner-drawn
    // item's is a handle or the owner's data and goes as it came.
    if (lpszNewItem == nullptr || (nFlags & (MF_BITMAP | MF_OWNERDRAW)) != 0) {
        return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, reinterpret_cast<LPCWSTR>(lpszNewItem));
    }
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, winframe::ToUtf16(lpszNewItem).c_str());
}

CWnd::~CWnd() { Detach(); }

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    auto& map = PermanentMap();
    const auto found = map.find(hWnd);
    return found != map.end() ? found->second : nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (hWnd == nullptr) return nullptr;
    if (CWnd* permanent = FromHandlePermanent(hWnd)) return permanent;
    auto& slot = TemporaryWindows()[hWnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = hWnd;
    }
    return slot.get();
}

BOOL CWnd::Attach(HWND hWnd) {
    if (hWnd == nullptr || m_hWnd != nullptr) return FALSE;
    m_hWnd = hWnd;
    PermanentMap()[hWnd] = this;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (hWnd != nullptr) {
        auto& map = PermanentMap();
        const auto found = map.find(hWnd);
        if (found != map.end() && found->second == this) map.erase(found);
    }
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!Attach(hWnd)) return FALSE;
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::WndProc)));
    return TRUE;
}

LRESULT CALLBACK CWnd::WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = FromHandlePermanent(hWnd);
    if (wnd == nullptr) return ::DefWindowProcW(hWnd, message, wParam, lParam);
    const MSG saved = g_currentMessage;
    g_currentMessage.hwnd = hWnd;
    g_currentMessage.message = message;
    g_currentMessage.wParam = wParam;
    g_currentMessage.lParam = lParam;
    const LRESULT result = wnd->WindowProc(message, wParam, lParam);
    g_currentMessage = saved;
    if (message == WM_NCDESTROY) wnd->Detach();
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *pResult = 0;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* entry = FindEntry(message, 0, 0);
    if (entry == nullptr) return FALSE;
    *pResult = entry->pfnDispatch(this, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    // From a menu or an accelerator there is no control and no notification.
    const UINT nCode = lParam == 0 ? 0u : HIWORD(wParam);
    return OnCmdMsg(nID, nCode);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper != nullptr)
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    const MSG& msg = g_currentMessage;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

void CWnd::OnDestroy() { Default(); }

void CWnd::SetWindowText(LPCSTR lpszString) {
    ::SetWindowTextW(m_hWnd, winframe::ToUtf16(lpszString != nullptr ? lpszString : "").c_str());
}

void CWnd::GetWindowText(CString& rString) const {
    const int length = ::GetWindowTextLengthW(m_hWnd);
    std::wstring text(static_cast<std::wstring::size_type>(length > 0 ? length : 0) + 1, L'\0');
    const int got = ::GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::wstring::size_type>(got > 0 ? got : 0));
    rString = CString(winframe::ToProgramText(text).c_str());
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
    HMENU hMenu = ::GetSystemMenu(m_hWnd, bRevert);
    if (hMenu == nullptr) return nullptr;
    auto& slot = TemporaryMenus()[hMenu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = hMenu;
    }
    return slot.get();
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

CFont* CWnd::GetFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont->m_hObject), MAKELPARAM(bRedraw, 0));
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

void CWnd::CenterWindow(HWND hWndAlternateOwner) {
    RECT dialog;
    ::GetWindowRect(m_hWnd, &dialog);
    RECT area;
    RECT centre;
    if (hWndAlternateOwner != nullptr && ::IsWindowVisible(hWndAlternateOwner) &&
        !::IsIconic(hWndAlternateOwner)) {
        ::GetWindowRect(hWndAlternateOwner, &centre);
        MONITORINFO info{};
        info.cbSize = sizeof info;
        ::GetMonitorInfoW(::MonitorFromWindow(hWndAlternateOwner, MONITOR_DEFAULTTONEAREST), &info);
        area = info.rcWork;
    } else {
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        centre = area;
    }
    const LONG width = dialog.right - dialog.left;
    const LONG height = dialog.bottom - dialog.top;
    LONG x = (centre.left + centre.right) / 2 - width / 2;
    LONG y = (centre.top + centre.bottom) / 2 - height / 2;
    if (x + width > area.right) x = area.right - width;
    if (x < area.left) x = area.left;
    if (y + height > area.bottom) y = area.bottom - height;
    if (y < area.top) y = area.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    return ::SetWindowPos(m_hWnd, pWndInsertAfter != nullptr ? pWndInsertAfter->m_hWnd : nullptr, x,
                          y, cx, cy, nFlags);
}

UINT CWnd::GetDpi() const {
    // GetDpiForWindow came with Windows 10 1607 ("GetDpiForWindow
    // function", https://learn.microsoft.com/windows/win32/api/winuser/nf-winuser-getdpiforwindow);
    // before it a window is drawn at the system's DPI, the screen's.
    using ForWindow = UINT(WINAPI*)(HWND);
    static const ForWindow forWindow = [] {
        ForWindow found = nullptr;
        if (const HMODULE user = ::GetModuleHandleW(L"user32.dll")) {
            const FARPROC address = ::GetProcAddress(user, "GetDpiForWindow");
            static_assert(sizeof found == sizeof address);
            if (address != nullptr) std::memcpy(&found, &address, sizeof found);
        }
        return found;
    }();
    if (forWindow != nullptr) {
        if (const UINT dpi = forWindow(m_hWnd)) return dpi;
    }
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    constexpr UINT kUsualDpi = 96;
    return dpi > 0 ? static_cast<UINT>(dpi) : kUsualDpi;
}

void CEdit::GetRect(LPRECT lpRect) const {
    ::SendMessageW(m_hWnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect));
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (rControl.m_hWnd != nullptr) return;
    rControl.Attach(::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC));
}
