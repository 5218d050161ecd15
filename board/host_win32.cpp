/*
 * The simulated board's system on Windows: the environment and the paths
 * as UTF-16, carried as UTF-8, and the shared Windows helpers
 * (platform/win32.h).
 */
#include <windows.h>

#include "board/host.h"
#include "platform/win32.h"

namespace board {

std::optional<std::string> ReadSettingsText() {
    // Unset and empty read alike; both mean every default.
    const std::wstring text = platform::EnvironmentValue(L"TOLVANIO_SIM");
    if (text.empty()) return std::nullopt;
    return platform::NarrowTo(text, CP_UTF8);
}

void WriteComplaint(const std::string& line) {
    const std::wstring wide = platform::WideFrom(line, CP_UTF8);
    platform::WriteErrorLine(wide);
    ::OutputDebugStringW((wide + L"\n").c_str());
}

unsigned long CurrentProcessId() { return ::GetCurrentProcessId(); }

std::string AppendLine(const std::string& path, std::string_view line) {
    // Write access, which the append's lock needs (platform/win32.h).
    const HANDLE file = ::CreateFileW(platform::WideFrom(path, CP_UTF8).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return platform::NarrowTo(platform::SystemErrorText(::GetLastError()), CP_UTF8);
    const std::string text = std::string(line) + "\r\n";
    std::size_t written = 0;
    const DWORD error = platform::AppendToFile(file, text, written);
    ::CloseHandle(file);
    return error == 0 ? std::string()
                      : platform::NarrowTo(platform::SystemErrorText(error), CP_UTF8);
}

}  // namespace board
