/*
 * The scripted fake device library and tick counter (see fake_device.h).
 */
#include "tests/fake/fake_device.h"

#include <algorithm>

#include "platform/kernel.h"

namespace fake {
namespace {

struct State {
    Script script;
    std::vector<Call> calls;
    std::size_t deviceCalls = 0;
    std::uint32_t now = 0;
    std::size_t tickReads = 0;
    std::map<std::int32_t, Capture> captureRegisters;
    std::map<std::uint32_t, std::uint8_t> ports;
};

State& S() {
    static State state;
    return state;
}

DeviceStatus Record(const char* name, DeviceHandle handle, std::vector<std::int64_t> args) {
    State& s = S();
    s.calls.push_back(Call{name, handle, std::move(args)});
    const auto position = static_cast<std::int64_t>(s.deviceCalls++);
    const auto& failing = s.script.failAtCalls;
    if (s.script.failFunction == name ||
        std::find(failing.begin(), failing.end(), position) != failing.end())
        return s.script.failStatus;
    return 0;
}

std::int64_t Flag(const void* pointer) { return pointer != nullptr ? 1 : 0; }

}  // namespace

void Reset(const Script& script) {
    State& s = S();
    s = State{};
    s.script = script;
    s.now = script.startTicks;
}

Script& Current() { return S().script; }
const std::vector<Call>& Calls() { return S().calls; }
std::size_t DeviceCallCount() { return S().deviceCalls; }
std::uint32_t Now() { return S().now; }
std::size_t GetTickCountCalls() { return S().tickReads; }
std::map<std::uint32_t, std::uint8_t>& PortBytes() { return S().ports; }

std::vector<std::string> CallNames() {
    std::vector<std::string> names;
    for (const Call& call : S().calls) names.push_back(call.name);
    return names;
}

}  // namespace fake

using fake::Flag;
using fake::Record;

extern "C" {

DeviceHandle TOLVAN_CALL Tolvan_Open(std::int32_t reserved) {
    const DeviceStatus status = Record("Open", 0, {reserved});
    return status == 0 ? 1 : 0;
}
DeviceStatus TOLVAN_CALL Tolvan_Initialize(DeviceHandle handle) {
    return Record("Initialize", handle, {});
}
DeviceStatus TOLVAN_CALL Tolvan_Close(DeviceHandle handle) { return Record("Close", handle, {}); }

DeviceStatus TOLVAN_CALL Tolvan_PortRead8(DeviceHandle handle, std::uint32_t address,
                                          std::uint8_t* value) {
    const DeviceStatus status = Record("PortRead8", handle, {address, Flag(value)});
    if (status != 0 || value == nullptr) return status;
    auto& queue = fake::S().script.portReads;
    if (!queue.empty()) {
        *value = queue.front();
        queue.pop_front();
    } else {
        *value = fake::S().ports[address];
    }
    return 0;
}

DeviceStatus TOLVAN_CALL Tolvan_PortWrite8(DeviceHandle handle, std::uint32_t address,
                                           std::uint8_t value) {
    const DeviceStatus status = Record("PortWrite8", handle, {address, value});
    if (status == 0) fake::S().ports[address] = value;
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerStop(DeviceHandle handle, ChannelMask channels,
                                          std::int32_t arg2, std::int32_t arg3, std::int32_t arg4) {
    return Record("TimerStop", handle, {channels, arg2, arg3, arg4});
}

DeviceStatus TOLVAN_CALL Tolvan_TimerStartA(DeviceHandle handle, ChannelMask channels,
                                            std::int32_t arg2, std::int32_t arg3,
                                            std::int32_t arg4) {
    return Record("TimerStartA", handle, {channels, arg2, arg3, arg4});
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetClk(DeviceHandle handle, std::int32_t channel,
                                            ClockCode code) {
    return Record("TimerSetClk", handle, {channel, code});
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetLevel(DeviceHandle handle, std::int32_t level) {
    return Record("TimerSetLevel", handle, {level});
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCapture(DeviceHandle handle, std::int32_t channel,
                                                std::int32_t firstCondition,
                                                std::int32_t secondCondition) {
    return Record("TimerSetCapture", handle, {channel, firstCondition, secondCondition});
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                                   std::int32_t first, std::int32_t second) {
    const DeviceStatus status = Record("TimerSetCaptureCnt", handle, {channel, first, second});
    if (status == 0) fake::S().captureRegisters[channel] = fake::Capture{first, second};
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerReadCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                                    std::int32_t* first, std::int32_t* second) {
    fake::State& s = fake::S();
    s.now += s.script.msPerCaptureRead;
    const DeviceStatus status =
        Record("TimerReadCaptureCnt", handle, {channel, Flag(first), Flag(second)});
    if (status != 0 || first == nullptr || second == nullptr) return status;
    fake::Capture value = s.captureRegisters[channel];
    auto& queue = s.script.captures[channel];
    if (!queue.empty()) {
        value = queue.front();
        queue.pop_front();
    }
    *first = value.first;
    *second = value.second;
    return 0;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCnt(DeviceHandle handle, std::int32_t channel,
                                            std::int32_t count) {
    return Record("TimerSetCnt", handle, {channel, count});
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetSinglePulse(DeviceHandle handle, std::int32_t channel,
                                                    std::int32_t arg2, std::int32_t ticks,
                                                    std::int32_t arg4) {
    return Record("TimerSetSinglePulse", handle, {channel, arg2, ticks, arg4});
}

#if defined(_WIN32)
unsigned long __stdcall GetTickCount(void) {
#else
std::uint32_t GetTickCount(void) {
#endif
    fake::State& s = fake::S();
    const std::uint32_t ticks = s.now;
    s.now += s.script.msPerGetTickCount;
    ++s.tickReads;
    return ticks;
}

#if defined(_WIN32)
void __stdcall Sleep(unsigned long milliseconds) {
#else
void Sleep(std::uint32_t milliseconds) {
#endif
    fake::State& s = fake::S();
    s.calls.push_back(fake::Call{"Sleep", 0, {static_cast<std::int64_t>(milliseconds)}});
    s.now += static_cast<std::uint32_t>(milliseconds);
}

}  // extern "C"
