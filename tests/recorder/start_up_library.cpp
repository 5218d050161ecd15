/*
 * Stand-in vendor libraries that never get as far as their functions:
 * their start-up fails (START_FAILS), crashes (START_CRASHES) or never
 * returns (START_HANGS), as a board maker's library may when its driver is
 * missing. Windows only.
 */
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
#if defined(START_FAILS)
    return FALSE;
#elif defined(START_CRASHES)
    *static_cast<volatile int*>(nullptr) = 1;
    return TRUE;
#elif defined(START_HANGS)
    for (;;) Sleep(1000);
#else
    return TRUE;
#endif
}
