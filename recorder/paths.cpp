/*
 * The call recorder's rules for the files it loads and writes.
 */
#include "recorder/paths.h"

#include "platform/whole_path.h"
#include "recorder/messages.h"

namespace recorder {

text::Outcome<std::wstring> ChooseVendorPath(std::wstring_view named,
                                             std::wstring_view recorderPath) {
    if (!named.empty()) {
        if (platform::IsWholePath(named)) return std::wstring(named);
        return text::Failure{
            "TOLVANIO_VENDOR must be the full path of the board maker's library, such as "
            "C:\\Board\\TOLVANIO.dll, not " +
            Quoted(named)};
    }
    const std::size_t cut = recorderPath.find_last_of(L"\\/");
    const std::wstring_view folder =
        cut == std::wstring_view::npos ? std::wstring_view() : recorderPath.substr(0, cut + 1);
    // Windows gives a loaded module's path in full; anything else would make
    // the name beside it a relative one.
    if (!platform::IsWholePath(recorderPath) || folder.empty())
        return text::Failure{"cannot tell the recorder's own folder from " +
                             QuotedPath(recorderPath) +
                             "; name the board maker's library with TOLVANIO_VENDOR"};
    return std::wstring(folder) + std::wstring(kVendorFileName);
}

std::wstring ChooseTracePath(std::wstring_view named, std::wstring_view tempFolder) {
    if (!named.empty()) return std::wstring(named);
    std::wstring path(tempFolder);
    if (!path.empty() && !platform::IsPathSeparator(path.back())) path += L'\\';
    return path + std::wstring(kTraceFileName);
}

}  // namespace recorder
