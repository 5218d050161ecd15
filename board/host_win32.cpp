/*
 * The simulated board's system on Windows: the environment and the paths
 * as UTF-16, carried as UTF-8, and the shared Windows helpers
 * (platform/win32.h).
 */
#include <windows.h>

#include "board/host.h"
#include "platform/win32.h"
#include "text/message_quote.h"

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

text::Outcome<> AppendLine(const std::string& path, std::string_view line) {
    // Write access, which the append's lock needs (platform/win32.h).
    const HANDLE file = ::CreateFileW(platform::WideFrom(path, CP_UTF8).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return platform::SystemFailure(::GetLastError());
    const std::string text = std::string(line) + "\r\n";
    std::size_t written = 0;
    text::Outcome<> appended = platform::AppendToFile(file, text, written);
    ::CloseHandle(file);
    return appended;
}

namespace {

// A file opened with no sharing (dwShareMode 0) stops every other open of
// it that asks for reading, writing or deleting, this process's own too,
// with ERROR_SHARING_VIOLATION, until its handle is closed (CreateFileW,
// learn.microsoft.com/windows/win32/api/fileapi/nf-fileapi-createfilew);
// the system closes the handles of a process that ends, however it ends
// (Terminating a Process,
// learn.microsoft.com/windows/win32/procthread/terminating-a-process). No
// thread owns it, as a mutex's owner would, so the board may be let go of
// from any thread. Wine's server keeps the sharing for all the processes
// of one session.
class ExclusiveFile : public BoardHold {
public:
    explicit ExclusiveFile(HANDLE file) : file_(file) {}
    ~ExclusiveFile() override { ::CloseHandle(file_); }
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;

private:
    HANDLE file_;
};

}  // namespace

// The user's temporary folder comes with its closing backslash, in at most
// MAX_PATH + 1 characters (GetTempPathW,
// learn.microsoft.com/windows/win32/api/fileapi/nf-fileapi-gettemppathw).
std::string BoardHoldPath(const std::string& name) {
    wchar_t folder[MAX_PATH + 2] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 2, folder);
    return platform::NarrowTo(std::wstring_view(folder, length <= MAX_PATH + 1 ? length : 0),
                              CP_UTF8) +
           "tolvanio-sim-" + name + ".lock";
}

text::Outcome<std::unique_ptr<BoardHold>> ClaimBoard(const std::string& name) {
    const std::string path = BoardHoldPath(name);
    // Write access: an open that asks for none passes whatever the holder
    // allows, and a file is given to one open exclusively only when that open
    // may write it (CreateFileW, dwShareMode).
    const HANDLE file = ::CreateFileW(platform::WideFrom(path, CP_UTF8).c_str(), GENERIC_WRITE, 0,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        return std::unique_ptr<BoardHold>(std::make_unique<ExclusiveFile>(file));
    const DWORD error = ::GetLastError();
    if (error != ERROR_SHARING_VIOLATION)
        return text::Failure{text::QuoteForMessage(path, path.size()) + ": " +
                             platform::SystemFailure(error).why};
    return std::unique_ptr<BoardHold>();
}

}  // namespace board
