/*
 * The window layer's machinery: the handle maps that tie windows to their
 * objects, message dispatch through the message maps, the modal dialog run,
 * the application object with its start-up, message box and help command,
 * and the small GDI wrappers.
 *
 * A dialog is created by the platform's dialog manager from the template;
 * at WM_INITDIALOG its procedure is replaced by ours, so that every later
 * message meets the message map first and "default processing" means the
 * dialog manager's own handling.
 */
#include "winframe/winframe.h"

#include <map>
#include <memory>
#include <vector>

namespace winframe {

// Runs a program built around modal dialogs. AfxWinMain fills in the one registered application
// object and calls its InitInstance, then Run's message loop unless InitInstance returned FALSE. A
// dialog's DoModal makes the window and pumps messages itself; each message reaches WndProc, which
// finds the object by handle, tries its message map and falls back to the replaced procedure.
// Commands that a dialog does not handle move on to the application. Shared state is the
// application pointer, the message being handled and the handle maps, so a window must be attached
// before its messages can reach an object.
WinHelpFunction g_pfnWinHelp = &::WinHelpA;

UINT AddDefaultIcon(UINT nType) {
    // An icon the caller chose is kept. Otherwise only the low type bits decide: plain MB_YESNO
    // becomes MB_YESNO | MB_ICONWARNING, while a type outside the four cases, such as
    // MB_RETRYCANCEL, stays without an icon.
    if ((nType & MB_ICONMASK) != 0) return nType;
    switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return nType | MB_ICONWARNING;
        default:
            return nType;
    }
}

namespace {

/* Positions of the last period and of the last path separator, read as
 * text of the ANSI code page: in code page 932 the second byte of a
 * double-byte character may be 0x5C, which is no backslash there. */
struct PathMarks {
    // npos means "none found", which suits the callers: substr(0, npos) keeps the whole text, so a
    // path without a period is not cut.
    std::string::size_type lastPeriod = std::string::npos;
    std::string::size_type lastSeparator = std::string::npos;
};

PathMarks ScanPath(const std::string& path) {
    PathMarks marks;
    for (std::string::size_type i = 0; i < path.size(); ++i) {
        const char c = path[i];
        // A lead byte takes its trail byte with it, so the trail is never compared with a
        // separator. With code page 932 active, the bytes 83 5C 2E give a period at index 2 and no
        // backslash. A lead byte at the very end has no partner and is examined as a single byte.
        if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (c == '.') marks.lastPeriod = i;
        if (c == '\\' || c == '/' || c == ':') marks.lastSeparator = i;
    }
    return marks;
}

}  // namespace

std::string AppNameFromPath(const std::string& path) {
    const PathMarks marks = ScanPath(path);
    // The extension goes first, then the folders: "C:\Tools\Counter.exe" becomes
    // "C:\Tools\Counter", and the second scan finds the separator at index 8, leaving "Counter".
    std::string title = path.substr(0, marks.lastPeriod);
    const PathMarks cut = ScanPath(title);
    if (cut.lastSeparator != std::string::npos) title.erase(0, cut.lastSeparator + 1);
    return title;
}

std::string HelpPathFromPath(const std::string& path) {
    return path.substr(0, ScanPath(path).lastPeriod) + ".HLP";
}

// The separator stays on the result so that a file name can be appended directly:
// "C:\Tools\Counter.exe" gives "C:\Tools\". A path with no separator gives the empty string, not
// ".".
std::string FolderFromPath(const std::string& path) {
    const std::string::size_type separator = ScanPath(path).lastSeparator;
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

POINT IconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight) {
    POINT origin;
    // The added 1 rounds an odd positive margin up: a client width of 37 with an icon of 32 gives
    // 6 / 2 = 3. An icon larger than the area gives a zero or negative origin: width 29 gives -2 /
    // 2 = -1.
    origin.x = (clientWidth - iconWidth + 1) / 2;
    origin.y = (clientHeight - iconHeight + 1) / 2;
    return origin;
}

