/*
 * The measurement cycle: a 5 ms count, a longer count where the first one
 * allows it, a period capture at a clock chosen from the count, and the
 * readout built from whatever the routines left.
 */
#include "measure/cycle.h"

#include <optional>

#include "measure/conversion.h"
#include "measure/frequency.h"
#include "measure/period.h"
#include "measure/readout.h"

namespace {

constexpr ClockCode kFirstGateCode = 1;  // 5 ms
constexpr std::size_t kFrequencyWidth = 9;
constexpr std::size_t kDutyWidth = 5;

}  // namespace

Reading RunMeasurementCycle(DeviceHandle handle) {
    Reading reading;

    bool anyCountTaken = MeasureFrequency(handle, &reading.frequencyHz, kFirstGateCode) == 0;
    // A failed re-count leaves the first count in place.
    if (const std::optional<ClockCode> gate = RecountClockCode(reading.frequencyHz))
        if (MeasureFrequency(handle, &reading.frequencyHz, *gate) == 0) anyCountTaken = true;

    // A failed capture leaves the period at 0.0, which the readout takes as
    // no period: the count is shown and no duty.
    if (const std::optional<ClockCode> clock = PeriodClockCode(reading.frequencyHz))
        MeasurePeriod(handle, &reading.periodSeconds, &reading.highTimeSeconds, *clock);

    const ReadoutFields fields = SplitReadout(FormatOneDecimal(
        ShownValueHz(reading.frequencyHz, reading.periodSeconds), kFrequencyWidth));
    reading.megaText = fields.megaText;
    reading.kiloText = fields.kiloText;
    reading.unitsText = fields.unitsText;
    if (reading.periodSeconds > 0.0)
        reading.dutyText = FormatOneDecimal(
            DutyPercent(reading.highTimeSeconds, reading.periodSeconds), kDutyWidth);
    reading.outOfRange = IsOutOfRange(reading.periodSeconds, reading.frequencyHz, anyCountTaken);
    return reading;
}
