/*
 * The one application object. It is built without a name, so the window
 * layer names the program after its executable, and that name captions the
 * message boxes. The program keeps no settings: nothing here reads or
 * writes the registry, a file or the command line.
 */
#include "ui/counter_app.h"

#include "ui/counter_dialog.h"

BEGIN_MESSAGE_MAP(CCounterApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CCounterApp::CCounterApp() = default;

CCounterApp::~CCounterApp() = default;

BOOL CCounterApp::InitInstance() {
    AfxEnableControlContainer();
    Enable3dControlsStatic();

    CCounterDialog dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    return FALSE;
}

CCounterApp theApp;
