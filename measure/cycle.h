/*
 * One measurement cycle on an open board, as the counter window runs it on
 * every timer tick: the auto-ranged gate count, the period capture where it
 * applies, and the texts and out-of-range flag the window shows.
 */
#ifndef OSTREVAN_MEASURE_CYCLE_H
#define OSTREVAN_MEASURE_CYCLE_H

#include <cstdint>
#include <optional>
#include <string>

#include "device/tolvanio.h"
#include "measure/ranging.h"

namespace measure {

/* What one cycle measured and what the window shows of it. */
struct Reading {
    /* The gate count in Hz after auto-ranging; 0 when no count succeeded. */
    std::int32_t frequencyHz = 0;
    /* The captured period in seconds; 0.0 when none was taken or the capture
     * failed, -1.0 when channel 0 overflowed. */
    double periodSeconds = 0.0;
    /* The captured high time in seconds; meaningful only while
     * periodSeconds is above 0.0. */
    double highTimeSeconds = 0.0;
    /* The value the readout shows, in Hz, before it is formatted: the
     * period's reciprocal where that resolves finer than the count, the
     * count otherwise. Whatever shows or logs a reading takes it from here,
     * so that the ranging is decided once, by the cycle. */
    double shownHz = 0.0;
    /* Whether shownHz is the period's reciprocal rather than the count. */
    bool shownFromPeriod = false;
    /* The gate clock code of the count that frequencyHz holds: the
     * re-count's where one was taken, else the first, 5 ms count's (1). */
    ClockCode countClockCode = 1;
    /* The clock code of the period capture; none where none was made. */
    std::optional<ClockCode> periodClockCode;
    /* The duty ratio in percent that dutyText shows; none without a
     * measured period. */
    std::optional<double> dutyPercent;
    std::string megaText;   // the MHz digit: one character
    std::string kiloText;   // the kHz digits: three characters
    std::string unitsText;  // the Hz digits with the tenth: five characters
    std::string dutyText;   // the duty ratio in percent, or empty
    bool outOfRange = false;
};

/*
 * Measures once on the open board `handle` and builds the reading. The
 * routines' statuses decide nothing but whether any count was taken: the
 * values they left are used as they stand. Blocks for up to about 150 ms.
 * `plan` chooses the recount's gate (measure/ranging.h): the window's, or
 * 20 ms at every frequency with its wrap resolved from the first count.
 */
Reading RunMeasurementCycle(DeviceHandle handle, GatePlan plan = GatePlan::kWindow);

}  // namespace measure

#endif
