/*
 * The folders of a test that plants a stranger's TOLVANIO.dll
 * (tests/common/planted_library.cpp, built beside the tests as
 * tolvanio_planted.dll): a folder for the program under test, a current
 * folder and a folder for PATH, both of these holding the planted library,
 * the current folder also as the helper library that the board maker's
 * stand-in tolvanio_needy.dll imports (board_maker_helper.dll), and the
 * file in which the planted library says that it ran. Windows only.
 */
#ifndef OSTREVAN_TESTS_COMMON_PLANTED_FOLDERS_H
#define OSTREVAN_TESTS_COMMON_PLANTED_FOLDERS_H

#include <windows.h>

#include <string>

#include "tests/common/test_folder.h"

namespace commontest {

struct PlantedFolders {
    /* Under `name` in the build's planted-library folder (beside bin/),
     * made afresh: no TOLVANIO.dll in the program's folder, no mark. */
    explicit PlantedFolders(const std::string& name) {
        char full[MAX_PATH] = {};
        GetFullPathNameA((TestBinFolder() + "..\\planted-library").c_str(), MAX_PATH, full,
                         nullptr);
        CreateDirectoryA(full, nullptr);
        root = std::string(full) + "\\" + name;
        program = root + "\\program";
        here = root + "\\here";
        onPath = root + "\\on path";
        mark = root + "\\planted-ran.txt";
        for (const std::string& folder : {root, program, here, onPath})
            CreateDirectoryA(folder.c_str(), nullptr);
        DeleteFileA(mark.c_str());
        DeleteFileA((program + "\\TOLVANIO.dll").c_str());
        const std::string stranger = TestBinFolder() + "tolvanio_planted.dll";
        DeleteFileA((onPath + "\\" + kHelper).c_str());
        for (const std::string& copy :
             {here + "\\TOLVANIO.dll", onPath + "\\TOLVANIO.dll", here + "\\" + kHelper})
            planted = planted && CopyFileA(stranger.c_str(), copy.c_str(), FALSE);
    }

    /* The board maker's own helper library (bin/on_path/) put in the PATH
     * folder, as their installer would. */
    bool PutHelperOnPath() const {
        return CopyFileA((TestBinFolder() + "on_path\\" + kHelper).c_str(),
                         (onPath + "\\" + kHelper).c_str(), FALSE) != 0;
    }

    /* Whether the planted library wrote its mark. */
    bool PlantedRan() const { return GetFileAttributesA(mark.c_str()) != INVALID_FILE_ATTRIBUTES; }

    /* PATH with the planted folder first. */
    std::string PlantedPath() const {
        static char old[32767];
        GetEnvironmentVariableA("PATH", old, sizeof old);
        return onPath + ";" + old;
    }

    static constexpr const char* kHelper = "board_maker_helper.dll";
    std::string root, program, here, onPath, mark;
    bool planted = true;  // both copies made
};

}  // namespace commontest

#endif
