/*
 * TOLVANIO.dll from the program's own folder, by its full path.
 *
 * LoadLibraryExW with a full path looks at that file alone ("If the string
 * specifies a full path, the function searches only that path for the
 * module": LoadLibraryExW function,
 * https://learn.microsoft.com/windows/win32/api/libloaderapi/nf-libloaderapi-loadlibraryexw),
 * so neither the current folder nor PATH can supply a library of that
 * name. LOAD_WITH_ALTERED_SEARCH_PATH makes the library's own
 * dependencies be looked for from its folder first, as they were when the
 * program imported it (Dynamic-Link Library Search Order, "Alternate search
 * order for unpackaged apps",
 * https://learn.microsoft.com/windows/win32/dlls/dynamic-link-library-search-order),
 * so a board maker's library that brings DLLs of its own still finds them.
 */
#include <windows.h>

#include <cstring>

#include "platform/device_library.h"

namespace platform {
namespace {

// The executable's path however long (GetModuleFileNameW truncates
// silently to the buffer it is given).
std::wstring ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::wstring();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring FolderOf(const std::wstring& path) {
    const std::wstring::size_type slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

DeviceLibrary LoadDeviceLibrary() {
    DeviceLibrary library;
    library.folder = FolderOf(ProgramPath());
    const std::wstring path = library.folder + L"\\" + kDeviceLibraryName;
    if (library.folder.empty() || ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        library.fault = DeviceLibraryFault::kMissing;
        return library;
    }
    HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        library.fault = DeviceLibraryFault::kNotLoadable;
        library.systemError = ::GetLastError();
        return library;
    }
    device::FunctionTable found;
    device::ForEachFunction(found, [&](const char* name, auto& pointer) {
        if (library.missingFunction != nullptr) return;
        // GetProcAddress gives every export as FARPROC; the interface says
        // what each one is.
        const FARPROC export_ = ::GetProcAddress(module, name);
        if (export_ == nullptr) {
            library.missingFunction = name;
            return;
        }
        static_assert(sizeof pointer == sizeof export_);
        std::memcpy(&pointer, &export_, sizeof pointer);
    });
    if (library.missingFunction != nullptr) {
        library.fault = DeviceLibraryFault::kFunctionMissing;
        return library;
    }
    library.simulated = ::GetProcAddress(module, device::kSimulatedBoardMarker) != nullptr;
    library.functions = found;
    return library;
}

std::string Utf8Of(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string utf8(static_cast<std::string::size_type>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                          nullptr, nullptr);
    return utf8;
}

}  // namespace platform
