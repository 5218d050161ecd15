/*
 * The one application object. It is built without a name, so the window
 * layer names the program after its executable, and that name captions the
 * message boxes. The program keeps no settings: nothing here reads or
 * writes the registry, a file or the command line.
 *
 * Before the window, it binds the board's calls to the TOLVANIO.dll of the
 * program's own folder; without a whole library there, it says so and the
 * window never opens.
 */
#include "ui/counter_app.h"

#include <string>

#include "binding/dispatch.h"
#include "platform/device_library.h"
#include "ui/counter_dialog.h"

namespace {

// What the user is told when the library cannot be used, up to the folder
// it must be in, which follows.
std::string DeviceLibraryComplaint(const platform::DeviceLibrary& library) {
    switch (library.fault) {
        case platform::DeviceLibraryFault::kNone:
            break;
        case platform::DeviceLibraryFault::kMissing:
            return "TOLVANIO.dll が見つかりません。\n"
                   "ボードの TOLVANIO.dll "
                   "を、このプログラムと同じフォルダーに置いてください。\n\n";
        case platform::DeviceLibraryFault::kNotLoadable:
            return "TOLVANIO.dll を読み込めませんでした (エラー " +
                   std::to_string(library.systemError) +
                   ")。\n"
                   "このプログラムと同じフォルダーにある TOLVANIO.dll を確かめてください。\n\n";
        case platform::DeviceLibraryFault::kFunctionMissing:
            return std::string("TOLVANIO.dll に ") + library.missingFunction +
                   " がありません。\n"
                   "ボードの TOLVANIO.dll "
                   "を、このプログラムと同じフォルダーに置いてください。\n\n";
    }
    return std::string();
}

// The whole text, the folder as the system names it: in UTF-16, which the
// program's Shift-JIS texts cannot always be (C:\Users\Müller\...).
std::wstring DeviceLibraryProblem(const platform::DeviceLibrary& library) {
    return winframe::ToUtf16(DeviceLibraryComplaint(library)) + library.folder;
}

}  // namespace

BEGIN_MESSAGE_MAP(CCounterApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CCounterApp::CCounterApp() = default;

CCounterApp::~CCounterApp() = default;

BOOL CCounterApp::InitInstance() {
    AfxEnableControlContainer();
    Enable3dControlsStatic();

    const platform::DeviceLibrary library = platform::LoadDeviceLibrary();
    if (library.fault != platform::DeviceLibraryFault::kNone) {
        AfxMessageBox(DeviceLibraryProblem(library).c_str(), MB_OK | MB_ICONSTOP, 0);
        return FALSE;
    }
    binding::Use(library.functions);

    CCounterDialog dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    return FALSE;
}

CCounterApp theApp;