LONG PointHeightToLogical(int pixelsPerInch, LONG tenthsOfPoint) {
    // A negative lfHeight asks GDI for a character height, a positive one for a cell height. At 96
    // pixels per inch, 90 tenths give 96 * 90 / 720 = 12, so -12; 95 tenths give 12.67, cut to
    // -12. The product is formed before the division to keep the fraction until the end.
    return -(static_cast<LONG>(pixelsPerInch) * tenthsOfPoint / 720);
}

namespace {

// Set by the CWinApp constructor and cleared by its destructor; null outside that span, which the
// Afx functions check for.
CWinApp* g_app = nullptr;

/* The message being handled, for Default(); saved and restored around
 * every dispatch, since handlers nest (a modal loop inside a handler). */
MSG g_currentMessage{};

/* Never destroyed: objects of static storage may still look windows up
 * while the run-time ends. */
std::map<HWND, CWnd*>& PermanentMap() {
    static auto& map = *new std::map<HWND, CWnd*>;
    return map;
}
// Wrappers for windows that no object is attached to. The map owns them and nothing here removes
// an entry, so a pointer handed out by FromHandle stays valid.
std::map<HWND, std::unique_ptr<CWnd>>& TemporaryWindows() {
    static auto& map = *new std::map<HWND, std::unique_ptr<CWnd>>;
    return map;
}
std::map<HMENU, std::unique_ptr<CMenu>>& TemporaryMenus() {
    static auto& map = *new std::map<HMENU, std::unique_ptr<CMenu>>;
    return map;
}
std::map<HFONT, std::unique_ptr<CFont>>& TemporaryFonts() {
    static auto& map = *new std::map<HFONT, std::unique_ptr<CFont>>;
    return map;
}

}  // namespace
}  // namespace winframe

/* ---- Strings ------------------------------------------------------------ */

BOOL CString::LoadString(UINT nID) {
    // Holds 1023 bytes and the terminator; LoadStringA cuts a longer string to fit. A length of 0
    // leaves m_text empty, replacing whatever it held before.
    char buffer[1024];
    const int length = ::LoadStringA(AfxGetResourceHandle(), nID, buffer, sizeof buffer);
    m_text.assign(buffer, static_cast<std::string::size_type>(length > 0 ? length : 0));
    return length > 0 ? TRUE : FALSE;
}

/* ---- Command targets ------------------------------------------------------ */

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // The root table holds just its terminator, and the map has no base function. That null is
    // what stops FindEntry once the whole chain has been walked.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT nMessage, UINT nCode, UINT nID) const {
    // GetMessageMap is virtual, so the walk starts at the object's most derived class and moves
    // towards the root. The first match wins, which lets a derived class replace a base class's
    // handler by listing the same message, code and id.
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfnDispatch != nullptr;
             ++entry) {
            if (entry->nMessage == nMessage && entry->nCode == nCode && entry->nID == nID) {
                return entry;
            }
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, UINT nCode) {
    const AFX_MSGMAP_ENTRY* entry = FindEntry(WM_COMMAND, nCode, nID);
    if (entry == nullptr) return FALSE;
    // Both parameters are passed as zero, so a command handler cannot learn from them which
    // control sent it. The entry's id has already selected the handler.
    entry->pfnDispatch(this, 0, 0);
    return TRUE;
}

/* ---- The application ---------------------------------------------------- */

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR lpszAppName) {
    if (lpszAppName != nullptr) {
        // The name is copied, and m_pszAppName points into that copy. Changing m_appName later
        // means refreshing the pointer as well.
        m_appName = lpszAppName;
        m_pszAppName = m_appName.c_str();
    }
    winframe::g_app = this;
}

CWinApp::~CWinApp() {
    // Clears the pointer only if it is still this object's, so destroying an older application
    // object does not unregister a newer one.
    if (winframe::g_app == this) winframe::g_app = nullptr;
}

