/*
 * The call recorder's stand-in vendor library (tests/recorder/
 * echo_library.h). Status 0 only from the two calls that hand values back,
 * so that the trace shows those values.
 */
#include "tests/recorder/echo_library.h"

#include <cstring>

#include "device/tolvanio.h"

namespace {

// Each exported call passes its name and arguments through Keep, which overwrites the one record
// g_last, and a test reads that record back through Echo_LastCall. Only the latest call is held,
// so a test has to look at it before making the next one. Most exports return Keep's status as it
// is; the open call and the two that write values back drop it and give their own result.
echo::Call g_last{};

// Every argument must convert to a 64-bit integer by static_cast, so pointers go through Address
// first. There must be one to five of them: an empty pack would declare an array of no elements,
// and the record has five slots with no check in the loop. Five arguments give status 105, one
// gives 101.
template <typename... Args>
DeviceStatus Keep(const char* function, Args... args) {
    // Clearing the whole record first leaves unused argument slots at zero and supplies the
    // terminator that strncpy may not write, since the copy stops one byte short of the array.
    g_last = {};
    std::strncpy(g_last.function, function, sizeof g_last.function - 1);
    const std::int64_t values[] = {static_cast<std::int64_t>(args)...};
    g_last.argumentCount = static_cast<int>(sizeof...(args));
    for (int i = 0; i < g_last.argumentCount; ++i) g_last.arguments[i] = values[i];
    return echo::kStatusBase + g_last.argumentCount;
}

// A pointer cannot be static_cast to an integer, so it goes through uintptr_t; null is recorded as
// 0 on the usual platforms.
std::int64_t Address(const void* p) {
    return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

extern "C" {

const echo::Call* Echo_LastCall() { return &g_last; }

DeviceHandle TOLVAN_CALL Tolvan_Open(std::int32_t reserved) {
    Keep("Tolvan_Open", reserved);
    // The result carries the argument, so 5 gives handle 1005.
    return echo::kOpenHandleBase + reserved;
}

DeviceStatus TOLVAN_CALL Tolvan_Initialize(DeviceHandle handle) {
    return Keep("Tolvan_Initialize", handle);
}

DeviceStatus TOLVAN_CALL Tolvan_Close(DeviceHandle handle) { return Keep("Tolvan_Close", handle); }

DeviceStatus TOLVAN_CALL Tolvan_PortRead8(DeviceHandle handle, std::uint32_t address,
                                          std::uint8_t* value) {
    // Recorded before the null check, so a call with a null pointer still shows up. Its 99 lies
    // below every status Keep can return.
    Keep("Tolvan_PortRead8", handle, address, Address(value));
    if (value == nullptr) return 99;
    *value = echo::kPortValue;
    return 0;
}

DeviceStatus TOLVAN_CALL Tolvan_PortWrite8(DeviceHandle handle, std::uint32_t address,
                                           std::uint8_t value) {
    return Keep("Tolvan_PortWrite8", handle, address, value);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerStop(DeviceHandle handle, ChannelMask channels,
                                          std::int32_t arg2, std::int32_t arg3, std::int32_t arg4) {
    return Keep("Tolvan_TimerStop", handle, channels, arg2, arg3, arg4);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerStartA(DeviceHandle handle, ChannelMask channels,
                                            std::int32_t arg2, std::int32_t arg3,
                                            std::int32_t arg4) {
    return Keep("Tolvan_TimerStartA", handle, channels, arg2, arg3, arg4);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetClk(DeviceHandle handle, std::int32_t channel,
                                            ClockCode code) {
    return Keep("Tolvan_TimerSetClk", handle, channel, code);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetLevel(DeviceHandle handle, std::int32_t level) {
    return Keep("Tolvan_TimerSetLevel", handle, level);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCapture(DeviceHandle handle, std::int32_t channel,
                                                std::int32_t firstCondition,
                                                std::int32_t secondCondition) {
    return Keep("Tolvan_TimerSetCapture", handle, channel, firstCondition, secondCondition);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                                   std::int32_t first, std::int32_t second) {
    return Keep("Tolvan_TimerSetCaptureCnt", handle, channel, first, second);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerReadCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                                    std::int32_t* first, std::int32_t* second) {
    Keep("Tolvan_TimerReadCaptureCnt", handle, channel, Address(first), Address(second));
    // One null pointer is enough to leave both outputs unwritten.
    if (first == nullptr || second == nullptr) return 99;
    *first = echo::kFirstCapture;
    *second = echo::kSecondCapture;
    return 0;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCnt(DeviceHandle handle, std::int32_t channel,
                                            std::int32_t count) {
    return Keep("Tolvan_TimerSetCnt", handle, channel, count);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetSinglePulse(DeviceHandle handle, std::int32_t channel,
                                                    std::int32_t arg2, std::int32_t ticks,
                                                    std::int32_t arg4) {
    return Keep("Tolvan_TimerSetSinglePulse", handle, channel, arg2, ticks, arg4);
}

}  // extern "C"
