/*
 * Processes and their windows: the start of a program with an environment
 * block of its own, the wait for its end, and the searches of the desktop's
 * top-level windows. Paths travel as ANSI text and go to the system in
 * UTF-16, whose calls take paths longer than MAX_PATH.
 */
#include "show/process.h"

#include <tlhelp32.h>

#include <cstring>

#include "platform/win32.h"
#include "show/ansi_text.h"
#include "show/window_reading.h"

namespace show {

namespace {

/* The system's short form of a path however long, without the \\?\ that
 * it is asked with; the path itself when there is none. */
std::wstring ShortPath(const std::wstring& path) {
    const std::wstring extended = L"\\\\?\\" + path;
    std::wstring shortPath(::GetShortPathNameW(extended.c_str(), nullptr, 0), L'\0');
    if (shortPath.empty()) return path;
    shortPath.resize(::GetShortPathNameW(extended.c_str(), shortPath.data(),
                                         static_cast<DWORD>(shortPath.size())));
    return shortPath.rfind(L"\\\\?\\", 0) == 0 ? shortPath.substr(4) : shortPath;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::vector<char> EnvironmentBlock(const std::map<std::string, std::string>& changes) {
    std::map<std::string, std::string> variables;  // by upper-case name
    std::map<std::string, std::string> names;
    if (char* block = ::GetEnvironmentStringsA()) {
        for (const char* entry = block; *entry != '\0'; entry += std::strlen(entry) + 1) {
            const char* equals = std::strchr(entry + 1, '=');  // "=C:" entries start with '='
            if (equals == nullptr) continue;
            const std::string name(entry, equals);
            variables[Upper(name)] = equals + 1;
            names[Upper(name)] = name;
        }
        ::FreeEnvironmentStringsA(block);
    }
    for (const auto& [name, value] : changes) {
        if (value.empty()) {
            variables.erase(Upper(name));
        } else {
            variables[Upper(name)] = value;
            names[Upper(name)] = name;
        }
    }
    std::vector<char> result;
    for (const auto& [key, value] : variables) {
        const std::string entry = names[key] + "=" + value;
        result.insert(result.end(), entry.begin(), entry.end());
        result.push_back('\0');
    }
    result.push_back('\0');
    return result;
}

}  // namespace

std::string ModulePath(HMODULE module) { return Narrow(platform::ModulePath(module)); }

std::string EnvironmentVariable(const std::string& name) {
    // Wine's GetEnvironmentVariableA counts the value in UTF-16 units, not
    // in bytes, so a double-byte value comes back cut short; the UTF-16
    // call counts right everywhere.
    const std::wstring wideName = Wide(name);
    const DWORD size = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0) return "";
    std::wstring value(size, L'\0');
    value.resize(::GetEnvironmentVariableW(wideName.c_str(), value.data(), size));
    return Narrow(value);
}

std::string ProcessImagePath(DWORD processId) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == nullptr) return "";
    std::string path(32768, '\0');  // the longest path the system has
    DWORD length = static_cast<DWORD>(path.size());
    if (!::QueryFullProcessImageNameA(process, 0, path.data(), &length)) length = 0;
    ::CloseHandle(process);
    path.resize(length);
    return path;
}

DWORD ProcessRunning(const std::string& exe, DWORD timeoutMs) {
    return ProcessRunning(Wide(exe), timeoutMs);
}

DWORD ProcessRunning(const std::wstring& exe, DWORD timeoutMs) {
    DWORD found = 0;
    WaitFor(
        [&] {
            HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
            if (snapshot == INVALID_HANDLE_VALUE) return false;
            PROCESSENTRY32W entry{};
            entry.dwSize = sizeof entry;
            for (BOOL more = ::Process32FirstW(snapshot, &entry); more && found == 0;
                 more = ::Process32NextW(snapshot, &entry)) {
                HANDLE process =
                    ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
                if (process == nullptr) continue;
                std::wstring path(32768, L'\0');  // the longest path the system has
                DWORD length = static_cast<DWORD>(path.size());
                if (::QueryFullProcessImageNameW(process, 0, path.data(), &length)) {
                    path.resize(length);
                    if (::CompareStringOrdinal(path.c_str(), -1, exe.c_str(), -1, TRUE) ==
                        CSTR_EQUAL) {
                        found = entry.th32ProcessID;
                    }
                }
                ::CloseHandle(process);
            }
            ::CloseHandle(snapshot);
            return found != 0;
        },
        timeoutMs);
    return found;
}

