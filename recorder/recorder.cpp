/*
 * The call recorder: a TOLVANIO.dll of our own for a user's real board,
 * so that we can see what the board maker's closed library answers. It
 * stands where that library stood and, at the first Tolvan_Open, loads it
 * by its full path: TOLVANIO-vendor.dll beside this file (the user renames
 * the maker's TOLVANIO.dll so), or the file TOLVANIO_VENDOR names, which
 * must be a full path (recorder/paths.h says why). Each of the 14
 * calls goes through to it with the same arguments, under the same
 * prototypes (device/tolvanio.h: stdcall, every argument one 32-bit slot),
 * and its results come back unchanged. The library stays loaded for the
 * life of the process.
 *
 * Each call also makes one line in the trace file, the file TOLVANIO_TRACE
 * names or tolvanio-trace.txt in the user's temporary folder, chosen anew
 * at each Tolvan_Open and appended to: the time the call was made, in
 * milliseconds since the last Tolvan_Open began, then the very line the
 * simulated board writes for that call and its results (trace/call_line.h,
 * recorder/trace_text.h). Lines that begin with "#" are the recorder's own:
 * the wall-clock time and process of each open, the library it forwards
 * to, and anything that went wrong.
 *
 * How the file is written, so that recording costs a call nothing
 * measurable: a call copies its time, arguments and results into a buffer
 * in memory (recorder/pending_calls.h), under a lock held only for that; it
 * neither formats its line nor touches the file. A thread of the
 * recorder's own takes the buffer every 100 ms, makes the lines and writes
 * them to the file, and Tolvan_Open and Tolvan_Close write it at once, as
 * does the end of the process. A write hands the lines to the system, so a
 * crash or a kill of the program loses at most the lines of its last
 * 100 ms; a call that never returns has no line, but the lines before it
 * are on file within 100 ms. Only a crash of the whole system loses more,
 * the lines the system had not yet put on the disk; for that,
 * TOLVANIO_TRACE_FLUSH=1 writes each line and flushes the file to the disk
 * within the call, at the cost of a disk write per call.
 *
 * When the library cannot be loaded or lacks one of the 14 exports, or the
 * trace file cannot be written, Tolvan_Open returns 0 without calling it
 * and says why in one line on the debugger's output, on standard error and
 * in the trace file. The other calls then return 1, as for a handle no
 * board gave out, and are recorded as ever.
 */
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "device/functions.h"
#include "device/tolvanio.h"
#include "platform/win32.h"
#include "recorder/call_record.h"
#include "recorder/paths.h"
#include "recorder/pending_calls.h"
#include "recorder/trace_text.h"

namespace {

constexpr DWORD kWriteEveryMs = 100;
// Should the file stop taking lines: some seconds of the counter's busiest
// calls on the simulated board (its polling makes some 75,000 a second),
// and far longer on a real board, whose calls cross the cable.
constexpr std::size_t kPendingCeilingCalls = (16u << 20) / sizeof(recorder::CallRecord);
constexpr DeviceStatus kNotForwarded = 1;

// The board maker's 14 functions, under the prototypes the program calls.
using VendorLibrary = device::FunctionTable;

struct Recorder {
    HMODULE self = nullptr;
    unsigned long processId = 0;
    std::int64_t ticksPerSecond = 1;
    std::atomic<std::int64_t> openedAtNs{0};

    // Held by Tolvan_Open while it sets up, and by every write of the file.
    CRITICAL_SECTION fileLock;
    HANDLE traceFile = INVALID_HANDLE_VALUE;
    std::wstring tracePath;
    recorder::PendingBatch batch;  // the calls being written, their memory kept
    std::string piece;             // their text
    bool writeFailed = false;
    bool writerStarted = false;
    VendorLibrary vendorTable;
    std::wstring vendorPath;

    // Held by a call only while it adds its record.
    CRITICAL_SECTION lineLock;
    recorder::PendingCalls pending{kPendingCeilingCalls};
    bool tracing = false;

