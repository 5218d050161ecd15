/*
 * The board maker's library loaded.
 */
#include "recorder/vendor.h"

#include <cstring>
#include <vector>

#include "platform/win32.h"
#include "recorder/messages.h"
#include "recorder/paths.h"

namespace recorder {
namespace {

bool FileIsThere(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The path is a full one, so the file itself is never searched for. The
// libraries it needs come from where the program's own imports would come
// from, but for the current folder: the library's own folder, the
// program's, the full folders on PATH (added for the load alone with
// AddDllDirectory, recorder/paths.h) and System32 ("LoadLibraryExW
// function", LOAD_LIBRARY_SEARCH_* flags,
// learn.microsoft.com/windows/win32/api/libloaderapi/nf-libloaderapi-loadlibraryexw).
// Windows 7 without its 2011 loader update (KB2533623) and Vista have no
// AddDllDirectory; there LOAD_WITH_ALTERED_SEARCH_PATH gives the standard
// order from the library's folder, the current folder coming only after
// the system's, which is what that system can do.
HMODULE LoadWithItsDependencies(const std::wstring& path) {
    using AddDirectory = void*(WINAPI*)(const wchar_t*);
    using RemoveDirectory = BOOL(WINAPI*)(void*);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    AddDirectory add = nullptr;
    RemoveDirectory remove = nullptr;
    if (kernel != nullptr) {
        const FARPROC a = GetProcAddress(kernel, "AddDllDirectory");
        const FARPROC r = GetProcAddress(kernel, "RemoveDllDirectory");
        static_assert(sizeof add == sizeof a && sizeof remove == sizeof r);
        if (a != nullptr && r != nullptr) {
            std::memcpy(&add, &a, sizeof add);
            std::memcpy(&remove, &r, sizeof remove);
        }
    }
    if (add == nullptr) return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);

    std::vector<void*> added;
    for (const std::wstring& folder : SearchFoldersOf(platform::EnvironmentValue(L"PATH")))
        if (void* cookie = add(folder.c_str())) added.push_back(cookie);
    const HMODULE module =
        LoadLibraryExW(path.c_str(), nullptr,
                       LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_APPLICATION_DIR |
                           LOAD_LIBRARY_SEARCH_USER_DIRS | LOAD_LIBRARY_SEARCH_SYSTEM32);
    const DWORD error = GetLastError();
    for (void* cookie : added) remove(cookie);
    SetLastError(error);
    return module;
}

template <typename Function>
void Resolve(HMODULE module, const char* name, Function& function, std::string& missing) {
    const FARPROC found = GetProcAddress(module, name);
    if (found == nullptr) {
        missing += (missing.empty() ? "" : ", ") + std::string(name);
        return;
    }
    static_assert(sizeof function == sizeof found);
    std::memcpy(&function, &found, sizeof function);
}

}  // namespace

LoadedVendor LoadVendor(const std::wstring& path, bool named, HMODULE self) {
    LoadedVendor loaded;
    const HMODULE module = LoadWithItsDependencies(path);
    if (module == nullptr) {
        const DWORD error = GetLastError();
        loaded.error =
            LoadFailure(path, error, platform::NarrowTo(platform::SystemErrorText(error), CP_UTF8),
                        FileIsThere(path), named);
        return loaded;
    }
    if (module == self) {
        FreeLibrary(module);
        loaded.error = QuotedPath(path) + " is the recorder itself, not the board maker's library";
        return loaded;
    }
    std::string missing;
    device::ForEachFunction(loaded.functions, [&](const char* name, auto& function) {
        Resolve(module, name, function, missing);
    });
    loaded.path = platform::ModulePath(module);
    if (!missing.empty()) {
        FreeLibrary(module);
        loaded.error = "the board maker's library " + QuotedPath(loaded.path) + " lacks " + missing;
        return loaded;
    }
    loaded.module = module;
    return loaded;
}

}  // namespace recorder
