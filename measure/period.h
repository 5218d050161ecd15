/*
 * The period and duty capture on channel 0: the channel counts the internal
 * clock and captures the length of one period of the input and of its high
 * phase; an overflow flag tells when no period fitted into its 16 bits.
 */
#ifndef OSTREVAN_MEASURE_PERIOD_H
#define OSTREVAN_MEASURE_PERIOD_H

#include <cstdint>

#include "device/tolvanio.h"
#include "measure/timer_wiring.h"

namespace measure {

/*
 * Captures one period of the input at clock code `code` (0 to 3) and stores
 * it in seconds in *periodSeconds, or kOverflowPeriod when channel 0
 * overflowed; stores the high time in seconds in *highTimeSeconds unless
 * that is null. Returns 0 on success, kErrorBadArgument for a null period
 * pointer or a code above 3 (no device call), the first failing library
 * call's status unchanged, or kErrorImpossibleValue for a capture no signal
 * gives (a value beyond 16 bits, or a high time longer than the period it
 * lies in, with no overflow). The outputs are written only on success.
 * Blocks for 50 ms.
 */
DeviceStatus MeasurePeriod(DeviceHandle handle, double* periodSeconds, double* highTimeSeconds,
                           ClockCode code);

/* The period reported when channel 0 overflowed during a capture. */
constexpr double kOverflowPeriod = -1.0;

/*
 * Seconds from a capture value of channel 0 at clock code `code` (0 to 3):
 * the value plus one is the number of count-clock ticks, and a tick lasts
 * 2^code / 25 MHz. The sum is taken in 64 bits, so no value a library may
 * deliver overflows it.
 */
constexpr double CaptureToSeconds(std::int32_t capture, ClockCode code) {
    const std::int32_t rate =
        kCountClockHz / (std::int32_t{1} << (code & kHighestInternalClockCode));
    return static_cast<double>(std::int64_t{capture} + 1) / static_cast<double>(rate);
}

}  // namespace measure

#endif
