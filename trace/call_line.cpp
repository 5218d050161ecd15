/*
 * The 14 calls' trace lines. The formats are the trace's, which people and
 * tests read: change them only together with everything that reads them.
 */
#include "trace/call_line.h"

#include <cstdarg>
#include <cstdio>

namespace trace {
namespace {

// Makes the argument exactly int, as %d requires: std::int32_t may be another type of the same
// width, such as long, and variadic arguments are not converted to fit the format. Handles, masks
// and statuses go through it too.
int I(std::int32_t v) { return static_cast<int>(v); }

// The unsigned counterpart of I, for %X.
unsigned U(std::uint32_t v) { return static_cast<unsigned>(v); }

}  // namespace

// Each call continues where the last one ended, so a line can be built in several pieces. size_
// leaves out the terminating null, and room counts it.
void CallLine::Append(const char* format, ...) {
    const std::size_t room = sizeof text_ - size_;
    // With one byte left there is space for the null alone, so a full line ignores further text.
    if (room <= 1) return;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text_ + size_, room, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text needed, not what it wrote. With size_ at 230,
    // room is 10; a text of 25 characters stores 9 and a null, and size_ must stop at 239 or
    // Text() would reach past the buffer. A negative result, an encoding error, leaves the length
    // as it was.
    if (n > 0) size_ += static_cast<std::size_t>(n) < room ? static_cast<std::size_t>(n) : room - 1;
}

// The result is the handle itself, so this line has no separate status.
void AppendOpen(CallLine& line, std::int32_t reserved, DeviceHandle result) {
    line.Append("Tolvan_Open(%d) -> %d", I(reserved), I(result));
}

void AppendInitialize(CallLine& line, DeviceHandle handle, DeviceStatus status) {
    line.Append("Tolvan_Initialize(h=%d) -> %d", I(handle), I(status));
}

void AppendClose(CallLine& line, DeviceHandle handle, DeviceStatus status) {
    line.Append("Tolvan_Close(h=%d) -> %d", I(handle), I(status));
}

// The address is padded to at least six hex digits and a larger one is not cut: handle 1, address
// 0x1F and a read value of 10 give "Tolvan_PortRead8(h=1, addr=0x00001F) -> 0 value=0x0A".
void AppendPortRead8(CallLine& line, DeviceHandle handle, std::uint32_t address,
                     DeviceStatus status, const std::uint8_t* value) {
    line.Append("Tolvan_PortRead8(h=%d, addr=0x%06X) -> %d", I(handle), U(address), I(status));
    // After a failure the line ends at the status and the pointer is not followed.
    if (status != 0) return;
    if (value != nullptr)
        line.Append(" value=0x%02X", static_cast<unsigned>(*value));
    else
        line.Append(" value=(null pointer)");
}

// The value here is an input, so it is shown whatever the status.
void AppendPortWrite8(CallLine& line, DeviceHandle handle, std::uint32_t address,
                      std::uint8_t value, DeviceStatus status) {
    line.Append("Tolvan_PortWrite8(h=%d, addr=0x%06X, value=0x%02X) -> %d", I(handle), U(address),
                static_cast<unsigned>(value), I(status));
}

// The mask is printed in decimal, so bits 1 and 3 together read mask=10. The last three arguments
// carry no label and are told apart by position.
void AppendTimerStop(CallLine& line, DeviceHandle handle, ChannelMask channels, std::int32_t arg2,
                     std::int32_t arg3, std::int32_t arg4, DeviceStatus status) {
    line.Append("Tolvan_TimerStop(h=%d, mask=%d, %d, %d, %d) -> %d", I(handle), I(channels),
                I(arg2), I(arg3), I(arg4), I(status));
}

void AppendTimerStartA(CallLine& line, DeviceHandle handle, ChannelMask channels, std::int32_t arg2,
                       std::int32_t arg3, std::int32_t arg4, DeviceStatus status) {
    line.Append("Tolvan_TimerStartA(h=%d, mask=%d, %d, %d, %d) -> %d", I(handle), I(channels),
                I(arg2), I(arg3), I(arg4), I(status));
}

void AppendTimerSetClk(CallLine& line, DeviceHandle handle, std::int32_t channel, ClockCode code,
                       DeviceStatus status) {
    line.Append("Tolvan_TimerSetClk(h=%d, ch=%d, code=%u) -> %d", I(handle), I(channel),
                static_cast<unsigned>(code), I(status));
}

void AppendTimerSetLevel(CallLine& line, DeviceHandle handle, std::int32_t level,
                         DeviceStatus status) {
    line.Append("Tolvan_TimerSetLevel(h=%d, level=%d) -> %d", I(handle), I(level), I(status));
}

void AppendTimerSetCapture(CallLine& line, DeviceHandle handle, std::int32_t channel,
                           std::int32_t firstCondition, std::int32_t secondCondition,
                           DeviceStatus status) {
    line.Append("Tolvan_TimerSetCapture(h=%d, ch=%d, first=%d, second=%d) -> %d", I(handle),
                I(channel), I(firstCondition), I(secondCondition), I(status));
}

// Both counts go in by value, so a failed call shows them too, unlike AppendTimerReadCaptureCnt.
void AppendTimerSetCaptureCnt(CallLine& line, DeviceHandle handle, std::int32_t channel,
                              std::int32_t first, std::int32_t second, DeviceStatus status) {
    line.Append("Tolvan_TimerSetCaptureCnt(h=%d, ch=%d, first=%d, second=%d) -> %d", I(handle),
                I(channel), I(first), I(second), I(status));
}

void AppendTimerReadCaptureCnt(CallLine& line, DeviceHandle handle, std::int32_t channel,
                               DeviceStatus status, const std::int32_t* first,
                               const std::int32_t* second) {
    line.Append("Tolvan_TimerReadCaptureCnt(h=%d, ch=%d) -> %d", I(handle), I(channel), I(status));
    if (status != 0) return;
    // The two counts are shown together or not at all: if either pointer is null, the other is not
    // read.
    if (first != nullptr && second != nullptr)
        line.Append(" first=%d second=%d", I(*first), I(*second));
    else
        line.Append(" (null pointer)");
}

void AppendTimerSetCnt(CallLine& line, DeviceHandle handle, std::int32_t channel,
                       std::int32_t count, DeviceStatus status) {
    line.Append("Tolvan_TimerSetCnt(h=%d, ch=%d, count=%d) -> %d", I(handle), I(channel), I(count),
                I(status));
}

// arg2 appears under the label mode, while arg4 stands bare at the end.
void AppendTimerSetSinglePulse(CallLine& line, DeviceHandle handle, std::int32_t channel,
                               std::int32_t arg2, std::int32_t ticks, std::int32_t arg4,
                               DeviceStatus status) {
    line.Append("Tolvan_TimerSetSinglePulse(h=%d, ch=%d, mode=%d, ticks=%d, %d) -> %d", I(handle),
                I(channel), I(arg2), I(ticks), I(arg4), I(status));
}

}  // namespace trace
