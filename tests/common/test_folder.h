/*
 * The folder of the running test program on Windows, where the build puts
 * the programs, libraries and stand-ins the tests start or load. Windows
 * only.
 */
#ifndef OSTREVAN_TESTS_COMMON_TEST_FOLDER_H
#define OSTREVAN_TESTS_COMMON_TEST_FOLDER_H

#include <windows.h>

#include <string>

namespace commontest {

/* The folder of the running test executable, with a trailing backslash. */
inline std::string TestBinFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string file(path, length);
    return file.substr(0, file.find_last_of('\\') + 1);
}

}  // namespace commontest

#endif
