/*
 * The measurement cycle: a 5 ms count, a longer count where the first one
 * allows it, a period capture at a clock chosen from the count, and the
 * readout built from whatever the routines left, marked out of range where
 * its measurements contradict each other.
 */
#include "measure/cycle.h"

#include <optional>

#include "measure/frequency.h"
#include "measure/period.h"
#include "measure/ranging.h"
#include "measure/readout.h"

namespace measure {

Reading RunMeasurementCycle(DeviceHandle handle, GatePlan plan) {
    std::int32_t frequencyHz = 0;
    const bool firstTaken = MeasureFrequency(handle, &frequencyHz, kFirstCountClockCode) == 0;
    const std::int32_t firstHz = frequencyHz;
    // The gate of the count that stands: a failed re-count leaves the first
    // count in place.
    ClockCode countCode = kFirstCountClockCode;
    bool recountTaken = false;
    if (const std::optional<ClockCode> gate = RecountClockCode(frequencyHz, plan)) {
        std::int32_t recountHz = 0;
        recountTaken = MeasureFrequency(handle, &recountHz, *gate) == 0;
        if (recountTaken) {
            countCode = *gate;
            // The window's gates never wrap where it takes them; the 20 ms
            // plan's does above 3.3 MHz, and the first count says how often.
            frequencyHz = plan == GatePlan::kTwentyMs && firstTaken
                              ? ResolveWrappedRecount(firstHz, recountHz, *gate)
                              : recountHz;
        }
    }
    const bool anyCountTaken = firstTaken || recountTaken;

    // A failed capture leaves the period at 0.0, which the readout takes as
    // no period: the count is shown and no duty.
    double periodSeconds = 0.0;
    double highTimeSeconds = 0.0;
    const std::optional<ClockCode> clock = PeriodClockCode(frequencyHz);
    if (clock) MeasurePeriod(handle, &periodSeconds, &highTimeSeconds, *clock);
    const bool contradictory =
        (firstTaken && recountTaken && RecountContradicts(firstHz, frequencyHz)) ||
        (anyCountTaken && clock &&
         PeriodContradicts(frequencyHz, countCode, periodSeconds, *clock));

    Reading reading;
    reading.frequencyHz = frequencyHz;
    reading.periodSeconds = periodSeconds;
    reading.highTimeSeconds = highTimeSeconds;
    reading.countClockCode = countCode;
    reading.periodClockCode = clock;
    reading.shownFromPeriod = ShowsThePeriod(frequencyHz, periodSeconds);
    reading.shownHz = ShownValueHz(frequencyHz, periodSeconds);
    if (HasPeriod(periodSeconds)) reading.dutyPercent = DutyPercent(highTimeSeconds, periodSeconds);

    const std::string shown = FormatOneDecimal(reading.shownHz, kFrequencyWidth);
    reading.megaText = MegaText(shown);
    reading.kiloText = KiloText(shown);
    reading.unitsText = UnitsText(shown);
    reading.dutyText =
        reading.dutyPercent ? FormatOneDecimal(*reading.dutyPercent, kDutyWidth) : std::string();
    reading.outOfRange = IsOutOfRange(periodSeconds, frequencyHz, anyCountTaken, contradictory);
    return reading;
}

}  // namespace measure
