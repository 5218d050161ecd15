/*
 * A measurement cycle's Reading made up for a test that shows or prints
 * one: its four texts and its flag, and the numbers behind them when they
 * matter.
 */
#ifndef OSTREVAN_TESTS_COMMON_READINGS_H
#define OSTREVAN_TESTS_COMMON_READINGS_H

#include <cstdint>

#include "measure/cycle.h"

namespace commontest {

/* The texts as the window's four fields show them. */
struct ShownTexts {
    const char* mega;
    const char* kilo;
    const char* units;
    const char* duty;
};

inline measure::Reading MakeReading(const ShownTexts& shown, bool outOfRange,
                                    std::int32_t frequencyHz = 0, double periodSeconds = 0.0,
                                    double highTimeSeconds = 0.0) {
    measure::Reading reading;
    reading.frequencyHz = frequencyHz;
    reading.periodSeconds = periodSeconds;
    reading.highTimeSeconds = highTimeSeconds;
    reading.megaText = shown.mega;
    reading.kiloText = shown.kilo;
    reading.unitsText = shown.units;
    reading.dutyText = shown.duty;
    reading.outOfRange = outOfRange;
    return reading;
}

}  // namespace commontest

#endif