    std::atomic<bool> flushEachLine{false};
    // Set once the library is loaded with all its exports, never unset.
    std::atomic<const VendorLibrary*> vendor{nullptr};
};

// Made when the library is loaded and never freed: the end of the process
// still writes from it.
Recorder* g = nullptr;

std::int64_t NowNs() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const std::int64_t f = g->ticksPerSecond;
    return now.QuadPart / f * 1000000000 + now.QuadPart % f * 1000000000 / f;
}

std::int64_t SinceOpenNs() { return NowNs() - g->openedAtNs.load(std::memory_order_relaxed); }

std::string Narrow(std::wstring_view text, UINT codePage) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int bytes =
        WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
    return out;
}

std::wstring Widen(std::string_view text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int chars = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
    if (chars <= 0) return {};
    std::wstring out(static_cast<std::size_t>(chars), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), length, out.data(), chars);
    return out;
}

// The variable's value; unset and empty are the same.
std::wstring Environment(const wchar_t* name) {
    std::wstring value(256, L'\0');
    for (;;) {
        const DWORD n =
            GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) return {};
        if (n < value.size()) {
            value.resize(n);
            return value;
        }
        value.resize(n);
    }
}

std::wstring ModulePath(HMODULE module) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring FullPathOf(const std::wstring& path) {
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::wstring full(needed, L'\0');
    const DWORD n = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (n == 0 || n >= needed) return path;
    full.resize(n);
    return full;
}

std::wstring SystemText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring said = n && text ? std::wstring(text, n) : std::wstring();
    if (text) LocalFree(text);
    while (!said.empty() && (said.back() == L'\r' || said.back() == L'\n' || said.back() == L' ' ||
                             said.back() == L'.'))
        said.pop_back();
    if (!said.empty()) said += L" ";
    return said + L"(error " + std::to_wstring(error) + L")";
}

void WriteAll(HANDLE file, const std::string& bytes) {
    std::size_t written = 0;
    const DWORD error = platform::AppendToFile(file, bytes, written);
    if (error != 0 && !g->writeFailed) {
        // Said once, where it can still be read; the lines are lost.
        g->writeFailed = true;
        const std::wstring line = L"TOLVANIO recorder: cannot write to the trace file " +
                                  g->tracePath + L": " + platform::SystemErrorText(error) + L"\n";
        OutputDebugStringW(line.c_str());
    }
}

// Takes what the calls have left in the buffer and writes it to the file;
// the caller holds the file's lock and has just taken the line lock, which
// this lets go of.
void WriteTaken(bool toDisk) {
    g->pending.TakeInto(g->batch);
    LeaveCriticalSection(&g->lineLock);
    g->piece.clear();
    g->batch.AppendText(g->piece, g->processId);
    if (g->traceFile != INVALID_HANDLE_VALUE) {
        WriteAll(g->traceFile, g->piece);
        if (toDisk) FlushFileBuffers(g->traceFile);
    }
}

// Writes out what the calls have left in the buffer.
void WritePending(bool toDisk) {
    EnterCriticalSection(&g->fileLock);
    EnterCriticalSection(&g->lineLock);
    WriteTaken(toDisk);
    LeaveCriticalSection(&g->fileLock);
}

// Puts a line into the buffer while a trace is on, through `add`, and
// writes it at once when each line is to reach the disk within its call.
template <typename Add>
void AddLine(Add add) {
    EnterCriticalSection(&g->lineLock);
    const bool tracing = g->tracing;
    if (tracing) add(g->pending);
    LeaveCriticalSection(&g->lineLock);
    if (tracing && g->flushEachLine.load(std::memory_order_relaxed)) WritePending(true);
}

// A line of the recorder's own.
void AddNote(std::string_view line) {
    AddLine([&](recorder::PendingCalls& pending) { pending.AddNote(line); });
}

void AddCall(const recorder::CallRecord& call) {
    AddLine([&](recorder::PendingCalls& pending) { pending.AddCall(call); });
}

// One line on the debugger's output, on standard error (there is none in
// a window program, and then nothing is written) and in the trace file.
void Complain(const std::wstring& what) {
    const std::wstring line = L"TOLVANIO recorder: " + what;
    OutputDebugStringW((line + L"\n").c_str());
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err != nullptr && err != INVALID_HANDLE_VALUE) {
        const std::string text = Narrow(line, CP_ACP) + "\r\n";
        DWORD wrote = 0;
        WriteFile(err, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
    }
    AddNote(Narrow(line, CP_UTF8));
}

