/*
 * Dialogs made from the program's templates and their modal run: the
 * framework's OK and cancel handling, data exchange, the F1 key and the
 * owner disabled while the dialog runs.
 */
#ifndef OSTREVAN_WINFRAME_DIALOG_H
#define OSTREVAN_WINFRAME_DIALOG_H

#include <windows.h>

#include "winframe/window.h"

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
