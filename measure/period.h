/*
 * The period and duty capture on channel 0: the channel counts the internal
 * clock and captures the length of one period of the input and of its high
 * phase; an overflow flag tells when no period fitted into its 16 bits.
 */
#ifndef OSTREVAN_MEASURE_PERIOD_H
#define OSTREVAN_MEASURE_PERIOD_H

#include "device/tolvanio.h"

/*
 * Captures one period of the input at clock code `code` (0 to 3) and stores
 * it in seconds in *periodSeconds, or -1.0 when channel 0 overflowed; stores
 * the high time in seconds in *highTimeSeconds unless that is null. Returns
 * 0 on success, kErrorBadArgument for a null period pointer or a code above
 * 3 (no device call), or the first failing library call's status unchanged.
 * The outputs are written only on success. Blocks for 50 ms.
 */
DeviceStatus MeasurePeriod(DeviceHandle handle, double* periodSeconds, double* highTimeSeconds,
                           ClockCode code);

#endif
