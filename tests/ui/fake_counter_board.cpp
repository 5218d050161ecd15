/*
 * The recording fake of the device library's connection calls and of the
 * measurement cycle, for the in-process window tests.
 */
#include "tests/ui/fake_counter_board.h"

#include <algorithm>

namespace fakeboard {
namespace {

struct State {
    DeviceHandle openResult = 1;
    measure::Reading reading;
    std::vector<std::string> log;
};

State& S() {
    static State state;
    return state;
}

void Record(const char* name, long long argument) {
    S().log.push_back(std::string(name) + "(" + std::to_string(argument) + ")");
}

}  // namespace

void Reset(DeviceHandle openResult) {
    S().openResult = openResult;
    S().reading = measure::Reading{};
    S().log.clear();
}

void SetReading(const measure::Reading& reading) { S().reading = reading; }

const std::vector<std::string>& Log() { return S().log; }

int Count(const std::string& entry) {
    return static_cast<int>(std::count(S().log.begin(), S().log.end(), entry));
}

}  // namespace fakeboard

extern "C" {

DeviceHandle TOLVAN_CALL Tolvan_Open(std::int32_t reserved) {
    fakeboard::Record("Open", reserved);
    return fakeboard::S().openResult;
}

DeviceStatus TOLVAN_CALL Tolvan_Initialize(DeviceHandle handle) {
    fakeboard::Record("Initialize", handle);
    return 5;  // a failure, which the window does not look at
}

DeviceStatus TOLVAN_CALL Tolvan_Close(DeviceHandle handle) {
    fakeboard::Record("Close", handle);
    return 5;
}

}  // extern "C"

// The window runs the window's plan alone; the plan is no part of what the
// fake records.
measure::Reading measure::RunMeasurementCycle(DeviceHandle handle, GatePlan) {
    fakeboard::Record("Cycle", handle);
    return fakeboard::S().reading;
}
