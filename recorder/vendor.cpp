/*
 * The board maker's library loaded.
 */
#include "recorder/vendor.h"

#include <cstring>

#include "platform/library_search.h"
#include "platform/win32.h"
#include "recorder/messages.h"

namespace recorder {
namespace {

bool FileIsThere(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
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

text::Outcome<LoadedVendor> LoadVendor(const std::wstring& path, bool named, HMODULE self) {
    LoadedVendor loaded;
    const text::Outcome<platform::LoadedLibrary> library = platform::LoadFromKnownFolders(path);
    if (!library) {
        const std::wstring tried = platform::FullPath(path);
        return text::Failure{LoadFailure(tried, static_cast<unsigned long>(library.Cause()),
                                         library.Why(), FileIsThere(tried), named)};
    }
    const HMODULE module = library->module;
    loaded.pathFolder = library->pathFolder;
    if (module == self) {
        FreeLibrary(module);
        return text::Failure{QuotedPath(path) +
                             " is the recorder itself, not the board maker's library"};
    }
    std::string missing;
    device::ForEachFunction(loaded.functions, [&](const char* name, auto& function) {
        Resolve(module, name, function, missing);
    });
    loaded.path = platform::ModulePath(module);
    if (!missing.empty()) {
        FreeLibrary(module);
        return text::Failure{"the board maker's library " + QuotedPath(loaded.path) + " lacks " +
                             missing};
    }
    loaded.module = module;
    return loaded;
}

}  // namespace recorder