DWORD WINAPI WriteEveryInterval(void*) {
    for (;;) {
        Sleep(kWriteEveryMs);
        WritePending(false);
    }
}

void StartWriter() {
    if (g->writerStarted) return;
    // The thread runs this library's code until the process ends, so the
    // library must never be unloaded under it.
    HMODULE pinned = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                            reinterpret_cast<LPCWSTR>(&g), &pinned))
        return;  // then the opens, the closes and the end of the process write
    if (const HANDLE thread = CreateThread(nullptr, 0, WriteEveryInterval, nullptr, 0, nullptr)) {
        CloseHandle(thread);
        g->writerStarted = true;
    }
}

std::wstring TracePath() {
    wchar_t temp[MAX_PATH + 2] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 2, temp);
    return FullPathOf(recorder::ChooseTracePath(
        Environment(L"TOLVANIO_TRACE"), std::wstring_view(temp, n <= MAX_PATH + 1 ? n : 0)));
}

// Appends from now on to `path`, the file it was appending to if the same.
bool UseTraceFile(const std::wstring& path) {
    if (g->traceFile != INVALID_HANDLE_VALUE && path == g->tracePath) return true;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Complain(L"cannot write the trace file " + path + L": " + SystemText(GetLastError()) +
                 L"; name a writable file with TOLVANIO_TRACE");
        return false;
    }
    if (g->traceFile != INVALID_HANDLE_VALUE) {
        WritePending(false);
        CloseHandle(g->traceFile);
    }
    g->traceFile = file;
    g->tracePath = path;
    g->writeFailed = false;
    EnterCriticalSection(&g->lineLock);
    g->tracing = true;
    LeaveCriticalSection(&g->lineLock);
    StartWriter();
    return true;
}

bool ReadFlushSetting() {
    const std::wstring flush = Environment(L"TOLVANIO_TRACE_FLUSH");
    if (flush.empty() || flush == L"0") {
        g->flushEachLine = false;
    } else if (flush == L"1") {
        g->flushEachLine = true;
    } else {
        Complain(L"TOLVANIO_TRACE_FLUSH must be 0 or 1, not \"" + flush + L"\"");
        return false;
    }
    return true;
}

template <typename Function>
void Resolve(HMODULE module, const char* name, Function& function, std::wstring& missing) {
    const FARPROC found = GetProcAddress(module, name);
    if (found == nullptr) {
        missing += (missing.empty() ? L"" : L", ") + Widen(name);
        return;
    }
    static_assert(sizeof function == sizeof found);
    std::memcpy(&function, &found, sizeof function);
}

const VendorLibrary* LoadVendor() {
    if (const VendorLibrary* loaded = g->vendor.load(std::memory_order_acquire)) return loaded;
    const std::wstring named = Environment(L"TOLVANIO_VENDOR");
    const recorder::VendorChoice choice = recorder::ChooseVendorPath(named, ModulePath(g->self));
    if (choice.path.empty()) {
        Complain(choice.error);
        return nullptr;
    }
    const std::wstring& path = choice.path;

    // The path is a full one, so the file itself is never searched for. The
    // flags settle where the libraries it needs in turn come from: its own
    // folder (LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR), then the program's folder,
    // System32 and any folder the program added (..._DEFAULT_DIRS), and
    // never the current directory or PATH. Windows 7 without its 2011
    // loader update (KB2533623) and Vista lack these flags and refuse them
    // with ERROR_INVALID_PARAMETER; there LOAD_WITH_ALTERED_SEARCH_PATH at
    // least looks in the library's folder before the current directory and
    // PATH, which is what that system can do.
    HMODULE module = LoadLibraryExW(
        path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER)
        module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        const DWORD error = GetLastError();
        Complain(L"cannot load the board maker's library " + path + L": " + SystemText(error) +
                 (!named.empty() ? L""
                                 : L"; rename the board maker's TOLVANIO.dll to " +
                                       std::wstring(recorder::kVendorFileName) +
                                       L" beside the recorder, or name it with TOLVANIO_VENDOR"));
        return nullptr;
    }
    if (module == g->self) {
        FreeLibrary(module);
        Complain(path + L" is the recorder itself, not the board maker's library");
        return nullptr;
    }

    VendorLibrary table;
    std::wstring missing;
    device::ForEachFunction(
        table, [&](const char* name, auto& function) { Resolve(module, name, function, missing); });
    if (!missing.empty()) {
        const std::wstring loadedFrom = ModulePath(module);
        FreeLibrary(module);
        Complain(L"the board maker's library " + loadedFrom + L" lacks " + missing);
        return nullptr;
    }
    g->vendorTable = table;
    g->vendorPath = ModulePath(module);
    g->vendor.store(&g->vendorTable, std::memory_order_release);
    return &g->vendorTable;
}

