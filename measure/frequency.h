/*
 * The gate-time frequency count: channel 1 makes a gate of 2.5 ms x 2^code,
 * channel 2 counts the input's cycles within it, and the difference of
 * channel 2's two captures gives the frequency in whole hertz.
 */
#ifndef OSTREVAN_MEASURE_FREQUENCY_H
#define OSTREVAN_MEASURE_FREQUENCY_H

#include <cstdint>

#include "device/tolvanio.h"

/*
 * Counts the input for one gate at clock code `code` (0 to 3) and stores
 * the frequency in hertz in *frequencyHz. Returns 0 on success,
 * kErrorBadArgument for a null output or a code above 3 (no device call),
 * or the first failing library call's status unchanged. *frequencyHz is
 * written only on success. Blocks for up to 50 ms waiting for the gate.
 */
DeviceStatus MeasureFrequency(DeviceHandle handle, std::int32_t* frequencyHz, ClockCode code);

#endif
