/*
 * The gate-time frequency count on channels 1 and 2: the board's calls in
 * their fixed order, then a back-to-back poll until the gate has closed,
 * and one read more where the wait's limit ended the poll.
 */
#include "measure/frequency.h"

#include "measure/capture_read.h"
#include "measure/timer_wiring.h"
#include "platform/kernel.h"

namespace measure {

namespace {

// The gate's set-up values that only this count passes.
constexpr std::int32_t kGateLevel = 4;
constexpr std::int32_t kSinglePulseArg2 = 1;
constexpr std::int32_t kSinglePulseArg4 = 0;

}  // namespace

DeviceStatus MeasureFrequency(DeviceHandle handle, std::int32_t* frequencyHz, ClockCode code) {
    if (frequencyHz == nullptr) return kErrorBadArgument;
    if (code > kHighestInternalClockCode) return kErrorBadArgument;

    std::int32_t first = 0;
    std::int32_t second = 0;
    DeviceStatus status = 0;
    if ((status = Tolvan_TimerStop(handle, kGateChannelsMask, kStartStopArg2, kStartStopArg3,
                                   kStartStopArg4)) != 0)
        return status;
    if ((status = Tolvan_TimerSetCaptureCnt(handle, kCountChannel, 0, 0)) != 0) return status;
    if ((status = ReadCaptureValues(handle, kCountChannel, &first, &second)) != 0) return status;
    if ((status = Tolvan_TimerSetClk(handle, kCountChannel, kExternalClockCode)) != 0)
        return status;
    if ((status = Tolvan_TimerSetClk(handle, kGateChannel, code)) != 0) return status;
    if ((status = Tolvan_TimerSetLevel(handle, kGateLevel)) != 0) return status;
    if ((status = Tolvan_TimerSetCapture(handle, kCountChannel, kFirstCaptureCondition,
                                         kSecondCaptureCondition)) != 0)
        return status;
    if ((status = Tolvan_TimerSetCnt(handle, kCountChannel, 0)) != 0) return status;
    if ((status = Tolvan_TimerSetSinglePulse(handle, kGateChannel, kSinglePulseArg2, kGateTicks,
                                             kSinglePulseArg4)) != 0)
        return status;
    if ((status = Tolvan_TimerStartA(handle, kGateChannelsMask, kStartStopArg2, kStartStopArg3,
                                     kStartStopArg4)) != 0)
        return status;

    // The second capture turns non-zero when the gate closes; it is polled
    // without pause so the count is taken as soon as it is there. The
    // unsigned difference keeps the limit right across a tick-counter wrap.
    const std::uint32_t start = GetTickCount();
    bool closed = false;
    while (static_cast<std::uint32_t>(GetTickCount() - start) < kGateWaitLimitMs) {
        if ((status = ReadCaptureValues(handle, kCountChannel, &first, &second)) != 0)
            return status;
        if ((closed = second != 0)) break;
    }
    // The limit passed with the second value 0. The last read may have come
    // long before it, from a gate still open, if the program was held up
    // just after it (a busy PC): its values would be a count of a whole wrap
    // less the first. Every gate is shorter than the wait, so one read now
    // sees the gate closed; only a count that wrapped to exactly 0 still
    // reads 0 here, and is taken as it stands.
    if (!closed) {
        if ((status = ReadCaptureValues(handle, kCountChannel, &first, &second)) != 0)
            return status;
    }

    if ((status = Tolvan_TimerStop(handle, kGateChannelsMask, kStartStopArg2, kStartStopArg3,
                                   kStartStopArg4)) != 0)
        return status;
    *frequencyHz = GateCountToHz(first, second, code);
    return 0;
}

}  // namespace measure
