/*
 * Child processes with CreateProcess, the Windows half of running one.
 * The child inherits the environment with TOLVANIO_SIM as asked, its
 * command line is UTF-16, and its output goes to files.
 */
#include <windows.h>

#include <cstdint>

#include "platform/win32.h"
#include "tests/cli/child_process.h"
#include "tests/common/sim_settings.h"

namespace clitest {
namespace {

SECURITY_ATTRIBUTES Inherited() {
    SECURITY_ATTRIBUTES inherit{};
    inherit.nLength = sizeof inherit;
    inherit.bInheritHandle = TRUE;
    return inherit;
}

HANDLE InheritableFile(const std::string& path) {
    SECURITY_ATTRIBUTES inherit = Inherited();
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The child's standard output, or null for none.
HANDLE OutputHandle(const Child& child, Output output) {
    SECURITY_ATTRIBUTES inherit = Inherited();
    switch (output) {
        case Output::kCollected:
            return InheritableFile(child.outPath);
        case Output::kDiskFull:
            // Windows has no full device; Wine opens the host's /dev/full
            // through its \\?\unix\ prefix, and gives its ENOSPC as a full disk.
            return CreateFileA("\\\\?\\unix\\dev\\full", GENERIC_WRITE, 0, &inherit, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        case Output::kClosed:
            return nullptr;
        case Output::kPipeNeverRead:  // the tests that block a write run natively
        case Output::kPipeWithoutReader: {
            HANDLE read = nullptr;
            HANDLE write = nullptr;
            if (!CreatePipe(&read, &write, &inherit, 0)) return nullptr;
            CloseHandle(read);
            return write;
        }
    }
    return nullptr;
}

// One argument of a command line, in double quotes as the C runtime reads
// them back (the tests' arguments end in no backslash).
std::string CommandLineArgument(const std::string& arg) {
    std::string out = "\"";
    for (const char c : arg) {
        if (c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

Child StartChild(const std::string& program, const std::vector<std::string>& args,
                 const std::optional<std::string>& sim, Output output) {
    Child child = NewChild(GetCurrentProcessId(), program, args, sim);
    commontest::SetSimSettings(sim);

    HANDLE out = OutputHandle(child, output);
    HANDLE err = InheritableFile(child.errPath);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::string commandLine = CommandLineArgument(program);
    for (const std::string& a : args) commandLine += " " + CommandLineArgument(a);
    PROCESS_INFORMATION process{};
    // The arguments are UTF-8, and reach the child as UTF-16 whatever the
    // system's code page, as a console gives a user's typing.
    std::wstring wideCommandLine = platform::WideFrom(commandLine, CP_UTF8);
    if (CreateProcessW(nullptr, wideCommandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
        CloseHandle(process.hThread);
        child.id = static_cast<long long>(reinterpret_cast<std::intptr_t>(process.hProcess));
    }
    if (out != nullptr && out != INVALID_HANDLE_VALUE) CloseHandle(out);
    CloseHandle(err);
    return child;
}

ChildResult WaitChild(const Child& child) {
    ChildResult result;
    HANDLE process = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(child.id));
    if (process != nullptr) {
        if (WaitForSingleObject(process, kChildDeadlineMs) == WAIT_OBJECT_0) {
            DWORD code = 0;
            if (GetExitCodeProcess(process, &code)) result.exitCode = static_cast<int>(code);
        } else {
            TerminateProcess(process, 1);
            // Its output files stay open until it has gone.
            WaitForSingleObject(process, kChildDeadlineMs);
            FailKilledAtDeadline(child);
        }
        CloseHandle(process);
    }
    TakeOutput(child, result);
    return result;
}

}  // namespace clitest
