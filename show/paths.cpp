/*
 * Where the driver's files are (see paths.h): a path's folder cut by the
 * code page's characters, the running executable's folder, the program
 * beside it and the results folder.
 */
#include "show/paths.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "show/ansi_text.h"
#include "show/process.h"

namespace show {

std::string FolderOf(const std::string& path) {
    std::string::size_type end = 0;
    for (std::string::size_type i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (::IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':') end = i + 1;
    }
    return path.substr(0, end);
}

std::string ExecutableFolder() { return FolderOf(ModulePath()); }

std::string ResultsFolder() {
    std::string folder = EnvironmentVariable("OSTREVAN_TEST_RESULTS");
    if (folder.empty()) {
        // Beside the bin folder, named without "..", since the system takes
        // a long path (one that starts with \\?\) as it is written.
        const std::string bin = ExecutableFolder();
        folder = FolderOf(bin.substr(0, bin.size() - 1)) + "test-results";
    }
    ::CreateDirectoryW(Wide(folder).c_str(), nullptr);
    if (FolderOf(folder) != folder) folder += '\\';  // a last 0x5C may be half a character
    return folder;
}

std::string ProgramPath() { return ExecutableFolder() + "Ostrevan.exe"; }

}  // namespace show
