/*
 * The version box: the program's icon, name and version, one line about
 * what it is, and an OK button. Opened from the counter window's system
 * menu; all its behaviour is the dialog layer's own.
 */
#ifndef OSTREVAN_UI_VERSION_DIALOG_H
#define OSTREVAN_UI_VERSION_DIALOG_H

#include "res/resource.h"
#include "winframe/winframe.h"

class CVersionDialog : public CDialog {
public:
    CVersionDialog();
    ~CVersionDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    DECLARE_MESSAGE_MAP()
};

#endif
