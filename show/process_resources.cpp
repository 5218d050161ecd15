/*
 * Counting what another process holds: memory through the process status
 * interface, windows by enumeration, GDI objects through GetGuiResources
 * or, where that answers 0 (Wine), through the process's GDI handle table.
 */
#include "show/process_resources.h"

#include <psapi.h>
#include <winternl.h>

#include <vector>

namespace show {
namespace {

/* Where the process environment block of a 32-bit process names its GDI
 * handle table. */
constexpr std::size_t kPebGdiHandleTable = 0x94;
/* Wine's table: 65,536 entries of 24 bytes (the object's 64-bit address,
 * the owner, a 16-bit generation, the object's type byte, flags, a 64-bit
 * user pointer). A free entry has type 0. */
constexpr std::size_t kGdiHandleCount = 0x10000;
constexpr std::size_t kGdiEntryBytes = 24;
constexpr std::size_t kGdiEntryType = 14;

using QueryInformationProcess = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

long CountGdiTableEntries(HANDLE process) {
    const auto query = reinterpret_cast<QueryInformationProcess>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
    if (query == nullptr) return -1;
    PROCESS_BASIC_INFORMATION basic{};
    ULONG length = 0;
    if (query(process, ProcessBasicInformation, &basic, sizeof basic, &length) != 0) return -1;
    DWORD table = 0;
    SIZE_T read = 0;
    if (!::ReadProcessMemory(
            process,
            static_cast<const BYTE*>(static_cast<void*>(basic.PebBaseAddress)) + kPebGdiHandleTable,
            &table, sizeof table, &read) ||
        read != sizeof table || table == 0) {
        return -1;
    }
    std::vector<BYTE> entries(kGdiHandleCount * kGdiEntryBytes);
    if (!::ReadProcessMemory(process, reinterpret_cast<const void*>(static_cast<ULONG_PTR>(table)),
                             entries.data(), entries.size(), &read) ||
        read != entries.size()) {
        return -1;
    }
    long used = 0;
    for (std::size_t i = 0; i < kGdiHandleCount; ++i) {
        if (entries[i * kGdiEntryBytes + kGdiEntryType] != 0) ++used;
    }
    return used;
}

struct WindowCount {
    DWORD processId;
    long count;
};

BOOL CALLBACK CountChild(HWND, LPARAM param) {
    ++reinterpret_cast<WindowCount*>(param)->count;
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND hWnd, LPARAM param) {
    auto* counted = reinterpret_cast<WindowCount*>(param);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(hWnd, &processId);
    if (processId == counted->processId) {
        ++counted->count;
        ::EnumChildWindows(hWnd, &CountChild, param);  // every descendant
    }
    return TRUE;
}

}  // namespace

long CountGdiObjects(HANDLE process) {
    const DWORD counted = ::GetGuiResources(process, GR_GDIOBJECTS);
    if (counted != 0) return static_cast<long>(counted);
    return CountGdiTableEntries(process);
}

long CountWindows(DWORD processId) {
    WindowCount counted{processId, 0};
    ::EnumWindows(&CountTopLevel, reinterpret_cast<LPARAM>(&counted));
    // Message-only windows are not top-level windows of the desktop.
    for (HWND hWnd = ::FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); hWnd != nullptr;
         hWnd = ::FindWindowExA(HWND_MESSAGE, hWnd, nullptr, nullptr)) {
        CountTopLevel(hWnd, reinterpret_cast<LPARAM>(&counted));
    }
    return counted.count;
}

ProcessResources SampleProcess(HANDLE process) {
    ProcessResources sample;
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (!::GetProcessMemoryInfo(process, &memory, sizeof memory)) return sample;
    sample.privateBytes = memory.PagefileUsage;
    sample.workingSetBytes = memory.WorkingSetSize;
    sample.windows = CountWindows(::GetProcessId(process));
    sample.gdiObjects = CountGdiObjects(process);
    // A running process always holds some handles; Wine answers 0 here.
    DWORD handles = 0;
    if (::GetProcessHandleCount(process, &handles) && handles != 0) {
        sample.handles = static_cast<long>(handles);
    }
    sample.valid = sample.gdiObjects >= 0;
    return sample;
}

std::string GdiCountMethod() {
    return "GDI objects are counted with GetGuiResources; where it answers 0, as under Wine,\n"
           "the tool reads the program's GDI handle table (named in its process environment\n"
           "block, GdiSharedHandleTable) with ReadProcessMemory and counts the entries in use.\n"
           "Windows are counted by enumerating the program's top-level windows and all their\n"
           "descendants, hidden ones included; memory is the process's private bytes and\n"
           "working set (GetProcessMemoryInfo; under Wine the private bytes are the memory\n"
           "the program has written, resident or swapped). Kernel handles are counted with\n"
           "GetProcessHandleCount where it answers; Wine answers 0 and they show as -1.";
}

}  // namespace show
