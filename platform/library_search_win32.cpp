/*
 * The board's library loaded by its full path, its dependencies from known
 * folders.
 *
 * The library itself: "If the string specifies a fully qualified path, the
 * function searches only that path for the module. When specifying a path,
 * be sure to use backslashes (\), not forward slashes (/)" (LoadLibraryExW
 * function,
 * https://learn.microsoft.com/windows/win32/api/libloaderapi/nf-libloaderapi-loadlibraryexw).
 * So the path is made whole by GetFullPathNameW first, which also turns
 * its slashes into backslashes: LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR takes the
 * library's folder from the path up to its last backslash, and a path
 * written C:/Board/TOLVANIO.dll would leave that folder out (Wine 8 finds
 * the folder either way).
 *
 * Its dependencies: a library loaded by full path still has the libraries
 * it imports searched for by name ("Dynamic-link library search order",
 * https://learn.microsoft.com/windows/win32/dlls/dynamic-link-library-search-order).
 * LOAD_WITH_ALTERED_SEARCH_PATH, the alternate order, searches the
 * library's folder, the system's folders, then the current folder and
 * PATH: a DLL of the right name planted in the folder the user starts the
 * program from would run. The LOAD_LIBRARY_SEARCH_* flags replace the
 * standard order with the folders they name, in the order "the DLL's
 * folder (LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR), the application's folder
 * (..._APPLICATION_DIR), the folders added with AddDllDirectory
 * (..._USER_DIRS), System32 (..._SYSTEM32)", with the added folders "in
 * an unspecified order" among themselves (the same page, and
 * AddDllDirectory function,
 * https://learn.microsoft.com/windows/win32/api/libloaderapi/nf-libloaderapi-adddlldirectory).
 *
 * So the first attempt names the library's folder, the program's and
 * System32 alone. A board maker's installer may instead have put its
 * libraries in a folder on PATH; only when the first attempt fails for a
 * module not found (ERROR_MOD_NOT_FOUND) is each whole folder of PATH
 * tried in turn, in PATH's order, added alone for that one attempt. In
 * that attempt the added folder comes before System32, as the order
 * above puts it; that is why it is a second attempt, made only when the
 * known folders lack something, and why the caller says it was needed.
 * An added folder is seen by every load of the process while it stands,
 * so it stands for the one call only.
 */
#include "platform/library_search.h"
#include "platform/whole_path.h"
#include "platform/win32.h"

namespace platform {
namespace {

constexpr DWORD kKnownFolders = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR |
                                LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;

}  // namespace

std::vector<std::wstring> SearchFoldersOf(std::wstring_view pathValue) {
    std::vector<std::wstring> folders;
    while (!pathValue.empty()) {
        const std::size_t semicolon = pathValue.find(L';');
        const std::wstring_view entry = pathValue.substr(0, semicolon);
        pathValue = semicolon == std::wstring_view::npos ? std::wstring_view()
                                                         : pathValue.substr(semicolon + 1);
        std::wstring unquoted;
        for (const wchar_t c : entry)
            if (c != L'"') unquoted += c;
        if (IsWholePath(unquoted, DriveRoot::kAllowed)) folders.push_back(unquoted);
    }
    return folders;
}

text::Outcome<LoadedLibrary> LoadFromKnownFolders(std::wstring_view path) {
    LoadedLibrary loaded;
    loaded.path = FullPath(path);
    loaded.module = ::LoadLibraryExW(loaded.path.c_str(), nullptr, kKnownFolders);
    if (loaded.module != nullptr) return loaded;
    const DWORD first = ::GetLastError();
    if (first != ERROR_MOD_NOT_FOUND) return SystemFailure(first);
    for (const std::wstring& folder : SearchFoldersOf(EnvironmentValue(L"PATH"))) {
        const DLL_DIRECTORY_COOKIE added = ::AddDllDirectory(folder.c_str());
        if (added == nullptr) continue;  // not there, or not a folder
        loaded.module = ::LoadLibraryExW(loaded.path.c_str(), nullptr,
                                         kKnownFolders | LOAD_LIBRARY_SEARCH_USER_DIRS);
        const DWORD error = ::GetLastError();
        ::RemoveDllDirectory(added);
        if (loaded.module != nullptr) {
            loaded.pathFolder = folder;
            return loaded;
        }
        // A library that was found and then failed otherwise (its start-up,
        // say) says more than the first attempt's "not found".
        if (error != ERROR_MOD_NOT_FOUND) return SystemFailure(error);
    }
    return SystemFailure(first);
}

}  // namespace platform
