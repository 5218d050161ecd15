/*
 * The window and control wrappers: CWnd ties a window to its object through
 * the handle maps and dispatches its messages through the message map; the
 * edit control, the system menu and dialog data exchange sit on it.
 *
 * One thread only: the handle maps are not locked.
 */
#ifndef OSTREVAN_WINFRAME_WINDOW_H
#define OSTREVAN_WINFRAME_WINDOW_H

#include <windows.h>

#include "winframe/message_map.h"

class CFont;
class CString;

class CMenu {
public:
    HMENU m_hMenu = nullptr;
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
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

    /* The window's text, given and read back as the program's Shift-JIS
     * (converted at the boundary, see text.h): a character the window holds
     * that has no Shift-JIS form reads back as '?'. */
    void SetWindowText(LPCSTR lpszString);
    void GetWindowText(CString& rString) const;
    CWnd* GetDlgItem(int nID) const;
    /* Sent as to the Unicode window it is: a message that carries a text
     * would carry UTF-16. The counter sends none; texts go through
     * SetWindowText. */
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
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    /* The DPI the window is drawn at: its monitor's for a program aware of
     * each monitor's DPI, the system's otherwise. */
    UINT GetDpi() const;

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

class CEdit : public CWnd {
public:
    /* The formatting rectangle: where the control lays its text out, in
     * client coordinates; text beyond it is scrolled out of sight. */
    void GetRect(LPRECT lpRect) const;
};

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

/* Attaches a wrapper to the dialog's control with this id, once. */
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

#endif
