/*
 * The call recorder's rules for the files it loads and writes.
 */
#include "recorder/paths.h"

#include "recorder/messages.h"

namespace recorder {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

bool IsFullPath(std::wstring_view path) {
    // C:\dir\file.dll, with something after the root.
    if (path.size() >= 4 && IsDriveLetter(path[0]) && path[1] == L':' && IsSeparator(path[2]))
        return true;
    // \\server\share\file.dll, and the \\?\ and \\.\ forms, which are
    // full by definition; a server name must follow.
    return path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
           !IsSeparator(path[2]);
}

VendorChoice ChooseVendorPath(std::wstring_view named, std::wstring_view recorderPath) {
    if (!named.empty()) {
        if (IsFullPath(named)) return {std::wstring(named), {}};
        return {{},
                "TOLVANIO_VENDOR must be the full path of the board maker's library, such as "
                "C:\\Board\\TOLVANIO.dll, not " +
                    Quoted(named)};
    }
    const std::size_t cut = recorderPath.find_last_of(L"\\/");
    const std::wstring_view folder =
        cut == std::wstring_view::npos ? std::wstring_view() : recorderPath.substr(0, cut + 1);
    // Windows gives a loaded module's path in full; anything else would make
    // the name beside it a relative one.
    if (!IsFullPath(recorderPath) || folder.empty())
        return {{},
                "cannot tell the recorder's own folder from " + QuotedPath(recorderPath) +
                    "; name the board maker's library with TOLVANIO_VENDOR"};
    return {std::wstring(folder) + std::wstring(kVendorFileName), {}};
}

std::vector<std::wstring> SearchFoldersOf(std::wstring_view pathValue) {
    std::vector<std::wstring> folders;
    while (!pathValue.empty()) {
        const std::size_t semicolon = pathValue.find(L';');
        std::wstring entry(pathValue.substr(0, semicolon));
        pathValue = semicolon == std::wstring_view::npos ? std::wstring_view()
                                                         : pathValue.substr(semicolon + 1);
        std::wstring unquoted;
        for (const wchar_t c : entry)
            if (c != L'"') unquoted += c;
        // A drive's root ("C:\") names a folder too.
        const bool root = unquoted.size() == 3 && IsDriveLetter(unquoted[0]) &&
                          unquoted[1] == L':' && IsSeparator(unquoted[2]);
        if (root || IsFullPath(unquoted)) folders.push_back(unquoted);
    }
    return folders;
}

std::wstring ChooseTracePath(std::wstring_view named, std::wstring_view tempFolder) {
    if (!named.empty()) return std::wstring(named);
    std::wstring path(tempFolder);
    if (!path.empty() && !IsSeparator(path.back())) path += L'\\';
    return path + std::wstring(kTraceFileName);
}

}  // namespace recorder
