/*
 * The shared Windows helpers.
 */
#include "platform/win32.h"

namespace platform {
namespace {

// The longest path the system has, in UTF-16 units.
constexpr std::wstring::size_type kLongestPath = 32768;

}  // namespace

std::wstring WideFrom(std::string_view text, UINT codePage) {
    if (text.empty() || text.size() > 0x7FFFFFFF) return {};
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::wstring::size_type>(length), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string NarrowTo(std::wstring_view text, UINT codePage, Unmappable unmappable) {
    if (text.empty() || text.size() > 0x7FFFFFFF) return {};
    const int size = static_cast<int>(text.size());
    // UTF-8 takes neither flag nor default character (WideCharToMultiByte,
    // learn.microsoft.com/windows/win32/api/stringapiset/nf-stringapiset-widechartomultibyte).
    const bool plain = codePage == CP_UTF8 || unmappable == Unmappable::kBestFit;
    const DWORD flags = plain ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* fallback = plain ? nullptr : "?";
    const int length =
        ::WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, fallback, nullptr);
    if (length <= 0) return {};
    std::string narrow(static_cast<std::string::size_type>(length), '\0');
    ::WideCharToMultiByte(codePage, flags, text.data(), size, narrow.data(), length, fallback,
                          nullptr);
    return narrow;
}

std::wstring ModulePath(HMODULE module) {
    // A path that fills the buffer may have been cut (the system then
    // returns the buffer's size): ask again with more room.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        if (path.size() >= kLongestPath) return {};
        path.resize(path.size() * 2);
    }
}

std::wstring FullPath(std::wstring_view path) {
    std::wstring given(path);
    // The length needed with its terminator; the current folder may change
    // between two calls, so a second answer that would not fit is refused.
    const DWORD needed = ::GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return given;
    std::wstring full(needed, L'\0');
    const DWORD n = ::GetFullPathNameW(given.c_str(), needed, full.data(), nullptr);
    if (n == 0 || n >= needed) return given;
    full.resize(n);
    return full;
}

std::wstring EnvironmentValue(const wchar_t* name) {
    std::wstring value(256, L'\0');
    for (;;) {
        // With room, the length without the terminator; without, the room
        // needed with it. The value may change between two calls.
        const DWORD n =
            ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) return {};
        if (n < value.size()) {
            value.resize(n);
            return value;
        }
        value.resize(n);
    }
}

std::wstring SystemErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring said = n && text ? std::wstring(text, n) : std::wstring();
    if (text) ::LocalFree(text);
    while (!said.empty() && (said.back() == L'\r' || said.back() == L'\n' || said.back() == L' ' ||
                             said.back() == L'.'))
        said.pop_back();
    if (!said.empty()) said += L" ";
    return said + L"(error " + std::to_wstring(error) + L")";
}

text::Failure SystemFailure(DWORD error) {
    return {NarrowTo(SystemErrorText(error), CP_UTF8), static_cast<long>(error)};
}

text::Outcome<> AppendToFile(HANDLE file, std::string_view bytes, std::size_t& written) {
    written = 0;
    // The lock is on one byte far beyond any trace's end, so that it keeps
    // out no reader, only the next appender, which waits for it (LockFileEx,
    // learn.microsoft.com/windows/win32/api/fileapi/nf-fileapi-lockfileex:
    // a range may lie beyond the end of the file).
    // A pipe or a device has no end to seek to and no range to lock: what
    // is written goes to it in order.
    const bool disk = ::GetFileType(file) == FILE_TYPE_DISK;
    OVERLAPPED lockAt = {};
    lockAt.Offset = 0;
    lockAt.OffsetHigh = 0x7FFFFFFF;
    const bool locked = disk && ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &lockAt) != 0;
    DWORD error = 0;
    LARGE_INTEGER none = {};
    if (disk && !::SetFilePointerEx(file, none, nullptr, FILE_END)) error = ::GetLastError();
    while (error == 0 && written < bytes.size()) {
        const std::size_t left = bytes.size() - written;
        const DWORD piece = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
        DWORD wrote = 0;
        if (!::WriteFile(file, bytes.data() + written, piece, &wrote, nullptr))
            error = ::GetLastError();
        else if (wrote == 0)
            error = ERROR_DISK_FULL;  // a file's write falls short only for want of room
        written += wrote;
    }
    if (locked) ::UnlockFileEx(file, 0, 1, 0, &lockAt);
    if (error != 0) return SystemFailure(error);
    return {};
}

FILETIME SystemTimeNow() {
    using ReadSystemTime = void(WINAPI*)(LPFILETIME);
    // Looked up in kernel32, which every process has loaded, since older
    // systems lack the precise one. Through the generic function pointer
    // type, which converts to any other without a warning: the export has
    // exactly this signature.
    static const ReadSystemTime read = [] {
        const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
        const FARPROC precise = kernel != nullptr
                                    ? ::GetProcAddress(kernel, "GetSystemTimePreciseAsFileTime")
                                    : nullptr;
        if (precise != nullptr)
            return reinterpret_cast<ReadSystemTime>(reinterpret_cast<void (*)()>(precise));
        return static_cast<ReadSystemTime>(::GetSystemTimeAsFileTime);
    }();
    FILETIME now{};
    read(&now);
    return now;
}

void WriteErrorLine(std::wstring_view line) {
    const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    if (::GetConsoleMode(err, &mode)) {
        std::wstring text(line);
        text += L"\r\n";
        DWORD wrote = 0;
        ::WriteConsoleW(err, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
        return;
    }
    const std::string text = NarrowTo(line, CP_UTF8) + "\r\n";
    DWORD wrote = 0;
    ::WriteFile(err, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
}

}  // namespace platform
