/*
 * Ending the session under Wine, as logoff and shutdown do on Windows:
 * Wine's wineboot, given --end-session, sends WM_QUERYENDSESSION and
 * WM_ENDSESSION to every top-level window of the session. A test that
 * runs it must run alone (RUN_SERIAL), since every program of the session
 * gets the messages. Windows only.
 */
#ifndef OSTREVAN_TESTS_COMMON_SESSION_END_H
#define OSTREVAN_TESTS_COMMON_SESSION_END_H

#include <windows.h>

#include <string>

namespace commontest {

/* The ways a session ends that the tests try, as wineboot's arguments. */
constexpr const char* kSessionEnds[] = {"--end-session", "--end-session --shutdown --force"};

/* Runs wineboot with `arguments` and waits for it; false if it could not
 * be run. */
inline bool EndSession(const std::string& arguments) {
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    std::string commandLine = "\"" + std::string(system) + "\\wineboot.exe\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    WaitForSingleObject(process.hProcess, 60000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace commontest

#endif
