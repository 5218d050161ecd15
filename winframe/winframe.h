/*
 * A small dialog framework of our own over raw Win32, offering under the
 * familiar framework names exactly what the counter's windows use: the
 * application object and its start-up, windows and modal dialogs made from
 * resource templates, static message maps, dialog data exchange for control
 * wrappers, the readout font, painting, string loading, the application's
 * message box and the F1 help command. Nothing else.
 *
 * It is an ANSI layer: every call is an A function and every text a narrow
 * string in the program's code page (932 for the counter). One thread only;
 * the handle maps below are not locked.
 */
#ifndef OSTREVAN_WINFRAME_WINFRAME_H
#define OSTREVAN_WINFRAME_WINFRAME_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

class CCmdTarget;
class CWnd;
class CDialog;
class CWinApp;

/* The framework's help command, and the offset that turns a dialog's
 * template id into its help topic. */
constexpr UINT ID_HELP = 0xE146;
constexpr DWORD HID_BASE_RESOURCE = 0x20000;

/* ---- Message maps ------------------------------------------------------
 * A class's map is a static table of entries, each binding a message (or,
 * for WM_COMMAND, a notification code and a control id) to a handler. The
 * handler is reached through a small function made per entry by a template,
 * so that every handler keeps its own signature and no member pointer is
 * ever cast. A map names its base class's map; lookup walks the chain. */

using AFX_DISPATCH = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;             // WM_ message; WM_COMMAND for commands and notifications
    UINT nCode;                // notification code for WM_COMMAND, else 0
    UINT nID;                  // command or control id for WM_COMMAND, else 0
    AFX_DISPATCH pfnDispatch;  // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

namespace winframe {

template <class T, auto F>
LRESULT CallVoid(CCmdTarget* target, WPARAM, LPARAM) {
    (static_cast<T*>(target)->*F)();
    return 0;
}
template <class T, auto F>
LRESULT CallTimer(CCmdTarget* target, WPARAM wParam, LPARAM) {
    (static_cast<T*>(target)->*F)(static_cast<UINT>(wParam));
    return 0;
}
template <class T, auto F>
LRESULT CallSysCommand(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
    (static_cast<T*>(target)->*F)(static_cast<UINT>(wParam), lParam);
    return 0;
}
template <class T, auto F>
LRESULT CallQueryDragIcon(CCmdTarget* target, WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>((static_cast<T*>(target)->*F)());
}

/* The WinHelp entry the help command calls. Normally the platform's own;
 * a test may point it at a recorder. */
using WinHelpFunction = BOOL(WINAPI*)(HWND, LPCSTR, UINT, ULONG_PTR);
extern WinHelpFunction g_pfnWinHelp;

/* The icon a message box gets when it names none: the warning, for the
 * OK, OK-Cancel, Yes-No and Yes-No-Cancel buttons. */
UINT AddDefaultIcon(UINT nType);
/* The application's name from the executable's path: cut at the last
 * period, then what follows the last backslash, slash or colon. */
std::string AppNameFromPath(const std::string& path);
/* The help file: the path with the part from its last period replaced by
 * ".HLP" (or ".HLP" appended when there is no period). */
std::string HelpPathFromPath(const std::string& path);
/* The folder part of a path, with its trailing separator: everything up to
 * the last backslash, slash or colon, the same separators as the name's;
 * empty when the path names no folder. */
std::string FolderFromPath(const std::string& path);
/* Top-left corner that centres an icon in a client area, as painted in a
 * minimised window: signed arithmetic truncating toward zero. */
POINT IconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight);
/* Device height of a point size given in tenths of a point: the negative of
 * pixelsPerInch x tenths / 720, truncated. */
LONG PointHeightToLogical(int pixelsPerInch, LONG tenthsOfPoint);

}  // namespace winframe

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
        using ThisClass [[maybe_unused]] = theClass;                                  \
        using TheBaseClass = baseClass;                                               \
        static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                      \
    { 0, 0, 0, nullptr }                                                       \
    }                                                                          \
    ;                                                                          \
    static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
    return &map;                                                               \
    }

#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, 0, (id), &winframe::CallVoid<ThisClass, &ThisClass::memberFxn>},
#define ON_BN_CLICKED(id, memberFxn) \
    {WM_COMMAND, BN_CLICKED, (id), &winframe::CallVoid<ThisClass, &ThisClass::memberFxn>},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, &winframe::CallVoid<ThisClass, &ThisClass::OnPaint>},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, &winframe::CallVoid<ThisClass, &ThisClass::OnDestroy>},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, &winframe::CallTimer<ThisClass, &ThisClass::OnTimer>},
#define ON_WM_SYSCOMMAND() \
    {WM_SYSCOMMAND, 0, 0, &winframe::CallSysCommand<ThisClass, &ThisClass::OnSysCommand>},
#define ON_WM_QUERYDRAGICON() \
    {WM_QUERYDRAGICON, 0, 0, &winframe::CallQueryDragIcon<ThisClass, &ThisClass::OnQueryDragIcon>},

/* ---- Strings ------------------------------------------------------------ */

/* Converts to and from a plain narrow string implicitly, as the framework's
 * string does. */
