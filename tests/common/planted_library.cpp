/*
 * A TOLVANIO.dll planted by a stranger, for the tests that show that the
 * programs never run one: a whole working board (the simulated board's
 * exports), which on loading writes its own path to the file named by
 * OSTREVAN_PLANTED_MARK (a line in the ANSI code page), so that a test
 * learns it ran even when the program then measures without a fault. The
 * same file planted as board_maker_helper.dll stands for a stranger's copy
 * of the library that the board maker's TOLVANIO.dll needs
 * (tests/recorder/helper_library.cpp), with its one export.
 */
#include <windows.h>

extern "C" __declspec(dllexport) int BoardMakerHelper() { return -1; }

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID /*reserved*/) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    wchar_t mark[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"OSTREVAN_PLANTED_MARK", mark, MAX_PATH) == 0) return TRUE;
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
    HANDLE file = CreateFileW(mark, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return TRUE;
    DWORD written = 0;
    WriteFile(file, path, length, &written, nullptr);
    WriteFile(file, "\n", 1, &written, nullptr);
    CloseHandle(file);
    return TRUE;
}
