/*
 * The period and duty capture on channel 0: the board's calls in their
 * fixed order around a fixed 50 ms wait, then the conversion of the two
 * capture values and the overflow test.
 */
#include "measure/period.h"

#include <cstdint>

#include "measure/capture_read.h"
#include "measure/timer_wiring.h"
#include "platform/kernel.h"

namespace measure {

namespace {

// Bit 2 goes out as 0 once per capture; the flag write after it carries the
// byte as read, bit 2 included, with only the overflow flag cleared.
constexpr std::uint8_t kWithoutBit2 = static_cast<std::uint8_t>(~kOverflowByteBit2);
constexpr std::uint8_t kWithoutOverflowFlag = static_cast<std::uint8_t>(~kOverflowFlagBit);
constexpr std::uint32_t kCaptureWaitMs = 50;

}  // namespace

DeviceStatus MeasurePeriod(DeviceHandle handle, double* periodSeconds, double* highTimeSeconds,
                           ClockCode code) {
    if (periodSeconds == nullptr) return kErrorBadArgument;
    if (code > kHighestInternalClockCode) return kErrorBadArgument;

    DeviceStatus status = 0;
    std::uint8_t before = 0;
    if ((status = Tolvan_TimerStop(handle, kPeriodChannelMask, kStartStopArg2, kStartStopArg3,
                                   kStartStopArg4)) != 0)
        return status;
    if ((status = Tolvan_PortRead8(handle, kOverflowStatusAddress, &before)) != 0) return status;
    if ((status = Tolvan_PortWrite8(handle, kOverflowStatusAddress,
                                    static_cast<std::uint8_t>(before & kWithoutBit2))) != 0)
        return status;
    if ((status = Tolvan_PortWrite8(handle, kOverflowStatusAddress,
                                    static_cast<std::uint8_t>(before & kWithoutOverflowFlag))) != 0)
        return status;
    if ((status = Tolvan_TimerSetClk(handle, kPeriodChannel, code)) != 0) return status;
    if ((status = Tolvan_TimerSetCaptureCnt(handle, kPeriodChannel, 0, 0)) != 0) return status;
    if ((status = Tolvan_TimerSetCapture(handle, kPeriodChannel, kFirstCaptureCondition,
                                         kSecondCaptureCondition)) != 0)
        return status;
    if ((status = Tolvan_TimerStartA(handle, kPeriodChannelMask, kStartStopArg2, kStartStopArg3,
                                     kStartStopArg4)) != 0)
        return status;

    // A fixed wait rather than a poll: a period of up to 65,536 ticks at the
    // slowest clock (about 21 ms) is captured well within it.
    Sleep(kCaptureWaitMs);

    std::int32_t highCapture = 0;
    std::int32_t periodCapture = 0;
    if ((status = ReadCaptureValues(handle, kPeriodChannel, &highCapture, &periodCapture)) != 0)
        return status;
    if ((status = Tolvan_TimerStop(handle, kPeriodChannelMask, kStartStopArg2, kStartStopArg3,
                                   kStartStopArg4)) != 0)
        return status;

    double period = CaptureToSeconds(periodCapture, code);
    const double highTime = CaptureToSeconds(highCapture, code);

    // Read with channel 0 stopped, so the flag cannot change under us. A
    // failure here leaves the outputs untouched like any other, so a reading
    // that never learnt whether it overflowed is never passed off as good.
    std::uint8_t after = 0;
    if ((status = Tolvan_PortRead8(handle, kOverflowStatusAddress, &after)) != 0) return status;
    const bool overflowed = (after & kOverflowFlagBit) != 0;
    // The high phase of one period cannot outlast the period: a library
    // that says so has failed the capture, as with a value beyond 16 bits.
    if (!overflowed && highCapture > periodCapture) return kErrorImpossibleValue;
    if (overflowed) period = kOverflowPeriod;

    *periodSeconds = period;
    if (highTimeSeconds != nullptr) *highTimeSeconds = highTime;
    return 0;
}

}  // namespace measure