std::string OpenedNote() {
    SYSTEMTIME t;
    GetSystemTime(&t);
    return recorder::OpenNote(
        {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds}, g->processId);
}

// The trace file, the flush setting and the library for this open; null
// when the open must fail, said why.
const VendorLibrary* PrepareOpen() {
    EnterCriticalSection(&g->fileLock);
    const VendorLibrary* vendor = nullptr;
    if (UseTraceFile(TracePath())) {
        AddNote(OpenedNote());
        if (ReadFlushSetting()) vendor = LoadVendor();
        if (vendor) AddNote("board maker's library: " + Narrow(g->vendorPath, CP_UTF8));
    }
    LeaveCriticalSection(&g->fileLock);
    return vendor;
}

// The call kept: its time, its arguments as their 32-bit slots and its
// result; the outputs are the caller's to add.
recorder::CallRecord Call(std::int64_t sinceOpenNs, device::Function function,
                          std::initializer_list<std::int32_t> arguments, std::int32_t result) {
    recorder::CallRecord call;
    call.sinceOpenNs = sinceOpenNs;
    call.function = function;
    std::size_t i = 0;
    for (const std::int32_t argument : arguments) call.arguments[i++] = argument;
    call.result = result;
    return call;
}

template <typename Function, typename... Args>
DeviceStatus Forward(Function VendorLibrary::*function, Args... args) {
    const VendorLibrary* vendor = g->vendor.load(std::memory_order_acquire);
    return vendor ? (vendor->*function)(args...) : kNotForwarded;
}

// An argument as the 32 bits of its slot.
std::int32_t SlotOf(std::int32_t value) { return value; }
std::int32_t SlotOf(std::uint32_t value) { return recorder::Slot(value); }
std::int32_t SlotOf(std::uint8_t value) { return value; }

// Forwards a call that hands nothing back through its arguments, and keeps
// it with every argument.
template <typename Pointer, typename... Args>
DeviceStatus ForwardAndKeep(device::Function which, Pointer VendorLibrary::*function,
                            Args... args) {
    const std::int64_t at = SinceOpenNs();
    const DeviceStatus status = Forward(function, args...);
    AddCall(Call(at, which, {SlotOf(args)...}, status));
    return status;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        g = new Recorder;
        g->self = instance;
        g->processId = GetCurrentProcessId();
        LARGE_INTEGER frequency;
        if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0)
            g->ticksPerSecond = frequency.QuadPart;
        g->openedAtNs = NowNs();
        InitializeCriticalSection(&g->fileLock);
        InitializeCriticalSection(&g->lineLock);
    } else if (reason == DLL_PROCESS_DETACH && g != nullptr) {
        // At the end of the process the other threads are gone, perhaps in
        // the middle of a write or of adding a line; then their lock is
        // never freed and what is left stays unwritten.
        if (TryEnterCriticalSection(&g->fileLock)) {
            if (TryEnterCriticalSection(&g->lineLock)) WriteTaken(false);
            LeaveCriticalSection(&g->fileLock);
        }
    }
    return TRUE;
}

using device::Function;