std::vector<HWND> WindowsNamed(const std::string& caption, const std::string& className) {
    std::vector<HWND> named;
    for (HWND hWnd : VisibleWindows(0)) {
        if (Text(hWnd) == caption && (className.empty() || ClassName(hWnd) == className)) {
            named.push_back(hWnd);
        }
    }
    return named;
}

/* ---- Program ------------------------------------------------------------- */

Program::~Program() {
    Kill();
    if (m_process != nullptr) ::CloseHandle(m_process);
}

bool Program::Start(const std::map<std::string, std::string>& env, const std::string& exe,
                    const std::string& arguments) {
    return Start(env, Wide(exe), Wide(arguments));
}

bool Program::Start(const std::map<std::string, std::string>& env, const std::wstring& exe,
                    const std::wstring& arguments, const std::wstring& workingFolder) {
    std::vector<char> environment = EnvironmentBlock(env);
    // CreateProcessW takes the program's path in MAX_PATH characters at
    // most, so a longer one goes by its short form, the system's 8.3 name
    // of each folder, where the volume keeps such names. (Wine lacks this:
    // it expands a short path to its long form into a MAX_PATH buffer and
    // fails, so under Wine such a program is started from the Unix side
    // and adopted; see Adopt.) A current directory cannot be longer than
    // MAX_PATH - 2 either; such a program starts in ours. The program
    // reads nothing from its current directory, and the system loads its
    // DLLs from the program's own folder first.
    const std::wstring application = exe.size() < MAX_PATH ? exe : ShortPath(exe);
    std::wstring commandLine = L"\"" + application + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    const std::wstring::size_type separator = exe.find_last_of(L"\\/:");
    const std::wstring folderName =
        separator == std::wstring::npos ? std::wstring() : exe.substr(0, separator + 1);
    const std::wstring folder = !workingFolder.empty()             ? workingFolder
                                : folderName.size() < MAX_PATH - 2 ? folderName
                                                                   : L"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                          environment.data(), folder.empty() ? nullptr : folder.c_str(), &startup,
                          &info)) {
        return false;
    }
    ::CloseHandle(info.hThread);
    if (m_process != nullptr) ::CloseHandle(m_process);
    m_process = info.hProcess;
    m_processId = info.dwProcessId;
    ::WaitForInputIdle(m_process, kTimeoutMs);
    return true;
}

bool Program::Adopt(DWORD processId) {
    HANDLE process = ::OpenProcess(
        PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
    if (process == nullptr) return false;
    if (m_process != nullptr) ::CloseHandle(m_process);
    m_process = process;
    m_processId = processId;
    return true;
}

bool Program::Running() const {
    return m_process != nullptr && ::WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT;
}

bool Program::WaitForExit(DWORD timeoutMs) {
    return m_process != nullptr && ::WaitForSingleObject(m_process, timeoutMs) == WAIT_OBJECT_0;
}

DWORD Program::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    if (m_process != nullptr) ::GetExitCodeProcess(m_process, &code);
    return code;
}

void Program::Kill() {
    if (Running()) {
        ::TerminateProcess(m_process, 1);
        ::WaitForSingleObject(m_process, kTimeoutMs);
    }
}

std::vector<HWND> Program::Windows() const {
    if (m_process == nullptr) return {};
    return VisibleWindows(m_processId);
}

HWND Program::Find(const std::string& caption, const std::string& className) const {
    for (HWND hWnd : Windows()) {
        if (Text(hWnd) == caption && (className.empty() || ClassName(hWnd) == className)) {
            return hWnd;
        }
    }
    return nullptr;
}

HWND Program::WaitForWindow(const std::string& caption, const std::string& className,
                            DWORD timeoutMs) const {
    HWND found = nullptr;
    WaitFor([&] { return (found = Find(caption, className)) != nullptr; }, timeoutMs);
    return found;
}

HWND Program::FindOwnedBox(HWND owner) const {
    HWND box = show::FindOwnedBox(owner);
    return box != nullptr && ProcessOf(box) == m_processId ? box : nullptr;
}

HWND Program::WaitForOwnedBox(HWND owner, DWORD timeoutMs) const {
    HWND found = nullptr;
    WaitFor([&] { return (found = FindOwnedBox(owner)) != nullptr; }, timeoutMs);
    return found;
}

}  // namespace show
