/*
 * The call recorder: a TOLVANIO.dll of our own for a user's real board,
 * so that we can see what the board maker's closed library answers. It
 * stands where that library stood and, at the first Tolvan_Open, loads it
 * by its full path: TOLVANIO-vendor.dll beside this file (the user renames
 * the maker's TOLVANIO.dll so), or the file TOLVANIO_VENDOR names, which
 * must be a full path (recorder/paths.h says why; recorder/vendor.h how
 * it is loaded). Each of the 14 calls goes through to it with the same
 * arguments, under the same prototypes (device/tolvanio.h: stdcall, every
 * argument one 32-bit slot), and its results come back unchanged. The
 * library stays loaded for the life of the process.
 *
 * Each call also makes one stamped line in the trace file (trace/stamp.h),
 * the file TOLVANIO_TRACE names or tolvanio-trace.txt in the user's
 * temporary folder, chosen anew at each Tolvan_Open and appended to: the
 * process, the time the call was made in milliseconds since the last
 * Tolvan_Open began, then the very line the simulated board writes for
 * that call and its results. Notes of the recorder's own ("#" after the
 * process) give the wall-clock time of each open, the library it forwards
 * to, and anything that went wrong. recorder/trace_writer.h says how the
 * file is written, what a kill can lose and what happens when the file
 * stops taking data.
 *
 * Each open writes its note before it loads the library, so that a library
 * whose start-up hangs still leaves the open on file. When the library
 * cannot be loaded or lacks one of the 14 exports, or the trace file
 * cannot be written, Tolvan_Open returns 0 without calling it and says why
 * in one line on the debugger's output, on standard error (wide text to a
 * console, UTF-8 to a redirect) and in the trace file; a window program,
 * which has no standard error, shows a trace file that cannot be written
 * in a message box, once for each open. The other calls then return 1, as
 * for a handle no board gave out, and are recorded as ever.
 */
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "device/functions.h"
#include "device/tolvanio.h"
#include "platform/win32.h"
#include "recorder/call_record.h"
#include "recorder/messages.h"
#include "recorder/paths.h"
#include "recorder/trace_text.h"
#include "recorder/trace_writer.h"
#include "recorder/vendor.h"
#include "text/outcome.h"

namespace {

constexpr DeviceStatus kNotForwarded = 1;
// How long an open or a close waits for the trace file to take its lines.
constexpr DWORD kWaitForTheFileMs = 1000;

// The board maker's 14 functions, under the prototypes the program calls.
using VendorLibrary = device::FunctionTable;

struct Recorder {
    HMODULE self = nullptr;
    unsigned long processId = 0;
    std::int64_t ticksPerSecond = 1;
    std::atomic<std::int64_t> openedAtNs{0};
    recorder::TraceWriter* writer = nullptr;

