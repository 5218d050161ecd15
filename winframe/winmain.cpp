/*
 * The program's entry point: hands over to the window layer's start-up,
 * which runs the one application object. Linked into each executable
 * itself, since the C run-time looks WinMain up before any library.
 */
#include "winframe/winframe.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPSTR /*lpCmdLine*/,
                   int /*nShowCmd*/) {
    return AfxWinMain(hInstance);
}