void CWinApp::InitFromModule(HINSTANCE hInstance) {
    m_hInstance = hInstance;
    // One byte longer than the size given to the call, and zeroed, so the path ends in a null even
    // when the name fills all MAX_PATH bytes.
    char path[MAX_PATH + 1] = {};
    ::GetModuleFileNameA(hInstance, path, MAX_PATH);
    // A name given to the constructor takes precedence over the one from the executable. The help
    // path comes from the executable in either case.
    if (m_pszAppName == nullptr) {
        m_appName = winframe::AppNameFromPath(path);
        m_pszAppName = m_appName.c_str();
    }
    m_helpPath = winframe::HelpPathFromPath(path);
    m_pszHelpFilePath = m_helpPath.c_str();
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

int CWinApp::Run() {
    MSG msg;
    // GetMessage returns 0 for WM_QUIT and -1 on an error; testing for more than zero ends the
    // loop on both.
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    // Called for its effect here: the exit code comes from WM_QUIT. When InitInstance returns
    // FALSE, AfxWinMain returns ExitInstance's value instead.
    ExitInstance();
    return static_cast<int>(msg.wParam);
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    HWND hWnd = m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : nullptr;
    if (!winframe::g_pfnWinHelp(hWnd, m_pszHelpFilePath, nCmd, dwData)) {
        AfxMessageBox("ﾍﾙﾌﾟの起動に失敗しました。");
    }
}

void CWinApp::OnHelp() {
    CDialog* dialog = nullptr;
    // Climbs from the focused control to the nearest window attached to a CDialog. An edit control
    // or an unattached window makes the cast null and the climb continues. The active window and
    // then the main window are tried after it; if none is a dialog, no help opens.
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

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT /*nIDPrompt*/) {
    HWND owner = m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : nullptr;
    // Over a modal box of its own the message belongs to that box; owning
    // it by the disabled main window would enable that window on closing.
    if (owner != nullptr) owner = ::GetLastActivePopup(owner);
    return ::MessageBoxA(owner, lpszPrompt, m_pszAppName, winframe::AddDefaultIcon(nType));
}

CWinApp* AfxGetApp() { return winframe::g_app; }

CWnd* AfxGetMainWnd() { return winframe::g_app != nullptr ? winframe::g_app->m_pMainWnd : nullptr; }

HINSTANCE AfxGetResourceHandle() {
    // Before InitFromModule has stored an instance, or with no application object, the module of
    // the running executable serves as the resource source.
    if (winframe::g_app != nullptr && winframe::g_app->m_hInstance != nullptr) {
        return winframe::g_app->m_hInstance;
    }
    return ::GetModuleHandleA(nullptr);
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        // Works even with no application object: the box then has no owner, and the null caption
        // gives the platform's default title.
        return ::MessageBoxA(nullptr, lpszText, nullptr, winframe::AddDefaultIcon(nType));
    }
    return app->DoMessageBox(lpszText, nType, nIDHelp);
}

int AfxWinMain(HINSTANCE hInstance) {
    CWinApp* app = AfxGetApp();
    // The application object must already exist here, as a static object does. InitFromModule
    // comes before InitInstance so that names, help path and resource instance are ready for it.
    if (app == nullptr) return -1;
    app->InitFromModule(hInstance);
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
}

void AfxEnableControlContainer() {
    // Our dialogs are made by the platform's dialog manager from templates
    // that hold standard controls only; there is no control site to set up.
}

/* ---- Menus and GDI wrappers ---------------------------------------------- */

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
    return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

CFont::~CFont() {
    // Wrappers made by FromHandle have m_owned false, so their destruction leaves a font that
    // belongs to someone else alone.
    if (m_owned) DeleteObject();
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* lpLogFont) {
    // Works on a copy, because lfHeight changes from tenths of a point to device units and the
    // caller's structure is const.
    LOGFONTA logFont = *lpLogFont;
    HDC hDC = ::GetDC(nullptr);
    logFont.lfHeight =
        winframe::PointHeightToLogical(::GetDeviceCaps(hDC, LOGPIXELSY), lpLogFont->lfHeight);
    ::ReleaseDC(nullptr, hDC);
    // Overwrites the stored handle without deleting it, so an object that already holds a font
    // needs DeleteObject first.
    m_hObject = ::CreateFontIndirectA(&logFont);
    return m_hObject != nullptr ? TRUE : FALSE;
}