    // Held by Tolvan_Open while it sets up.
    CRITICAL_SECTION openLock;
    VendorLibrary vendorTable;
    std::wstring vendorPath;
    std::wstring vendorPathFolder;  // LoadedVendor::pathFolder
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

// A window program has no standard error to read.
bool HasStandardError() {
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    return err != nullptr && err != INVALID_HANDLE_VALUE && GetFileType(err) != FILE_TYPE_UNKNOWN;
}

// One line, in UTF-8, on the debugger's output and on standard error.
void Say(const std::string& what) {
    const std::wstring line = platform::WideFrom("TOLVANIO recorder: " + what, CP_UTF8);
    OutputDebugStringW((line + L"\n").c_str());
    platform::WriteErrorLine(line);
}

// Said, and noted in the trace; `box`: shown to a window program's user.
void Complain(const std::string& what, bool box = false) {
    Say(what);
    g->writer->AddNote("TOLVANIO recorder: " + what);
    if (box && !HasStandardError()) {
        const std::wstring text = platform::WideFrom(what, CP_UTF8);
        MessageBoxW(nullptr, text.c_str(), L"TOLVANIO recorder",
                    MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
    }
}

std::wstring TracePath() {
    wchar_t temp[MAX_PATH + 2] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 2, temp);
    return platform::FullPath(
        recorder::ChooseTracePath(platform::EnvironmentValue(L"TOLVANIO_TRACE"),
                                  std::wstring_view(temp, n <= MAX_PATH + 1 ? n : 0)));
}

bool ReadFlushSetting() {
    const std::wstring flush = platform::EnvironmentValue(L"TOLVANIO_TRACE_FLUSH");
    if (flush.empty() || flush == L"0") {
        g->writer->SetFlushing(false);
    } else if (flush == L"1") {
        g->writer->SetFlushing(true);
    } else {
        Complain("TOLVANIO_TRACE_FLUSH must be 0 or 1, not " + recorder::Quoted(flush));
        return false;
    }
    return true;
}

// What the library needed from PATH, when it did.
std::string PathFolderNote() {
    return "a library that the board maker's library needs is in none of its own folder, the "
           "program's and System32: it was taken from the folder " +
           recorder::QuotedPath(g->vendorPathFolder) + " on PATH";
}

const VendorLibrary* LoadVendor() {
    if (const VendorLibrary* loaded = g->vendor.load(std::memory_order_acquire)) return loaded;
    const std::wstring named = platform::EnvironmentValue(L"TOLVANIO_VENDOR");
    const text::Outcome<std::wstring> choice =
        recorder::ChooseVendorPath(named, platform::ModulePath(g->self));
    if (!choice) {
        Complain(choice.Why());
        return nullptr;
    }
    // On file before the library runs any code of its own, which may never
    // return.
    g->writer->AddNote("loading the board maker's library " + recorder::QuotedPath(*choice));
    g->writer->WriteNow(kWaitForTheFileMs);
    const text::Outcome<recorder::LoadedVendor> loaded =
        recorder::LoadVendor(*choice, !named.empty(), g->self);
    if (!loaded) {
        Complain(loaded.Why());
        return nullptr;
    }
    g->vendorTable = loaded->functions;
    g->vendorPath = loaded->path;
    g->vendorPathFolder = loaded->pathFolder;
    // Said as well as noted at each open: the board may behave otherwise
    // than with its maker's folders complete.
    if (!g->vendorPathFolder.empty()) Say(PathFolderNote());
    g->vendor.store(&g->vendorTable, std::memory_order_release);
    return &g->vendorTable;
}

// The note of when the session opened, at `opened`: the moment its calls'
// times count from, so that a replay dates each call as it was made.
std::string OpenedNote(const FILETIME& opened) {
    SYSTEMTIME t{};
    FileTimeToSystemTime(&opened, &t);
    return recorder::OpenNote(
        {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds}, g->processId);
}

// The trace file, the flush setting and the library for this open; null
// when the open must fail, said why.
const VendorLibrary* PrepareOpen(const FILETIME& opened) {
    EnterCriticalSection(&g->openLock);
    // The last session's lines go to its own file before another is taken.
    g->writer->WriteNow(kWaitForTheFileMs);
    const VendorLibrary* vendor = nullptr;
    const std::wstring path = TracePath();
    if (const text::Outcome<> used = g->writer->Use(path); !used) {
        Complain("cannot write the trace file " + recorder::QuotedPath(path) + ": " + used.Why() +
                     "; name a writable file with TOLVANIO_TRACE",
                 true);
    } else {
        g->writer->AddNote(OpenedNote(opened));
        if (ReadFlushSetting()) vendor = LoadVendor();
        if (vendor) {
            g->writer->AddNote("board maker's library: " + recorder::Utf8(g->vendorPath));
            if (!g->vendorPathFolder.empty()) g->writer->AddNote(PathFolderNote());
        }
    }
    LeaveCriticalSection(&g->openLock);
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
    g->writer->AddCall(Call(at, which, {SlotOf(args)...}, status));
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
        InitializeCriticalSection(&g->openLock);
        g->writer = new recorder::TraceWriter(g->processId, Say);
    } else if (reason == DLL_PROCESS_DETACH && g != nullptr) {
        g->writer->AtProcessEnd();
    }
    return TRUE;
}

using device::Function;

extern "C" {

DeviceHandle TOLVAN_CALL Tolvan_Open(std::int32_t reserved) {
    // The wall clock and the calls' clock read together: what the open then
    // waits for (the last session's lines, the trace file, the library) is
    // time of the session, not a shift between the two.
    const FILETIME opened = platform::SystemTimeNow();
    g->openedAtNs.store(NowNs(), std::memory_order_relaxed);
    const VendorLibrary* vendor = PrepareOpen(opened);
    const DeviceHandle handle = vendor ? vendor->open(reserved) : 0;
    g->writer->AddCall(Call(0, Function::kOpen, {reserved}, handle));
    g->writer->WriteNow(kWaitForTheFileMs);
    return handle;
}

DeviceStatus TOLVAN_CALL Tolvan_Initialize(DeviceHandle handle) {
    return ForwardAndKeep(Function::kInitialize, &VendorLibrary::initialize, handle);
}

DeviceStatus TOLVAN_CALL Tolvan_Close(DeviceHandle handle) {
    const DeviceStatus status = ForwardAndKeep(Function::kClose, &VendorLibrary::close, handle);
    g->writer->WriteNow(kWaitForTheFileMs);  // the session on file as soon as it ends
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
    g->writer->AddCall(call);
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
    g->writer->AddCall(call);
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
