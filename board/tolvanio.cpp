/*
 * The simulated board behind the 14 functions of TOLVANIO.dll: one board on
 * the cable, configured from TOLVANIO_SIM at each open, its timer unit run
 * on the real monotonic clock, every call optionally traced to a file.
 *
 * The statuses are board::Status, in board/timer_unit.h. Tolvan_Open
 * returns 0 for no board: board=absent, a bad TOLVANIO_SIM, an argument
 * other than 0, a failure asked for, or a board already open.
 *
 * A call with the open handle is checked in this order: unplugged, made to
 * fail, then its arguments. Tolvan_Close releases the handle even when it
 * fails, so a caller that ignores its status (as the counter does) can
 * always open again. The start and stop calls' last three arguments and
 * the single pulse's last are accepted as they come and not used.
 */
#include "device/tolvanio.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>

#include "board/debugger_output.h"
#include "board/sim_config.h"
#include "board/timer_unit.h"

namespace {

using board::Function;

std::int64_t MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Session {
    DeviceHandle handle = 0;
    board::SimConfig config;
    std::int64_t openedAtNs = 0;
    std::uint64_t calls[board::kFunctionCount] = {};
    std::mt19937_64 random;
    std::unique_ptr<board::TimerUnit> unit;
};

// The library's whole state. Calls come one at a time from the counter's
// one thread, but the lock keeps any other caller correct as well.
std::mutex g_lock;
std::unique_ptr<Session> g_session;
DeviceHandle g_lastHandle = 0;
std::uint64_t g_openCalls = 0;
std::string g_tracePath;  // from the last open whose configuration was good

// One line per call, opened and closed each time so that every line is on
// disk even if the program is killed the next moment.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Trace(const char* format, ...) {
    if (g_tracePath.empty()) return;
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (std::FILE* file = std::fopen(g_tracePath.c_str(), "a")) {
        std::fputs(line, file);
        std::fputc('\n', file);
        std::fclose(file);
    }
}

void Complain(const std::string& what) {
    const std::string line = "TOLVANIO: " + what + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    board::WriteToDebugger(line.c_str());
}

// Whether a call on `handle` reaches the board, and if not, why.
DeviceStatus Admit(Function function, DeviceHandle handle) {
    if (!g_session || handle == 0 || handle != g_session->handle) return board::kBadHandle;
    Session& s = *g_session;
    const std::uint64_t call = ++s.calls[static_cast<int>(function)];
    if (s.config.unplugAfterSeconds &&
        static_cast<double>(MonotonicNs() - s.openedAtNs) >= *s.config.unplugAfterSeconds * 1e9)
        return board::kUnplugged;
    if (s.config.Fails(function, call)) return board::kInjectedFailure;
    return board::kOk;
}

board::TimerUnit& Unit() { return *g_session->unit; }

int I(std::int32_t v) { return static_cast<int>(v); }

}  // namespace

