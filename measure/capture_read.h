/*
 * Reading a channel's two capture values, as both routines do, with the
 * one check that the library cannot be trusted to make: that the values fit
 * the 16-bit registers they come from (measure/timer_wiring.h).
 */
#ifndef OSTREVAN_MEASURE_CAPTURE_READ_H
#define OSTREVAN_MEASURE_CAPTURE_READ_H

#include <cstdint>

#include "device/tolvanio.h"

namespace measure {

/*
 * Tolvan_TimerReadCaptureCnt on `channel` into *first and *second. Its
 * status when it fails; kErrorImpossibleValue when it succeeded with a value
 * outside 0 to 65,535; 0 otherwise. Either way the values it wrote are left
 * in the outputs, which the routines then do not use.
 */
DeviceStatus ReadCaptureValues(DeviceHandle handle, std::int32_t channel, std::int32_t* first,
                               std::int32_t* second);

}  // namespace measure

#endif
