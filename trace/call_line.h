/*
 * The trace line of each of the 14 library calls: its name, its arguments,
 * its status and what it handed back. The simulated board writes these
 * lines to its trace, and the call recorder (recorder/) writes the very same
 * lines for the board maker's library, so that a trace of a user's board
 * reads like one of the simulated board and the two can be compared line by
 * line.
 *
 * A line is formatted into a fixed buffer of its own, with no allocation, so
 * that the recorder can make one within a call at no measurable cost. Only
 * a call that succeeded has outputs to show; a pointer it was given that is
 * null is said, not read. Plain C++, tested on both builds.
 */
#ifndef OSTREVAN_TRACE_CALL_LINE_H
#define OSTREVAN_TRACE_CALL_LINE_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "device/tolvanio.h"

namespace trace {

class CallLine {
public:
    /* Appends to the line as printf would; what does not fit is cut off. */
    void Append(const char* format, ...) __attribute__((format(printf, 2, 3)));

    std::string_view Text() const { return {text_, size_}; }

private:
    // The longest call's line with every number at its widest is under 160.
    char text_[240] = {};
    std::size_t size_ = 0;
};

void AppendOpen(CallLine& line, std::int32_t reserved, DeviceHandle result);
void AppendInitialize(CallLine& line, DeviceHandle handle, DeviceStatus status);
void AppendClose(CallLine& line, DeviceHandle handle, DeviceStatus status);
void AppendPortRead8(CallLine& line, DeviceHandle handle, std::uint32_t address,
                     DeviceStatus status, const std::uint8_t* value);
void AppendPortWrite8(CallLine& line, DeviceHandle handle, std::uint32_t address,
                      std::uint8_t value, DeviceStatus status);
void AppendTimerStop(CallLine& line, DeviceHandle handle, ChannelMask channels, std::int32_t arg2,
                     std::int32_t arg3, std::int32_t arg4, DeviceStatus status);
void AppendTimerStartA(CallLine& line, DeviceHandle handle, ChannelMask channels, std::int32_t arg2,
                       std::int32_t arg3, std::int32_t arg4, DeviceStatus status);
void AppendTimerSetClk(CallLine& line, DeviceHandle handle, std::int32_t channel, ClockCode code,
                       DeviceStatus status);
void AppendTimerSetLevel(CallLine& line, DeviceHandle handle, std::int32_t level,
                         DeviceStatus status);
void AppendTimerSetCapture(CallLine& line, DeviceHandle handle, std::int32_t channel,
                           std::int32_t firstCondition, std::int32_t secondCondition,
                           DeviceStatus status);
void AppendTimerSetCaptureCnt(CallLine& line, DeviceHandle handle, std::int32_t channel,
                              std::int32_t first, std::int32_t second, DeviceStatus status);
void AppendTimerReadCaptureCnt(CallLine& line, DeviceHandle handle, std::int32_t channel,
                               DeviceStatus status, const std::int32_t* first,
                               const std::int32_t* second);
void AppendTimerSetCnt(CallLine& line, DeviceHandle handle, std::int32_t channel,
                       std::int32_t count, DeviceStatus status);
void AppendTimerSetSinglePulse(CallLine& line, DeviceHandle handle, std::int32_t channel,
                               std::int32_t arg2, std::int32_t ticks, std::int32_t arg4,
                               DeviceStatus status);

}  // namespace trace

#endif
