/*
 * The application object and the framework's global entry points: the one
 * CWinApp of the program, its start-up from the entry code, its message
 * box and its help command.
 */
#ifndef OSTREVAN_WINFRAME_APPLICATION_H
#define OSTREVAN_WINFRAME_APPLICATION_H

#include <windows.h>

#include <string>

#include "winframe/message_map.h"

class CWnd;

/* The framework's help command, and the offset that turns a dialog's
 * template id into its help topic. */
constexpr UINT ID_HELP = 0xE146;
constexpr DWORD HID_BASE_RESOURCE = 0x20000;

namespace winframe {

/* The WinHelp entry the help command calls, with the help file's path in
 * UTF-16. Normally the platform's own; a test may point it at a recorder. */
using WinHelpFunction = BOOL(WINAPI*)(HWND, LPCWSTR, UINT, ULONG_PTR);
extern WinHelpFunction g_pfnWinHelp;

}  // namespace winframe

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
    /* The same for a text already in UTF-16, such as one naming a path,
     * which Shift-JIS may not hold. */
    int DoMessageBox(LPCWSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    HINSTANCE m_hInstance = nullptr;
    /* The name and the help file as texts of the program: Shift-JIS, with
     * '?' for what it cannot hold. The caption and the help engine get
     * them in UTF-16, whole. */
    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszHelpFilePath = nullptr;
    CWnd* m_pMainWnd = nullptr;

    /* Names the application and its help file after the executable, unless
     * it was given a name; called by the entry code. */
    void InitFromModule(HINSTANCE hInstance);

    /* An icon of the program's resources at the platform's standard icon
     * size: a shared icon, never destroyed. */
    HICON LoadIcon(UINT nIDResource) const;

    /* Three-dimensional control drawing: the platform draws dialog controls
     * that way itself since version 4.0, so there is nothing left to do. */
    BOOL Enable3dControlsStatic() { return TRUE; }

    DECLARE_MESSAGE_MAP()

private:
    /* The name and the help file as the platform gives them, and as texts
     * of the program for the framework's narrow members above. */
    std::wstring m_appNameW;
    std::wstring m_helpPathW;
    std::string m_appName;
    std::string m_helpPath;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetResourceHandle();
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(LPCWSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
/* The entry code: names the application, runs InitInstance, and either ends
 * (FALSE) or runs the application's message loop. Returns the exit code. */
int AfxWinMain(HINSTANCE hInstance);
/* Support for OLE controls in dialogs. No dialog here holds one, so there
 * is nothing to set up. */
void AfxEnableControlContainer();

#endif
