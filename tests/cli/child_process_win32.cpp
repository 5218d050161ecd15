/*
 * Child processes with CreateProcess, the Windows-only part of the board's
 * tests. The child inherits the environment with TOLVANIO_SIM as asked,
 * and its output goes to files.
 */
#include <windows.h>

#include <cstdint>

#include "tests/cli/child_process.h"
#include "tests/common/sim_settings.h"

namespace clitest {
namespace {

HANDLE InheritableFile(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{};
    inherit.nLength = sizeof inherit;
    inherit.bInheritHandle = TRUE;
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string Quote(const std::string& arg) {
    std::string out = "\"";
    for (const char c : arg) {
        if (c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

Child StartChild(const std::string& program, const std::vector<std::string>& args,
                 const std::optional<std::string>& sim) {
    Child child = NewChildFiles(GetCurrentProcessId());
    commontest::SetSimSettings(sim);

    HANDLE out = InheritableFile(child.outPath);
    HANDLE err = InheritableFile(child.errPath);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::string commandLine = Quote(program);
    for (const std::string& a : args) commandLine += " " + Quote(a);
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
        CloseHandle(process.hThread);
        child.id = static_cast<long long>(reinterpret_cast<std::intptr_t>(process.hProcess));
    }
    CloseHandle(out);
    CloseHandle(err);
    return child;
}

ChildResult WaitChild(const Child& child) {
    ChildResult result;
    HANDLE process = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(child.id));
    if (process != nullptr) {
        WaitForSingleObject(process, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process, &code)) result.exitCode = static_cast<int>(code);
        CloseHandle(process);
    }
    TakeOutput(child, result);
    return result;
}

}  // namespace clitest
