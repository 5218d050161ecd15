/*
 * TOLVANIO.dll from the program's own folder, by its full path, the
 * libraries it needs from known folders (platform/library_search.h, which
 * says which and why), so that neither the current folder nor PATH can
 * supply a library of that name, nor the current folder one it imports.
 */
#include <windows.h>

#include <cstring>

#include "platform/device_library.h"
#include "platform/library_search.h"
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
    const text::Outcome<LoadedLibrary> loaded = LoadFromKnownFolders(path);
    if (!loaded) {
        library.fault = DeviceLibraryFault::kNotLoadable;
        library.systemError = static_cast<unsigned long>(loaded.Cause());
        return library;
    }
    const HMODULE module = loaded->module;
    library.pathFolder = loaded->pathFolder;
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
