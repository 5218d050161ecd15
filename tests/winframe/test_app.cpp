/*
 * The in-process window tests' application object (see test_app.h).
 */
#include "tests/winframe/test_app.h"

namespace winframetest {

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

TestApp theTestApp;

}  // namespace winframetest
