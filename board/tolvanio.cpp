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
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>

#include "board/call_line.h"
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

// One line per call (board/call_line.h), the file opened and closed each
// time so that every line is on disk even if the program is killed the
// next moment.
template <typename Format, typename... Args>
void Trace(Format format, Args... args) {
    if (g_tracePath.empty()) return;
    board::CallLine line;
    format(line, args...);
    if (std::FILE* file = std::fopen(g_tracePath.c_str(), "a")) {
        std::fwrite(line.Text().data(), 1, line.Text().size(), file);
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
    Trace(board::AppendOpen, reserved, handle);
    return handle;
}

DeviceStatus TOLVAN_CALL Tolvan_Initialize(DeviceHandle handle) {
    std::lock_guard<std::mutex> lock(g_lock);
    const DeviceStatus status = Admit(Function::kInitialize, handle);
    if (status == board::kOk) Unit().Reset();
    Trace(board::AppendInitialize, handle, status);
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_Close(DeviceHandle handle) {
    std::lock_guard<std::mutex> lock(g_lock);
    const DeviceStatus status = Admit(Function::kClose, handle);
    if (status != board::kBadHandle) g_session.reset();
    Trace(board::AppendClose, handle, status);
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_PortRead8(DeviceHandle handle, std::uint32_t address,
                                          std::uint8_t* value) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kPortRead8, handle);
    if (status == board::kOk) status = Unit().ReadPort(address, value);
    Trace(board::AppendPortRead8, handle, address, status, value);
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_PortWrite8(DeviceHandle handle, std::uint32_t address,
                                           std::uint8_t value) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kPortWrite8, handle);
    if (status == board::kOk) status = Unit().WritePort(address, value);
    Trace(board::AppendPortWrite8, handle, address, value, status);
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerStop(DeviceHandle handle, ChannelMask channels,
                                          std::int32_t arg2, std::int32_t arg3, std::int32_t arg4) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kTimerStop, handle);
    if (status == board::kOk) status = Unit().Stop(channels);
    Trace(board::AppendTimerStop, handle, channels, arg2, arg3, arg4, status);
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerStartA(DeviceHandle handle, ChannelMask channels,
                                            std::int32_t arg2, std::int32_t arg3,
                                            std::int32_t arg4) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kTimerStartA, handle);
    if (status == board::kOk) status = Unit().Start(channels);
    Trace(board::AppendTimerStartA, handle, channels, arg2, arg3, arg4, status);
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetClk(DeviceHandle handle, std::int32_t channel,
                                            ClockCode code) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kTimerSetClk, handle);
    if (status == board::kOk) status = Unit().SetClock(channel, code);
    Trace(board::AppendTimerSetClk, handle, channel, code, status);
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetLevel(DeviceHandle handle, std::int32_t level) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kTimerSetLevel, handle);
    if (status == board::kOk) status = Unit().SetLevel(level);
    Trace(board::AppendTimerSetLevel, handle, level, status);
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCapture(DeviceHandle handle, std::int32_t channel,
                                                std::int32_t firstCondition,
                                                std::int32_t secondCondition) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kTimerSetCapture, handle);
    if (status == board::kOk) status = Unit().SetCapture(channel, firstCondition, secondCondition);
    Trace(board::AppendTimerSetCapture, handle, channel, firstCondition, secondCondition, status);
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                                   std::int32_t first, std::int32_t second) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kTimerSetCaptureCnt, handle);
    if (status == board::kOk) status = Unit().SetCaptureValues(channel, first, second);
    Trace(board::AppendTimerSetCaptureCnt, handle, channel, first, second, status);
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerReadCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                                    std::int32_t* first, std::int32_t* second) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kTimerReadCaptureCnt, handle);
    if (status == board::kOk) status = Unit().ReadCaptureValues(channel, first, second);
    Trace(board::AppendTimerReadCaptureCnt, handle, channel, status, first, second);
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetCnt(DeviceHandle handle, std::int32_t channel,
                                            std::int32_t count) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kTimerSetCnt, handle);
    if (status == board::kOk) status = Unit().SetCount(channel, count);
    Trace(board::AppendTimerSetCnt, handle, channel, count, status);
    return status;
}

DeviceStatus TOLVAN_CALL Tolvan_TimerSetSinglePulse(DeviceHandle handle, std::int32_t channel,
                                                    std::int32_t arg2, std::int32_t ticks,
                                                    std::int32_t arg4) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(Function::kTimerSetSinglePulse, handle);
    if (status == board::kOk) status = Unit().SetSinglePulse(channel, arg2, ticks);
    Trace(board::AppendTimerSetSinglePulse, handle, channel, arg2, ticks, arg4, status);
    return status;
}

}  // extern "C"