int CFont::GetLogFont(LOGFONTA* pLogFont) const {
    return ::GetObjectA(m_hObject, sizeof(LOGFONTA), pLogFont);
}

BOOL CFont::DeleteObject() {
    if (m_hObject == nullptr) return FALSE;
    const BOOL deleted = ::DeleteObject(m_hObject);
    // Cleared whether or not the deletion succeeded, so the destructor does not try again.
    // Ownership is not consulted here: an explicit call on a non-owning wrapper deletes the font
    // itself.
    m_hObject = nullptr;
    return deleted;
}

CFont* CFont::FromHandle(HFONT hFont) {
    if (hFont == nullptr) return nullptr;
    auto& fonts = winframe::TemporaryFonts();
    // Indexing creates an empty slot the first time a handle is seen; later calls return the same
    // wrapper. It is marked non-owning before anyone can receive it.
    auto& slot = fonts[hFont];
    if (!slot) {
        slot = std::make_unique<CFont>();
        slot->m_hObject = hFont;
        slot->m_owned = false;
    }
    return slot.get();
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

// BeginPaint also clears the update region, which stops WM_PAINT from coming again. The window
// handle is kept so that the destructor can pair it with EndPaint; create the object only while
// handling WM_PAINT.
CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) { m_hDC = ::BeginPaint(m_hWnd, &m_ps); }

CPaintDC::~CPaintDC() { ::EndPaint(m_hWnd, &m_ps); }

/* ---- Windows ------------------------------------------------------------ */

CWnd::~CWnd() { Detach(); }

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    auto& map = winframe::PermanentMap();
    const auto found = map.find(hWnd);
    return found != map.end() ? found->second : nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (hWnd == nullptr) return nullptr;
    // An attached object takes precedence, so callers get the real derived object if there is one.
    // The temporary wrapper has its handle set directly, without Attach, and therefore never
    // receives messages through WndProc.
    if (CWnd* permanent = FromHandlePermanent(hWnd)) return permanent;
    auto& slot = winframe::TemporaryWindows()[hWnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = hWnd;
    }
    return slot.get();
}

BOOL CWnd::Attach(HWND hWnd) {
    // One object holds one window at a time: a second Attach fails until Detach has run. A null
    // handle is refused too, so a failed lookup can be passed straight in.
    if (hWnd == nullptr || m_hWnd != nullptr) return FALSE;
    m_hWnd = hWnd;
    winframe::PermanentMap()[hWnd] = this;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (hWnd != nullptr) {
        auto& map = winframe::PermanentMap();
        const auto found = map.find(hWnd);
        // The entry is erased only if it names this object. A temporary wrapper, or an object
        // whose entry another has replaced, must not unregister the window's current owner.
        if (found != map.end() && found->second == this) map.erase(found);
    }
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // Attach comes before the procedure is replaced: WndProc finds the object through the map, and
    // a message arriving before the entry exists would miss it.
    if (!Attach(hWnd)) return FALSE;
    // The previous procedure is kept as the default handler. It may be a special handle and not a
    // real address, so it must be called through CallWindowProc.
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::WndProc)));
    return TRUE;
}

LRESULT CALLBACK CWnd::WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = FromHandlePermanent(hWnd);
    // Covers a window whose object has been detached while WndProc is still its procedure.
    if (wnd == nullptr) return ::DefWindowProcA(hWnd, message, wParam, lParam);
    // A handler that sends a message or runs a modal dialog re-enters this function. Without the
    // saved copy, a later Default() in the outer handler would repeat the inner message.
    const MSG saved = winframe::g_currentMessage;
    winframe::g_currentMessage.hwnd = hWnd;
    winframe::g_currentMessage.message = message;
    winframe::g_currentMessage.wParam = wParam;
    winframe::g_currentMessage.lParam = lParam;
    const LRESULT result = wnd->WindowProc(message, wParam, lParam);
    winframe::g_currentMessage = saved;
    // WM_NCDESTROY is the last message a window gets. Detaching waits until it has been processed,
    // since Detach clears the procedure that default handling needs. The object is still used
    // here, so a handler must not delete it; afterwards it can be attached to a new window.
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
        // An unhandled command returns FALSE, so WindowProc still gives it to default processing.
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
    // OnCmdMsg is virtual, so a dialog's version adds the application as a second target. A button
    // click has code BN_CLICKED, which is 0, and so matches ON_COMMAND entries as well as
    // ON_BN_CLICKED ones.
    return OnCmdMsg(nID, nCode);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper != nullptr)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    const MSG& msg = winframe::g_currentMessage;
    // Repeats the message with its original parameters, whatever the handler did with its own.
    // Meaningful only during a dispatch by WndProc, which fills in the record.
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

