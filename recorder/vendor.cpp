/*
 * The board maker's library loaded.
 */
#include "recorder/vendor.h"

#include <cstring>

#include "platform/win32.h"
#include "recorder/messages.h"

namespace recorder {
namespace {

bool FileIsThere(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The path is a full one, so the file itself is never searched for. The
// libraries it needs come from the standard search as the program's own
// imports do, with two changes: it starts in the library's own folder
// (LOAD_WITH_ALTERED_SEARCH_PATH), and the current folder is left out of
// it (SetDllDirectoryW with an empty string, "SetDllDirectoryW function",
// learn.microsoft.com/windows/win32/api/winbase/nf-winbase-setdlldirectoryw).
// So: the library's own folder in the place of the program's, System32,
// the system folders, the Windows folder and the folders on PATH, in that
// order ("Dynamic-link library search order",
// learn.microsoft.com/windows/win32/dlls/dynamic-link-library-search-order).
// The program's own setting is put back at once.
HMODULE LoadWithItsDependencies(const std::wstring& path) {
    std::wstring before(GetDllDirectoryW(0, nullptr), L'\0');
    const DWORD kept =
        before.empty() ? 0 : GetDllDirectoryW(static_cast<DWORD>(before.size()), before.data());
    before.resize(kept);
    const bool hadOne = kept > 0;
    SetDllDirectoryW(L"");
    const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const DWORD error = GetLastError();
    SetDllDirectoryW(hadOne ? before.c_str() : nullptr);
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
