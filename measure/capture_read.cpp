/*
 * The capture read and its range check.
 */
#include "measure/capture_read.h"

#include "measure/timer_wiring.h"

namespace measure {

namespace {

// Both ends are inclusive: 0 and 65,535 pass, while -1 and 65,536 fail.
constexpr bool FitsTheRegister(std::int32_t value) {
    return value >= 0 && value <= kHighestCaptureValue;
}

}  // namespace

DeviceStatus ReadCaptureValues(DeviceHandle handle, std::int32_t channel, std::int32_t* first,
                               std::int32_t* second) {
    const DeviceStatus status = Tolvan_TimerReadCaptureCnt(handle, channel, first, second);
    // Returning here keeps the library's own status and skips judging outputs that a failed call
    // may not have set.
    if (status != 0) return status;
    return FitsTheRegister(*first) && FitsTheRegister(*second) ? 0 : kErrorImpossibleValue;
}

}  // namespace measure