void CWnd::OnDestroy() { Default(); }

void CWnd::SetWindowText(LPCSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
    HMENU hMenu = ::GetSystemMenu(m_hWnd, bRevert);
    // The platform returns null when bRevert is TRUE, as the menu is then reset, so callers must
    // expect a null pointer.
    if (hMenu == nullptr) return nullptr;
    auto& slot = winframe::TemporaryMenus()[hMenu];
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
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    // The window uses the font without owning it: pFont must not be null, and its font must live
    // as long as the window uses it.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont->m_hObject), MAKELPARAM(bRedraw, 0));
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    // With a null callback the timer arrives as WM_TIMER and goes through the message map; with
    // one, DispatchMessage calls the function instead.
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
        // GetMonitorInfo requires the size to be filled in before the call.
        info.cbSize = sizeof info;
        ::GetMonitorInfoA(::MonitorFromWindow(hWndAlternateOwner, MONITOR_DEFAULTTONEAREST), &info);
        area = info.rcWork;
    } else {
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        centre = area;
    }
    const LONG width = dialog.right - dialog.left;
    const LONG height = dialog.bottom - dialog.top;
    // The centre of the target less half the window: an owner spanning 100 to 500 and a window 200
    // wide give 300 - 100 = 200.
    LONG x = (centre.left + centre.right) / 2 - width / 2;
    LONG y = (centre.top + centre.bottom) / 2 - height / 2;
    // The right and bottom edges are corrected before the left and top, so a window too big for
    // the area keeps its top-left corner visible. In an area of 0 to 1024, a width of 1200 gives
    // -88, then -176, and finally 0.
    if (x + width > area.right) x = area.right - width;
    if (x < area.left) x = area.left;
    if (y + height > area.bottom) y = area.bottom - height;
    if (y < area.top) y = area.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // DoDataExchange runs on each UpdateData, so a control that is already bound is left alone.
    // Attach does not subclass: the control keeps its own procedure, and its messages do not pass
    // through the wrapper.
    if (rControl.m_hWnd != nullptr) return;
    rControl.Attach(::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC));
}

/* ---- Dialogs ------------------------------------------------------------ */

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate),
      m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)),
      m_pParentWnd(pParentWnd) {}

