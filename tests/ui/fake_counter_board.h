/*
 * What the counter window's in-process tests put in place of the device
 * library and of the measurement cycle: the three calls the window makes
 * itself (open, initialise, close) and a cycle that hands out a chosen
 * reading, all recorded in one log in call order.
 */
#ifndef OSTREVAN_TESTS_UI_FAKE_COUNTER_BOARD_H
#define OSTREVAN_TESTS_UI_FAKE_COUNTER_BOARD_H

#include <string>
#include <vector>

#include "device/tolvanio.h"
#include "measure/cycle.h"

namespace fakeboard {

/* Clears the log; Tolvan_Open will return `openResult`. */
void Reset(DeviceHandle openResult = 1);
/* The reading every following cycle returns. */
void SetReading(const measure::Reading& reading);
/* "Open(0)", "Initialize(5)", "Cycle(5)", "Close(5)", ... */
const std::vector<std::string>& Log();
int Count(const std::string& entry);

}  // namespace fakeboard

#endif
