/*
 * The command line and the files a user names, on Windows: the arguments
 * from the UTF-16 command line, and paths given to the W calls as UTF-16,
 * so that a name outside the ANSI code page is neither refused nor turned
 * into another (`a¥b.csv` into `a\b.csv` under code page 932). A file is
 * its volume and file id; a name not there yet is its whole path, compared
 * as the file system compares names, without regard to case.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cerrno>
#include <optional>
#include <tuple>

#include "platform/named_file.h"
#include "platform/named_file_system.h"
#include "platform/win32.h"

namespace platform {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring Wide(const std::string& path) { return WideFrom(path, CP_UTF8); }

// The system's error as the errno value the C runtime would give for it,
// so that the user reads the same words whichever call failed.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

// The volume's serial number and the file id together name one file on
// the computer (BY_HANDLE_FILE_INFORMATION,
// learn.microsoft.com/windows/win32/api/fileapi/ns-fileapi-by_handle_file_information);
// no access is asked for, so that a file another program holds still
// answers, and a folder opens with FILE_FLAG_BACKUP_SEMANTICS (CreateFileW,
// learn.microsoft.com/windows/win32/api/fileapi/nf-fileapi-createfilew).
std::optional<std::tuple<DWORD, DWORD, DWORD>> Identity(const std::string& path) {
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL known = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    if (!known) return std::nullopt;
    return std::make_tuple(info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow);
}

std::wstring WholePath(const std::string& path) {
    std::wstring wide = Wide(path);
    const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return wide;
    std::wstring whole(size, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), size, whole.data(), nullptr);
    whole.resize(length < size ? length : 0);
    return whole.empty() ? wide : whole;
}

}  // namespace

// The UTF-16 command line split into its arguments (CommandLineToArgvW,
// learn.microsoft.com/windows/win32/api/shellapi/nf-shellapi-commandlinetoargvw);
// the narrow ones if the system cannot split it.
std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) arguments.push_back(NarrowTo(wide[i], CP_UTF8));
    ::LocalFree(static_cast<HLOCAL>(wide));
    return arguments;
}

text::Outcome<> CheckWritable(const std::string& path) {
    const std::wstring wide = Wide(path);
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file made only to be sure it can be is gone again once its handle
    // closes (FILE_FLAG_DELETE_ON_CLOSE, CreateFileW's page above), even if
    // the process ends before it is closed.
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_NOT_FOUND)
        file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ErrnoFailure(ErrnoOf(::GetLastError()));
    ::CloseHandle(file);
    return {};
}

bool NameOneFile(const std::string& a, const std::string& b) {
    const auto first = Identity(a);
    const auto second = Identity(b);
    if (first || second) return first == second;
    // The file system's own rule for case is the system's uppercase table
    // (CompareStringOrdinal,
    // learn.microsoft.com/windows/win32/api/stringapiset/nf-stringapiset-comparestringordinal).
    return ::CompareStringOrdinal(WholePath(a).c_str(), -1, WholePath(b).c_str(), -1, TRUE) ==
           CSTR_EQUAL;
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return ::_wfopen(Wide(path).c_str(), WideFrom(mode, CP_ACP).c_str());
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A device or a pipe answers GetFileType with FILE_TYPE_CHAR or
// FILE_TYPE_PIPE (learn.microsoft.com/windows/win32/api/fileapi/nf-fileapi-getfiletype).
bool IsNoDiskFile(const std::string& path) {
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD type = ::GetFileType(file);
    ::CloseHandle(file);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

std::FILE* OpenNewFile(const std::string& path) {
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = ErrnoOf(::GetLastError());
        return nullptr;
    }
    // The C runtime's descriptor owns the handle from here on.
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
    if (descriptor < 0) {
        ::CloseHandle(file);
        return nullptr;
    }
    std::FILE* stream = ::_fdopen(descriptor, "wb");
    if (stream == nullptr) ::_close(descriptor);
    return stream;
}

// Replacing a file that is there in one step
// (MoveFileExW, learn.microsoft.com/windows/win32/api/winbase/nf-winbase-movefileexw).
text::Outcome<> MoveOver(const std::string& from, const std::string& to) {
    if (!::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return ErrnoFailure(ErrnoOf(::GetLastError()));
    return {};
}

void RemoveFile(const std::string& path) { ::DeleteFileW(Wide(path).c_str()); }

unsigned long CurrentProcessNumber() { return ::GetCurrentProcessId(); }

}  // namespace platform