extern "C" {

DeviceHandle TOLVAN_CALL Tolvan_Open(std::int32_t reserved) {
    std::lock_guard<std::mutex> lock(g_lock);
    ++g_openCalls;
    const board::SimConfigResult parsed = board::ParseSimConfig(std::getenv("TOLVANIO_SIM"));
    if (!parsed.config) {
        Complain(parsed.error);
        return 0;
    }
    const board::SimConfig& config = *parsed.config;
    g_tracePath = config.tracePath;
    DeviceHandle handle = 0;
    if (reserved == 0 && config.boardPresent && !g_session &&
        !config.Fails(Function::kOpen, g_openCalls)) {
        auto session = std::make_unique<Session>();
        handle = g_lastHandle = g_lastHandle >= 0x7FFFFFFF ? 1 : g_lastHandle + 1;
        session->handle = handle;
        session->config = config;
        session->openedAtNs = MonotonicNs();
        session->random.seed(config.seed ? *config.seed
                                         : static_cast<std::uint64_t>(session->openedAtNs));
        std::mt19937_64* random = &session->random;
        session->unit = std::make_unique<board::TimerUnit>(
            board::InputSignal{config.frequencyHz, config.dutyPercent}, MonotonicNs,
            [random] { return std::uniform_real_distribution<double>(0.0, 1.0)(*random); });
        g_session = std::move(session);
    }
    Trace("Tolvan_Open(%d) -> %d", I(reserved), I(handle));
    return handle;
}

DeviceStatus TOLVAN_CALL Tolvan_Initialize(DeviceHandle handle) {
    std::lock_guard<std::mutex> lock(g_lock);
    const DeviceStatus status = Admit(Function::kInitialize, handle);
    if (status == board::kOk) Unit().Reset();
    Trace("Tolvan_Initialize(h=%d) -> %d", I(handle), I(status));
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_Close(DeviceHandle handle) {
    std::lock_guard<std::mutex> lock(g_lock);
    const DeviceStatus status = Admit(Function::kClose, handle);
    if (status != board::kBadHandle) g_session.reset();
    Trace("Tolvan_Close(h=%d) -> %d", I(handle), I(status));
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_PortRead8(DeviceHandle handle, std::uint32_t address,
                                          std::uint8_t* value) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kPortRead8, handle);
    if (status == board::kOk) status = Unit().ReadPort(address, value);
    if (status == board::kOk)
        Trace("Tolvan_PortRead8(h=%d, addr=0x%06X) -> 0 value=0x%02X", I(handle),
              static_cast<unsigned>(address), static_cast<unsigned>(*value));
    else
        Trace("Tolvan_PortRead8(h=%d, addr=0x%06X) -> %d", I(handle),
              static_cast<unsigned>(address), I(status));
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_PortWrite8(DeviceHandle handle, std::uint32_t address,
                                           std::uint8_t value) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kPortWrite8, handle);
    if (status == board::kOk) status = Unit().WritePort(address, value);
    Trace("Tolvan_PortWrite8(h=%d, addr=0x%06X, value=0x%02X) -> %d", I(handle),
          static_cast<unsigned>(address), static_cast<unsigned>(value), I(status));
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerStop(DeviceHandle handle, ChannelMask channels,
                                          std::int32_t arg2, std::int32_t arg3, std::int32_t arg4) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kTimerStop, handle);
    if (status == board::kOk) status = Unit().Stop(channels);
    Trace("Tolvan_TimerStop(h=%d, mask=%d, %d, %d, %d) -> %d", I(handle), I(channels), I(arg2),
          I(arg3), I(arg4), I(status));
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerStartA(DeviceHandle handle, ChannelMask channels,
                                            std::int32_t arg2, std::int32_t arg3,
                                            std::int32_t arg4) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kTimerStartA, handle);
    if (status == board::kOk) status = Unit().Start(channels);
    Trace("Tolvan_TimerStartA(h=%d, mask=%d, %d, %d, %d) -> %d", I(handle), I(channels), I(arg2),
          I(arg3), I(arg4), I(status));
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetClk(DeviceHandle handle, std::int32_t channel,
                                            ClockCode code) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kTimerSetClk, handle);
    if (status == board::kOk) status = Unit().SetClock(channel, code);
    Trace("Tolvan_TimerSetClk(h=%d, ch=%d, code=%u) -> %d", I(handle), I(channel),
          static_cast<unsigned>(code), I(status));
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetLevel(DeviceHandle handle, std::int32_t level) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kTimerSetLevel, handle);
    if (status == board::kOk) status = Unit().SetLevel(level);
    Trace("Tolvan_TimerSetLevel(h=%d, level=%d) -> %d", I(handle), I(level), I(status));
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCapture(DeviceHandle handle, std::int32_t channel,
                                                std::int32_t firstCondition,
                                                std::int32_t secondCondition) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kTimerSetCapture, handle);
    if (status == board::kOk) status = Unit().SetCapture(channel, firstCondition, secondCondition);
    Trace("Tolvan_TimerSetCapture(h=%d, ch=%d, first=%d, second=%d) -> %d", I(handle), I(channel),
          I(firstCondition), I(secondCondition), I(status));
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                                   std::int32_t first, std::int32_t second) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kTimerSetCaptureCnt, handle);
    if (status == board::kOk) status = Unit().SetCaptureValues(channel, first, second);
    Trace("Tolvan_TimerSetCaptureCnt(h=%d, ch=%d, first=%d, second=%d) -> %d", I(handle),
          I(channel), I(first), I(second), I(status));
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerReadCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                                    std::int32_t* first, std::int32_t* second) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kTimerReadCaptureCnt, handle);
    if (status == board::kOk) status = Unit().ReadCaptureValues(channel, first, second);
    if (status == board::kOk)
        Trace("Tolvan_TimerReadCaptureCnt(h=%d, ch=%d) -> 0 first=%d second=%d", I(handle),
              I(channel), I(*first), I(*second));
    else
        Trace("Tolvan_TimerReadCaptureCnt(h=%d, ch=%d) -> %d", I(handle), I(channel), I(status));
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCnt(DeviceHandle handle, std::int32_t channel,
                                            std::int32_t count) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kTimerSetCnt, handle);
    if (status == board::kOk) status = Unit().SetCount(channel, count);
    Trace("Tolvan_TimerSetCnt(h=%d, ch=%d, count=%d) -> %d", I(handle), I(channel), I(count),
          I(status));
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetSinglePulse(DeviceHandle handle, std::int32_t channel,
                                                    std::int32_t arg2, std::int32_t ticks,
                                                    std::int32_t arg4) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kTimerSetSinglePulse, handle);
    if (status == board::kOk) status = Unit().SetSinglePulse(channel, arg2, ticks);
    Trace("Tolvan_TimerSetSinglePulse(h=%d, ch=%d, mode=%d, ticks=%d, %d) -> %d", I(handle),
          I(channel), I(arg2), I(ticks), I(arg4), I(status));
    return status;
}

}  // extern "C"
