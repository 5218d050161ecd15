/*
 * The version box. Built without a parent, so the dialog layer makes the
 * application's main window, the counter window, its owner.
 */
#include "ui/version_dialog.h"

BEGIN_MESSAGE_MAP(CVersionDialog, CDialog)
END_MESSAGE_MAP()

CVersionDialog::CVersionDialog() : CDialog(IDD_VERSION) {}

CVersionDialog::~CVersionDialog() = default;

// Nothing to exchange: the box shows only fixed texts.
void CVersionDialog::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }
