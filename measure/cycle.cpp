/*
 * The measurement cycle: a 5 ms count, a longer count where the first one
 * allows it, a period capture at a clock chosen from the count, and the
 * readout built from whatever the routines left.
 */
#include "measure/cycle.h"

#include <optional>

#include "measure/frequency.h"
#include "measure/period.h"
#include "measure/ranging.h"
#include "measure/readout.h"

namespace measure {

namespace {

constexpr ClockCode kFirstGateCode = 1;  // 5 ms

}  // namespace

Reading RunMeasurementCycle(DeviceHandle handle) {
    std::int32_t frequencyHz = 0;
    bool anyCountTaken = MeasureFrequency(handle, &frequencyHz, kFirstGateCode) == 0;
    // A failed re-count leaves the first count in place.
    if (const std::optional<ClockCode> gate = RecountClockCode(frequencyHz))
        if (MeasureFrequency(handle, &frequencyHz, *gate) == 0) anyCountTaken = true;

    // A failed capture leaves the period at 0.0, which the readout takes as
    // no period: the count is shown and no duty.
    double periodSeconds = 0.0;
    double highTimeSeconds = 0.0;
    if (const std::optional<ClockCode> clock = PeriodClockCode(frequencyHz))
        MeasurePeriod(handle, &periodSeconds, &highTimeSeconds, *clock);

    Reading reading;
    reading.frequencyHz = frequencyHz;
    reading.periodSeconds = periodSeconds;
    reading.highTimeSeconds = highTimeSeconds;
    reading.shownFromPeriod = ShowsThePeriod(frequencyHz, periodSeconds);
    reading.shownHz = ShownValueHz(frequencyHz, periodSeconds);
    if (HasPeriod(periodSeconds)) reading.dutyPercent = DutyPercent(highTimeSeconds, periodSeconds);

    const std::string shown = FormatOneDecimal(reading.shownHz, kFrequencyWidth);
    reading.megaText = MegaText(shown);
    reading.kiloText = KiloText(shown);
    reading.unitsText = UnitsText(shown);
    reading.dutyText =
        reading.dutyPercent ? FormatOneDecimal(*reading.dutyPercent, kDutyWidth) : std::string();
    reading.outOfRange = IsOutOfRange(periodSeconds, frequencyHz, anyCountTaken);
    return reading;
}

}  // namespace measure
