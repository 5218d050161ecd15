/*
 * A stand-in vendor library that keeps its own record of the calls made to
 * it, for the recorder's kill test: the time of each call, on the
 * performance counter in nanoseconds, in a file that TALLY_RECORD names,
 * mapped into memory, so that the record survives the process being
 * killed. The file holds the number of calls (64 bits) and then each
 * call's time (64 bits each). Every call succeeds, and takes some 13 us,
 * as a call of the simulated board does (the counter makes some 75,000 a
 * second), so that the child calls at the pace of a real cycle. Windows
 * only.
 */
#include <windows.h>

#include <cstdint>

#include "device/tolvanio.h"

namespace {

constexpr std::uint64_t kMostCalls = 1u << 22;

std::uint64_t* g_record = nullptr;
std::int64_t g_ticksPerSecond = 1;

constexpr std::int64_t kCallNs = 13000;

void Tally() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const std::int64_t f = g_ticksPerSecond;
    for (LARGE_INTEGER until = now; (until.QuadPart - now.QuadPart) * 1000000000 / f < kCallNs;)
        QueryPerformanceCounter(&until);
    if (g_record == nullptr || g_record[0] >= kMostCalls) return;
    g_record[1 + g_record[0]] = static_cast<std::uint64_t>(now.QuadPart / f * 1000000000 +
                                                           now.QuadPart % f * 1000000000 / f);
    ++g_record[0];
}

void MapRecord() {
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0)
        g_ticksPerSecond = frequency.QuadPart;
    wchar_t path[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"TALLY_RECORD", path, MAX_PATH) == 0) return;
    const HANDLE file =
        CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::uint64_t bytes = (kMostCalls + 1) * sizeof(std::uint64_t);
    const HANDLE mapping =
        CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(bytes), nullptr);
    if (mapping == nullptr) return;
    g_record = static_cast<std::uint64_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) MapRecord();
    return TRUE;
}

extern "C" {

DeviceHandle TOLVAN_CALL Tolvan_Open(std::int32_t) {
    Tally();
    return 1;
}
DeviceStatus TOLVAN_CALL Tolvan_Initialize(DeviceHandle) {
    Tally();
    return 0;
}
DeviceStatus TOLVAN_CALL Tolvan_Close(DeviceHandle) {
    Tally();
    return 0;
}
DeviceStatus TOLVAN_CALL Tolvan_PortRead8(DeviceHandle, std::uint32_t, std::uint8_t* value) {
    Tally();
    if (value) *value = 0;
    return 0;
}
DeviceStatus TOLVAN_CALL Tolvan_PortWrite8(DeviceHandle, std::uint32_t, std::uint8_t) {
    Tally();
    return 0;
}
DeviceStatus TOLVAN_CALL Tolvan_TimerStop(DeviceHandle, ChannelMask, std::int32_t, std::int32_t,
                                          std::int32_t) {
    Tally();
    return 0;
}
DeviceStatus TOLVAN_CALL Tolvan_TimerStartA(DeviceHandle, ChannelMask, std::int32_t, std::int32_t,
                                            std::int32_t) {
    Tally();
    return 0;
}
DeviceStatus TOLVAN_CALL Tolvan_TimerSetClk(DeviceHandle, std::int32_t, ClockCode) {
    Tally();
    return 0;
}
DeviceStatus TOLVAN_CALL Tolvan_TimerSetLevel(DeviceHandle, std::int32_t) {
    Tally();
    return 0;
}
DeviceStatus TOLVAN_CALL Tolvan_TimerSetCapture(DeviceHandle, std::int32_t, std::int32_t,
                                                std::int32_t) {
    Tally();
    return 0;
}
DeviceStatus TOLVAN_CALL Tolvan_TimerSetCaptureCnt(DeviceHandle, std::int32_t, std::int32_t,
                                                   std::int32_t) {
    Tally();
    return 0;
}
DeviceStatus TOLVAN_CALL Tolvan_TimerReadCaptureCnt(DeviceHandle, std::int32_t, std::int32_t* first,
                                                    std::int32_t* second) {
    Tally();
    if (first) *first = 0;
    if (second) *second = 0;
    return 0;
}
DeviceStatus TOLVAN_CALL Tolvan_TimerSetCnt(DeviceHandle, std::int32_t, std::int32_t) {
    Tally();
    return 0;
}
DeviceStatus TOLVAN_CALL Tolvan_TimerSetSinglePulse(DeviceHandle, std::int32_t, std::int32_t,
                                                    std::int32_t, std::int32_t) {
    Tally();
    return 0;
}

}  // extern "C"
