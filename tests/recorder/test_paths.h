/*
 * The paths the call recorder's Windows tests work with: the folder the
 * test program runs from, where its stand-in libraries and the simulated
 * board are built, and a path made full, as the recorder's own notes and
 * complaints give it. Windows only.
 */
#ifndef OSTREVAN_TESTS_RECORDER_TEST_PATHS_H
#define OSTREVAN_TESTS_RECORDER_TEST_PATHS_H

#include <windows.h>

#include <string>

namespace recordertest {

/* The test program's folder, with its closing backslash. */
inline std::string ExeFolder() {
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string full(path, n);
    return full.substr(0, full.find_last_of('\\') + 1);
}

inline std::string FullPath(const std::string& path) {
    char full[MAX_PATH] = {};
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return std::string(full, n);
}

}  // namespace recordertest

#endif
