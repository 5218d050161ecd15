/*
 * A library loaded by its full path, the libraries it needs in turn taken
 * from known folders only: its own, the program's and System32, and, only
 * when those lack one, the whole folders of PATH one at a time in PATH's
 * order. Never the current folder. The one loader of the board's library
 * for both programs (platform/device_library.h) and of the board maker's
 * library for the call recorder, so that the board's library finds the
 * same libraries with the recorder in between as without it. Windows only.
 */
#ifndef OSTREVAN_PLATFORM_LIBRARY_SEARCH_H
#define OSTREVAN_PLATFORM_LIBRARY_SEARCH_H

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/outcome.h"

namespace platform {

/* The folders of PATH's value that a library's own dependencies may come
 * from: the whole paths among its entries, in order, their quotes taken
 * off. Relative entries (".", an empty one, "bin", "C:bin", "\bin") are
 * left out, since they lead to wherever the current folder is. */
std::vector<std::wstring> SearchFoldersOf(std::wstring_view pathValue);

struct LoadedLibrary {
    HMODULE module = nullptr;
    /* The path as it was loaded: made whole, its separators backslashes. */
    std::wstring path;
    /* The folder of PATH the second attempt took what the known folders
     * lacked from; empty when the first attempt loaded it. */
    std::wstring pathFolder;
};

/* Loads the library at `path`, a whole path (slashes or backslashes); a
 * failure is the system's error (platform::SystemFailure), the path it
 * tried being FullPath's of `path`. */
text::Outcome<LoadedLibrary> LoadFromKnownFolders(std::wstring_view path);

}  // namespace platform

#endif