class CString {
public:
    CString() = default;
    CString(LPCSTR text) : m_text(text != nullptr ? text : "") {}
    /* Loads a string of the program's resources; a missing one gives the
     * empty text and FALSE. */
    BOOL LoadString(UINT nID);
    BOOL IsEmpty() const { return m_text.empty() ? TRUE : FALSE; }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    operator LPCSTR() const { return m_text.c_str(); }

private:
    std::string m_text;
};

/* ---- Command targets and the application -------------------------------- */

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    /* Looks the command up in this object's message map chain and runs its
     * handler; TRUE when one was found. */
    virtual BOOL OnCmdMsg(UINT nID, UINT nCode);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

protected:
    /* Finds the entry for a message, or for WM_COMMAND a code and an id. */
    const AFX_MSGMAP_ENTRY* FindEntry(UINT nMessage, UINT nCode, UINT nID) const;
};

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();

    /* Asks the help engine for a topic of the help file; tells the user when
     * the engine cannot be started. */
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
    /* ID_HELP: the topic of the dialog holding the focus. */
    void OnHelp();

    /* The application's message box: captioned with its name, owned by the
     * main window (or the popup last active over it). */
    int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    HINSTANCE m_hInstance = nullptr;
    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszHelpFilePath = nullptr;
    CWnd* m_pMainWnd = nullptr;

    /* Names the application and its help file after the executable, unless
     * it was given a name; called by the entry code. */
    void InitFromModule(HINSTANCE hInstance);

    /* Three-dimensional control drawing: the platform draws dialog controls
     * that way itself since version 4.0, so there is nothing left to do. */
    BOOL Enable3dControlsStatic() { return TRUE; }

    DECLARE_MESSAGE_MAP()

private:
    std::string m_appName;
    std::string m_helpPath;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetResourceHandle();
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
/* The entry code: names the application, runs InitInstance, and either ends
 * (FALSE) or runs the application's message loop. Returns the exit code. */
int AfxWinMain(HINSTANCE hInstance);
/* Support for OLE controls in dialogs. No dialog here holds one, so there
 * is nothing to set up. */
void AfxEnableControlContainer();

/* ---- Windows ------------------------------------------------------------ */

class CMenu {
public:
    HMENU m_hMenu = nullptr;
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
};

class CGdiObject {
public:
    HGDIOBJ m_hObject = nullptr;
};

class CFont : public CGdiObject {
public:
    CFont() = default;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;
    ~CFont();
    /* Creates a font from a LOGFONTA whose height is in tenths of a point,
     * for the screen (no device context given). */
    BOOL CreatePointFontIndirect(const LOGFONTA* lpLogFont);
    int GetLogFont(LOGFONTA* pLogFont) const;
    BOOL DeleteObject();
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }

    /* A wrapper that does not own the handle; kept for the thread's life. */
    static CFont* FromHandle(HFONT hFont);

private:
    bool m_owned = true;
};

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    /* The object attached to a window, or a non-owning wrapper of it. */
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);
    BOOL Attach(HWND hWnd);
    HWND Detach();

    void SetWindowText(LPCSTR lpszString);
    CWnd* GetDlgItem(int nID) const;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL IsIconic() const;
    void GetClientRect(LPRECT lpRect) const;
    CMenu* GetSystemMenu(BOOL bRevert) const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    CFont* GetFont() const;
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);
    /* Centres the window over the given window, or in the primary monitor's
     * work area when there is none or it is hidden or minimised. */
    void CenterWindow(HWND hWndAlternateOwner = nullptr);

    /* The window procedure of every window of ours. */
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    /* Default processing of the message being handled. */
    LRESULT Default();

public:
    /* The framework's own WM_DESTROY handling: default processing. */
    void OnDestroy();

protected:
    /* Hands the window's messages to this object (replacing its procedure). */
    BOOL SubclassWindow(HWND hWnd);

    WNDPROC m_pfnSuper = nullptr;
};

class CEdit : public CWnd {};

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

/* Attaches a wrapper to the dialog's control with this id, once. */
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

class CDC {
public:
    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, HICON hIcon);
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;
    ~CPaintDC();
    PAINTSTRUCT m_ps{};

private:
    HWND m_hWnd;
};

/* ---- Dialogs ------------------------------------------------------------ */

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    /* Creates the dialog hidden from its template, initialises, centres and
     * shows it, runs its message loop until EndDialog, then hides and
     * destroys it. The owner is disabled meanwhile. Returns the end code, or
     * -1 when the window could not be made. */
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    void EndDialog(int nResult);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    BOOL OnCmdMsg(UINT nID, UINT nCode) override;

    UINT m_nIDHelp;

    void OnOK();
    void OnCancel();

protected:
    virtual void DoDataExchange(CDataExchange* pDX);

    LPCSTR m_lpszTemplateName;
    CWnd* m_pParentWnd;

    DECLARE_MESSAGE_MAP()

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void RunModalLoop();
    /* F1 with Shift, Ctrl and Alt released: the help command. */
    BOOL PreTranslateHelpKey(const MSG& msg);
    bool m_bEnded = false;
    int m_nModalResult = -1;
};

#endif
