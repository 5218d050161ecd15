/*
 * The 14 Tolvan_* functions as the measurement routines call them, each one
 * forwarding to the table that binding::Use chose. Plain C++ on both builds;
 * on Windows these are the stdcall names the routines' calls resolve to, so
 * that no executable imports the device library at load time.
 */
#include "binding/dispatch.h"

namespace {

device::FunctionTable g_table;

// The table's entry `member` called with the caller's arguments, or the
// failure of a call that reaches no board when the entry is null.
template <auto member, typename Result, Result missing, typename... Args>
Result Forward(Args... args) {
    const auto function = g_table.*member;
    return function != nullptr ? function(args...) : missing;
}

template <auto member, typename... Args>
DeviceStatus Call(Args... args) {
    return Forward<member, DeviceStatus, binding::kNoFunction>(args...);
}

using T = device::FunctionTable;

}  // namespace

namespace binding {

void Use(const device::FunctionTable& table) { g_table = table; }

}  // namespace binding

extern "C" {

DeviceHandle TOLVAN_CALL Tolvan_Open(std::int32_t reserved) {
    return Forward<&T::open, DeviceHandle, 0>(reserved);
}

DeviceStatus TOLVAN_CALL Tolvan_Initialize(DeviceHandle handle) {
    return Call<&T::initialize>(handle);
}

DeviceStatus TOLVAN_CALL Tolvan_Close(DeviceHandle handle) { return Call<&T::close>(handle); }

DeviceStatus TOLVAN_CALL Tolvan_PortRead8(DeviceHandle handle, std::uint32_t address,
                                          std::uint8_t* value) {
    return Call<&T::portRead8>(handle, address, value);
}

DeviceStatus TOLVAN_CALL Tolvan_PortWrite8(DeviceHandle handle, std::uint32_t address,
                                           std::uint8_t value) {
    return Call<&T::portWrite8>(handle, address, value);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerStop(DeviceHandle handle, ChannelMask channels,
                                          std::int32_t arg2, std::int32_t arg3, std::int32_t arg4) {
    return Call<&T::timerStop>(handle, channels, arg2, arg3, arg4);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerStartA(DeviceHandle handle, ChannelMask channels,
                                            std::int32_t arg2, std::int32_t arg3,
                                            std::int32_t arg4) {
    return Call<&T::timerStartA>(handle, channels, arg2, arg3, arg4);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetClk(DeviceHandle handle, std::int32_t channel,
                                            ClockCode code) {
    return Call<&T::timerSetClk>(handle, channel, code);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetLevel(DeviceHandle handle, std::int32_t level) {
    return Call<&T::timerSetLevel>(handle, level);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCapture(DeviceHandle handle, std::int32_t channel,
                                                std::int32_t firstCondition,
                                                std::int32_t secondCondition) {
    return Call<&T::timerSetCapture>(handle, channel, firstCondition, secondCondition);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                                   std::int32_t first, std::int32_t second) {
    return Call<&T::timerSetCaptureCnt>(handle, channel, first, second);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerReadCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                                    std::int32_t* first, std::int32_t* second) {
    return Call<&T::timerReadCaptureCnt>(handle, channel, first, second);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCnt(DeviceHandle handle, std::int32_t channel,
                                            std::int32_t count) {
    return Call<&T::timerSetCnt>(handle, channel, count);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetSinglePulse(DeviceHandle handle, std::int32_t channel,
                                                    std::int32_t arg2, std::int32_t ticks,
                                                    std::int32_t arg4) {
    return Call<&T::timerSetSinglePulse>(handle, channel, arg2, ticks, arg4);
}

}  // extern "C"
