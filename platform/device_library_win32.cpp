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
#include "platform/win32.h"

namespace platform {
namespace {

std::wstring FolderOf(const std::wstring& path) {
    const std::wstring::size_type slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

DeviceLibrary LoadDeviceLibrary() {
    DeviceLibrary library;
    library.folder = FolderOf(ModulePath(nullptr));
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

}  // namespace platform