BOOL CDialog::OnInitDialog() {
    // Lets DoDataExchange bind the controls. A derived class that overrides this must call it
    // before using its bound controls.
    UpdateData(FALSE);
    // TRUE tells the dialog manager to set the focus to the default control; an override that sets
    // the focus itself returns FALSE.
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::OnOK() {
    // Data is read before the end is flagged, while the controls still exist. The result of
    // UpdateData is not tested, as it returns TRUE in all cases.
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int nResult) {
    // Only records the result and the flag; DoModal destroys the window after its loop stops. This
    // also allows a call from OnInitDialog, before the loop has started.
    m_nModalResult = nResult;
    m_bEnded = true;
    // Wakes the modal loop, which may be waiting for a message.
    if (m_hWnd != nullptr) ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
}

BOOL CDialog::OnCmdMsg(UINT nID, UINT nCode) {
    if (CWnd::OnCmdMsg(nID, nCode)) return TRUE;
    // Commands no window handles go to the application (the help command).
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->OnCmdMsg(nID, nCode) : FALSE;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM /*wParam*/, LPARAM lParam) {
    // After subclassing, the dialog manager's procedure still calls this one during default
    // processing. FALSE tells it to carry on with its own handling.
    if (message != WM_INITDIALOG) return FALSE;
    // The pointer that DoModal passed as the creation parameter. WM_INITDIALOG itself does not go
    // through WndProc, so Default() does not refer to it during OnInitDialog.
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    if (!dialog->SubclassWindow(hWnd)) return TRUE;
    return dialog->OnInitDialog();
}

INT_PTR CDialog::DoModal() {
    HINSTANCE hInstance = AfxGetResourceHandle();
    HRSRC hResource = ::FindResourceA(hInstance, m_lpszTemplateName, MAKEINTRESOURCEA(5));
    HGLOBAL hTemplate = hResource != nullptr ? ::LoadResource(hInstance, hResource) : nullptr;
    const void* source = hTemplate != nullptr ? ::LockResource(hTemplate) : nullptr;
    const DWORD size = hResource != nullptr ? ::SizeofResource(hInstance, hResource) : 0;
    // The size check also guarantees the style accesses below: an 18-byte template rounds up to
    // five DWORDs, so index 3 exists.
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
    // Without a parent the main window becomes the owner, unless this dialog is itself the main
    // window.
    if (owner == nullptr && AfxGetMainWnd() != this && AfxGetMainWnd() != nullptr) {
        owner = AfxGetMainWnd()->m_hWnd;
    }
    // Remembers whether this call disabled the owner. An owner already disabled, for instance by
    // an outer modal dialog, must stay so when this one closes.
    const bool enableOwner = owner != nullptr && ::IsWindowEnabled(owner);
    if (enableOwner) ::EnableWindow(owner, FALSE);

    // Reset before creation, because OnInitDialog runs inside the create call and may already end
    // the dialog. The result stays -1 if creation fails or the loop stops without EndDialog.
    m_bEnded = false;
    m_nModalResult = -1;
    HWND hWnd =
        ::CreateDialogIndirectParamA(hInstance, reinterpret_cast<LPCDLGTEMPLATEA>(copy.data()),
                                     owner, &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    if (hWnd != nullptr) {
        // A dialog ended in OnInitDialog is never centred, shown or pumped.
        if (!m_bEnded) {
            CenterWindow(owner);
            ::ShowWindow(hWnd, SW_SHOWNORMAL);
            RunModalLoop();
        }
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    // The owner is enabled and activated before the dialog is destroyed. Destroying the active
    // window while its owner is disabled would let the platform activate another program's window.
    if (enableOwner) ::EnableWindow(owner, TRUE);
    if (owner != nullptr && hWnd != nullptr && ::GetActiveWindow() == hWnd) {
        ::SetActiveWindow(owner);
    }
    // Destruction sends WM_NCDESTROY, where WndProc detaches the object; with m_hWnd null again,
    // DoModal can be called anew.
    if (hWnd != nullptr) ::DestroyWindow(hWnd);
    return m_nModalResult;
}

BOOL CDialog::PreTranslateHelpKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_F1) return FALSE;
    // GetKeyState sets the high bit for a pressed key, making the value negative. F1 with Shift,
    // Ctrl or Alt is left to normal processing.
    if (::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0 ||
        ::GetKeyState(VK_MENU) < 0) {
        return FALSE;
    }
    ::SendMessageA(m_hWnd, WM_COMMAND, ID_HELP, 0);
    // TRUE makes the loop skip the key, so the focused control does not see it as well. The
    // command has lParam 0, so it is looked up with code 0, first in the dialog and then in the
    // application.
    return TRUE;
}

void CDialog::RunModalLoop() {
    MSG msg;
    while (!m_bEnded) {
        // No window filter: messages for the thread's other windows, timers included, are still
        // delivered while the dialog is open.
        const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            // Leave the quit request for the loop outside this one.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0) break;
        if (PreTranslateHelpKey(msg)) continue;
        // Handles Tab, Enter, Esc and the arrow keys, and dispatches what it accepts. Only
        // messages it declines are dispatched here; doing both would deliver them twice.
        if (!::IsDialogMessageA(m_hWnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}
