/*
 * The application object of an in-process window test, for this folder's
 * tests and the program windows' (tests/ui/): the layer wants one for its
 * message boxes and its main window, and its map sends the help command to
 * the layer's own handler, as the program's application object does.
 */
#ifndef OSTREVAN_TESTS_WINFRAME_TEST_APP_H
#define OSTREVAN_TESTS_WINFRAME_TEST_APP_H

#include "winframe/winframe.h"

namespace winframetest {

class TestApp : public CWinApp {
public:
    DECLARE_MESSAGE_MAP()
};

/* The one object of the test executable that links this. */
extern TestApp theTestApp;

}  // namespace winframetest

#endif
