/*
 * The application object of the counter: it shows the counter window
 * modally and ends the program when the window closes.
 */
#ifndef OSTREVAN_UI_COUNTER_APP_H
#define OSTREVAN_UI_COUNTER_APP_H

#include "winframe/winframe.h"

class CCounterApp : public CWinApp {
public:
    CCounterApp();
    ~CCounterApp() override;

    /* Runs the counter window; returns FALSE so that the program ends with
     * it, no message loop of the application's own following. */
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

#endif
