/*
 * The simulated board under the library's own names: the 14 Tolvan_*
 * functions, exported by plain name from TOLVANIO.dll on Windows and linked
 * by name natively (the board's tests and the bench call them so), and the
 * marker by which a program learns that the library it loaded is this
 * simulated board and not a real board's.
 */
#include "board/functions.h"

namespace {

const device::FunctionTable& Board() { return board::Functions(); }

}  // namespace

extern "C" {

// Exported by its attribute, not by the .def file of the 14 that the call
// recorder shares.
TOLVAN_EXPORT std::int32_t TOLVAN_CALL Ostrevan_SimulatedBoard() { return 1; }

DeviceHandle TOLVAN_CALL Tolvan_Open(std::int32_t reserved) { return Board().open(reserved); }

DeviceStatus TOLVAN_CALL Tolvan_Initialize(DeviceHandle handle) {
    return Board().initialize(handle);
}

DeviceStatus TOLVAN_CALL Tolvan_Close(DeviceHandle handle) { return Board().close(handle); }

DeviceStatus TOLVAN_CALL Tolvan_PortRead8(DeviceHandle handle, std::uint32_t address,
                                          std::uint8_t* value) {
    return Board().portRead8(handle, address, value);
}

DeviceStatus TOLVAN_CALL Tolvan_PortWrite8(DeviceHandle handle, std::uint32_t address,
                                           std::uint8_t value) {
    return Board().portWrite8(handle, address, value);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerStop(DeviceHandle handle, ChannelMask channels,
                                          std::int32_t arg2, std::int32_t arg3, std::int32_t arg4) {
    return Board().timerStop(handle, channels, arg2, arg3, arg4);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerStartA(DeviceHandle handle, ChannelMask channels,
                                            std::int32_t arg2, std::int32_t arg3,
                                            std::int32_t arg4) {
    return Board().timerStartA(handle, channels, arg2, arg3, arg4);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetClk(DeviceHandle handle, std::int32_t channel,
                                            ClockCode code) {
    return Board().timerSetClk(handle, channel, code);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetLevel(DeviceHandle handle, std::int32_t level) {
    return Board().timerSetLevel(handle, level);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCapture(DeviceHandle handle, std::int32_t channel,
                                                std::int32_t firstCondition,
                                                std::int32_t secondCondition) {
    return Board().timerSetCapture(handle, channel, firstCondition, secondCondition);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                                   std::int32_t first, std::int32_t second) {
    return Board().timerSetCaptureCnt(handle, channel, first, second);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerReadCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                                    std::int32_t* first, std::int32_t* second) {
    return Board().timerReadCaptureCnt(handle, channel, first, second);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCnt(DeviceHandle handle, std::int32_t channel,
                                            std::int32_t count) {
    return Board().timerSetCnt(handle, channel, count);
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetSinglePulse(DeviceHandle handle, std::int32_t channel,
                                                    std::int32_t arg2, std::int32_t ticks,
                                                    std::int32_t arg4) {
    return Board().timerSetSinglePulse(handle, channel, arg2, ticks, arg4);
}

}  // extern "C"
