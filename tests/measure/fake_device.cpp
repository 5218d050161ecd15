/*
 * The fake device library and tick counter (see fake_device.h).
 */
#include "tests/measure/fake_device.h"

#include <algorithm>

#include "platform/kernel.h"

namespace fakedevice {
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

Answers* answersInUse = nullptr;

DeviceStatus Record(Function function, DeviceHandle handle,
                    std::initializer_list<std::int64_t> args) {
    if (answersInUse != nullptr) return answersInUse->Status(function, handle, args);
    State& s = S();
    const char* name = NameOf(function);
    s.calls.push_back(Call{name, handle, args});
    const auto position = static_cast<std::int64_t>(s.deviceCalls++);
    const auto& failing = s.script.failAtCalls;
    if (s.script.failFunction == name ||
        std::find(failing.begin(), failing.end(), position) != failing.end())
        return s.script.failStatus;
    return 0;
}

std::int64_t Flag(const void* pointer) { return pointer != nullptr ? 1 : 0; }

}  // namespace

const char* NameOf(Function function) {
    return device::FunctionName(function) + (sizeof device::kNamePrefix - 1);
}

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
void UseAnswers(Answers* answers) { answersInUse = answers; }

std::vector<std::string> CallNames() {
    std::vector<std::string> names;
    for (const Call& call : S().calls) names.push_back(call.name);
    return names;
}

}  // namespace fakedevice

using fakedevice::answersInUse;
using fakedevice::Flag;
using fakedevice::Function;
using fakedevice::Record;

extern "C" {

DeviceHandle TOLVAN_CALL Tolvan_Open(std::int32_t reserved) {
    const DeviceStatus status = Record(Function::kOpen, 0, {reserved});
    return status == 0 ? 1 : 0;
}
DeviceStatus TOLVAN_CALL Tolvan_Initialize(DeviceHandle handle) {
    return Record(Function::kInitialize, handle, {});
}
DeviceStatus TOLVAN_CALL Tolvan_Close(DeviceHandle handle) {
    return Record(Function::kClose, handle, {});
}

DeviceStatus TOLVAN_CALL Tolvan_PortRead8(DeviceHandle handle, std::uint32_t address,
                                          std::uint8_t* value) {
    const DeviceStatus status = Record(Function::kPortRead8, handle, {address, Flag(value)});
    if (status != 0 || value == nullptr) return status;
    if (answersInUse != nullptr) {
        *value = answersInUse->PortByte();
        return 0;
    }
    auto& queue = fakedevice::S().script.portReads;
    if (!queue.empty()) {
        *value = queue.front();
        queue.pop_front();
    } else {
        *value = fakedevice::S().ports[address];
    }
    return 0;
}

DeviceStatus TOLVAN_CALL Tolvan_PortWrite8(DeviceHandle handle, std::uint32_t address,
                                           std::uint8_t value) {
    const DeviceStatus status = Record(Function::kPortWrite8, handle, {address, value});
    if (status == 0 && answersInUse == nullptr) fakedevice::S().ports[address] = value;
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerStop(DeviceHandle handle, ChannelMask channels,
                                          std::int32_t arg2, std::int32_t arg3, std::int32_t arg4) {
    return Record(Function::kTimerStop, handle, {channels, arg2, arg3, arg4});
}

DeviceStatus TOLVAN_CALL Tolvan_TimerStartA(DeviceHandle handle, ChannelMask channels,
                                            std::int32_t arg2, std::int32_t arg3,
                                            std::int32_t arg4) {
    return Record(Function::kTimerStartA, handle, {channels, arg2, arg3, arg4});
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetClk(DeviceHandle handle, std::int32_t channel,
                                            ClockCode code) {
    return Record(Function::kTimerSetClk, handle, {channel, code});
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetLevel(DeviceHandle handle, std::int32_t level) {
    return Record(Function::kTimerSetLevel, handle, {level});
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCapture(DeviceHandle handle, std::int32_t channel,
                                                std::int32_t firstCondition,
                                                std::int32_t secondCondition) {
    return Record(Function::kTimerSetCapture, handle, {channel, firstCondition, secondCondition});
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                                   std::int32_t first, std::int32_t second) {
    const DeviceStatus status =
        Record(Function::kTimerSetCaptureCnt, handle, {channel, first, second});
    if (status == 0 && answersInUse == nullptr)
        fakedevice::S().captureRegisters[channel] = fakedevice::Capture{first, second};
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerReadCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                                    std::int32_t* first, std::int32_t* second) {
    if (answersInUse != nullptr) {
        const DeviceStatus status =
            Record(Function::kTimerReadCaptureCnt, handle, {channel, Flag(first), Flag(second)});
        if (status != 0 || first == nullptr || second == nullptr) return status;
        *first = answersInUse->CaptureValue();
        *second = answersInUse->CaptureValue();
        return 0;
    }
    fakedevice::State& s = fakedevice::S();
    s.now += s.script.msPerCaptureRead;
    const DeviceStatus status =
        Record(Function::kTimerReadCaptureCnt, handle, {channel, Flag(first), Flag(second)});
    if (status != 0 || first == nullptr || second == nullptr) return status;
    fakedevice::Capture value = s.captureRegisters[channel];
    auto& queue = s.script.captures[channel];
    if (!queue.empty()) {
        value = queue.front();
        queue.pop_front();
    }
    *first = value.first;
    *second = value.second;
    s.now += value.lateMs;
    return 0;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCnt(DeviceHandle handle, std::int32_t channel,
                                            std::int32_t count) {
    return Record(Function::kTimerSetCnt, handle, {channel, count});
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetSinglePulse(DeviceHandle handle, std::int32_t channel,
                                                    std::int32_t arg2, std::int32_t ticks,
                                                    std::int32_t arg4) {
    return Record(Function::kTimerSetSinglePulse, handle, {channel, arg2, ticks, arg4});
}

#if defined(_WIN32)
unsigned long __stdcall GetTickCount(void) {
#else
std::uint32_t GetTickCount(void) {
#endif
    if (answersInUse != nullptr) return answersInUse->Ticks();
    fakedevice::State& s = fakedevice::S();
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
    if (answersInUse != nullptr) {
        answersInUse->Slept(static_cast<std::uint32_t>(milliseconds));
        return;
    }
    fakedevice::State& s = fakedevice::S();
    s.calls.push_back(fakedevice::Call{"Sleep", 0, {static_cast<std::int64_t>(milliseconds)}});
    s.now += static_cast<std::uint32_t>(milliseconds);
}

}  // extern "C"