extern "C" {

DeviceHandle TOLVAN_CALL Tolvan_Open(std::int32_t reserved) {
    g->openedAtNs.store(NowNs(), std::memory_order_relaxed);
    const VendorLibrary* vendor = PrepareOpen();
    const DeviceHandle handle = vendor ? vendor->open(reserved) : 0;
    AddCall(Call(0, Function::kOpen, {reserved}, handle));
    WritePending(false);
    return handle;
}

DeviceStatus TOLVAN_CALL Tolvan_Initialize(DeviceHandle handle) {
    return ForwardAndKeep(Function::kInitialize, &VendorLibrary::initialize, handle);
}

DeviceStatus TOLVAN_CALL Tolvan_Close(DeviceHandle handle) {
    const DeviceStatus status = ForwardAndKeep(Function::kClose, &VendorLibrary::close, handle);
    WritePending(false);  // the session on file as soon as it ends
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_PortRead8(DeviceHandle handle, std::uint32_t address,
                                          std::uint8_t* value) {
    const std::int64_t at = SinceOpenNs();
    const DeviceStatus status = Forward(&VendorLibrary::portRead8, handle, address, value);
    recorder::CallRecord call =
        Call(at, Function::kPortRead8, {handle, recorder::Slot(address)}, status);
    if (status == 0 && value != nullptr) call.outputs[0] = *value;
    call.outputNull = value == nullptr;
    AddCall(call);
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_PortWrite8(DeviceHandle handle, std::uint32_t address,
                                           std::uint8_t value) {
    return ForwardAndKeep(Function::kPortWrite8, &VendorLibrary::portWrite8, handle, address,
                          value);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerStop(DeviceHandle handle, ChannelMask channels,
                                          std::int32_t arg2, std::int32_t arg3, std::int32_t arg4) {
    return ForwardAndKeep(Function::kTimerStop, &VendorLibrary::timerStop, handle, channels, arg2,
                          arg3, arg4);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerStartA(DeviceHandle handle, ChannelMask channels,
                                            std::int32_t arg2, std::int32_t arg3,
                                            std::int32_t arg4) {
    return ForwardAndKeep(Function::kTimerStartA, &VendorLibrary::timerStartA, handle, channels,
                          arg2, arg3, arg4);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetClk(DeviceHandle handle, std::int32_t channel,
                                            ClockCode code) {
    return ForwardAndKeep(Function::kTimerSetClk, &VendorLibrary::timerSetClk, handle, channel,
                          code);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetLevel(DeviceHandle handle, std::int32_t level) {
    return ForwardAndKeep(Function::kTimerSetLevel, &VendorLibrary::timerSetLevel, handle, level);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCapture(DeviceHandle handle, std::int32_t channel,
                                                std::int32_t firstCondition,
                                                std::int32_t secondCondition) {
    return ForwardAndKeep(Function::kTimerSetCapture, &VendorLibrary::timerSetCapture, handle,
                          channel, firstCondition, secondCondition);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                                   std::int32_t first, std::int32_t second) {
    return ForwardAndKeep(Function::kTimerSetCaptureCnt, &VendorLibrary::timerSetCaptureCnt, handle,
                          channel, first, second);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerReadCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                                    std::int32_t* first, std::int32_t* second) {
    const std::int64_t at = SinceOpenNs();
    const DeviceStatus status =
        Forward(&VendorLibrary::timerReadCaptureCnt, handle, channel, first, second);
    recorder::CallRecord call = Call(at, Function::kTimerReadCaptureCnt, {handle, channel}, status);
    call.outputNull = first == nullptr || second == nullptr;
    if (status == 0 && !call.outputNull) {
        call.outputs[0] = *first;
        call.outputs[1] = *second;
    }
    AddCall(call);
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCnt(DeviceHandle handle, std::int32_t channel,
                                            std::int32_t count) {
    return ForwardAndKeep(Function::kTimerSetCnt, &VendorLibrary::timerSetCnt, handle, channel,
                          count);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetSinglePulse(DeviceHandle handle, std::int32_t channel,
                                                    std::int32_t arg2, std::int32_t ticks,
                                                    std::int32_t arg4) {
    return ForwardAndKeep(Function::kTimerSetSinglePulse, &VendorLibrary::timerSetSinglePulse,
                          handle, channel, arg2, ticks, arg4);
}

}  // extern "C"
