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

#include "tests/common/test_folder.h"

namespace recordertest {

/* The test program's folder, with its closing backslash. */
inline std::string ExeFolder() { return commontest::TestBinFolder(); }

inline std::string FullPath(const std::string& path) {
    char full[MAX_PATH] = {};
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return std::string(full, n);
}

}  // namespace recordertest

#endif
