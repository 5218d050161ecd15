/*
 * The simulated board behind the 14 functions of TOLVANIO.dll: one board on
 * the cable, configured from TOLVANIO_SIM at each open, its timer unit run
 * on the real monotonic clock, every call optionally traced to a file.
 * They are reached as a table, board::Functions(): the native programs
 * use it directly, and board/exports.cpp gives them the library's names.
 *
 * The statuses are board::Status, in board/library.h. Tolvan_Open returns
 * 0 for no board: board=absent, a bad TOLVANIO_SIM, a trace file that
 * cannot be written, an argument other than 0, a failure asked for, a
 * board already open in this process, or a named board (board=NAME) open
 * in another.
 *
 * A call with the open handle is checked in this order: unplugged, made to
 * fail, then its arguments. Tolvan_Close releases the handle even when it
 * fails, so a caller that ignores its status (as the counter does) can
 * always open again. The start and stop calls' last three arguments and
 * the single pulse's last are accepted as they come and not used.
 */
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "board/functions.h"
#include "board/host.h"
#include "board/library.h"
#include "board/sim_config.h"
#include "board/timer_unit.h"
#include "text/message_quote.h"
#include "trace/call_line.h"
#include "trace/stamp.h"

namespace {

using board::TimerUnit;
using device::Function;

std::int64_t MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Session {
    DeviceHandle handle = 0;
    board::SimConfig config;
    std::int64_t openedAtNs = 0;
    std::uint64_t calls[device::kFunctionCount] = {};
    std::mt19937_64 random;
    std::unique_ptr<TimerUnit> unit;
    std::unique_ptr<board::BoardHold> hold;  // a named board's, let go of with the session
};

// Where the calls are traced: the path of the last open whose configuration
// was good, and whether a write to it has failed since; whether its lines
// are stamped, and the open their times count from.
struct TraceFile {
    std::string path;
    bool broken = false;
    bool stamped = false;
    std::int64_t openedAtNs = 0;
};

// The library's whole state. Calls come one at a time from the counter's
// one thread, but the lock keeps any other caller correct as well.
std::mutex g_lock;
std::unique_ptr<Session> g_session;
DeviceHandle g_lastHandle = 0;
std::uint64_t g_openCalls = 0;
TraceFile g_trace;

void Complain(const std::string& what) { board::WriteComplaint("TOLVANIO: " + what); }

std::string CannotWriteTrace(const std::string& path, const std::string& why) {
    return "cannot write the trace file " + text::QuoteForMessage(path) + ": " + why;
}

// A failed write is said once; the calls after it are not traced, so that
// the file never holds a trace with a hole in it.
void Trace(const trace::CallLine& line) {
    if (g_trace.path.empty() || g_trace.broken) return;
    const text::Outcome<> appended = board::AppendLine(g_trace.path, line.Text());
    if (appended) return;
    g_trace.broken = true;
    Complain(CannotWriteTrace(g_trace.path, appended.Why()) +
             "; the calls after this one are not traced");
}

// Whether a call on `handle` reaches the board, and if not, why; and how
// late it is to return.
DeviceStatus Admit(Function function, DeviceHandle handle, std::uint64_t& lateMs) {
    if (!g_session || handle == 0 || handle != g_session->handle) return board::kBadHandle;
    Session& s = *g_session;
    const std::uint64_t call = ++s.calls[static_cast<int>(function)];
    lateMs = s.config.StallMs(function, call);
    if (s.config.unplugAfterSeconds &&
        static_cast<double>(MonotonicNs() - s.openedAtNs) >= *s.config.unplugAfterSeconds * 1e9)
        return board::kUnplugged;
    if (s.config.Fails(function, call)) return board::kInjectedFailure;
    return board::kOk;
}

// One call on a handle, the same for the 13 functions that take one: under
// the lock, admitted, the unit's operation (only when admitted), then the
// trace line that `describe` makes from the status. Tolvan_Close lets go
// of the board whenever the handle was the open one, even when it fails.
// Tolvan_Open takes the same steps in an order of its own: it has no
// handle to admit, and whether its trace line can be written decides
// whether it opens at all. A stamped line's time is the call's start, as
// the recorder's is.
//
// A stalled call (stall=) waits out of the lock, its outputs already
// written: the board runs on meanwhile, as a real one would while the
// program that called it was held up.
template <typename Operation, typename Describe>
DeviceStatus Serve(Function function, DeviceHandle handle, Operation operation, Describe describe) {
    std::uint64_t lateMs = 0;
    DeviceStatus status = 0;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        const std::int64_t calledAtNs = MonotonicNs();
        status = Admit(function, handle, lateMs);
        if (status == board::kOk) status = operation(*g_session->unit);
        if (function == Function::kClose && status != board::kBadHandle) g_session.reset();
        trace::CallLine line;
        if (g_trace.stamped)
            trace::AppendCallStamp(line, board::CurrentProcessId(),
                                   calledAtNs - g_trace.openedAtNs);
        describe(line, status);
        Trace(line);
    }
    if (lateMs != 0) std::this_thread::sleep_for(std::chrono::milliseconds(lateMs));
    return status;
}

std::unique_ptr<Session> NewSession(const board::SimConfig& config, DeviceHandle handle) {
    auto session = std::make_unique<Session>();
    session->handle = handle;
    session->config = config;
    session->openedAtNs = MonotonicNs();
    session->random.seed(config.seed ? *config.seed
                                     : static_cast<std::uint64_t>(session->openedAtNs));
    std::mt19937_64* random = &session->random;
    // The noise's seed is drawn only for a noisy input, so that a steady
    // one's phases stay those its seed always gave.
    const std::uint64_t noiseSeed = config.noise.Steady() ? 0 : session->random();
    session->unit = std::make_unique<TimerUnit>(
        board::InputSignal{config.frequencyHz, config.dutyPercent}, MonotonicNs,
        [random] { return std::uniform_real_distribution<double>(0.0, 1.0)(*random); },
        board::Oscillators{config.clockPpm, config.noise, noiseSeed}, config.wiring);
    return session;
}

// The 14 functions, under names of their own so that a program may link
// them beside the Tolvan_* names of its own dispatch; board/exports.cpp
// gives them the library's names.

// Tolvan_Open under the lock; `lateMs` says how late it is to return.
DeviceHandle OpenLocked(std::int32_t reserved, std::uint64_t& lateMs) {
    std::lock_guard<std::mutex> lock(g_lock);
    const std::int64_t calledAtNs = MonotonicNs();
    ++g_openCalls;
    const std::optional<std::string> settings = board::ReadSettingsText();
    const text::Outcome<board::SimConfig> parsed =
        board::ParseSimConfig(settings ? settings->c_str() : nullptr);
    if (!parsed) {
        Complain(parsed.Why());
        return 0;
    }
    const board::SimConfig& config = *parsed;
    lateMs = config.StallMs(Function::kOpen, g_openCalls);
    std::unique_ptr<Session> opened;
    if (reserved == 0 && config.boardPresent && !g_session &&
        !config.Fails(Function::kOpen, g_openCalls))
        opened = NewSession(config, g_lastHandle >= 0x7FFFFFFF ? 1 : g_lastHandle + 1);
    // One board on a USB cable is one program's at a time. Only a board
    // given a name is held so, against every process that names it: the
    // tests run many programs on the simulated board at once, each with a
    // signal of its own, and a board they all shared would refuse all but
    // one of them, at random. So a board is the process's own unless named,
    // and a test that wants two programs to meet on one board names one of
    // its own. Refused as a real board refuses, silently; only a hold that
    // could not even be asked for is said.
    if (opened && !config.boardName.empty()) {
        text::Outcome<std::unique_ptr<board::BoardHold>> claim =
            board::ClaimBoard(config.boardName);
        if (!claim)
            Complain("TOLVANIO_SIM: cannot take the board " +
                     text::QuoteForMessage(config.boardName) + ": " + claim.Why());
        else
            opened->hold = *std::move(claim);
        if (!opened->hold) opened.reset();
    }
    const DeviceHandle handle = opened ? opened->handle : 0;

    // The trace file is refused like any other bad setting: its first line,
    // this call's, must reach it.
    trace::CallLine line;
    if (config.traceTimes) trace::AppendCallStamp(line, board::CurrentProcessId(), 0);
    trace::AppendOpen(line, reserved, handle);
    if (!config.tracePath.empty()) {
        const text::Outcome<> appended = board::AppendLine(config.tracePath, line.Text());
        if (!appended) {
            Complain("TOLVANIO_SIM: " + CannotWriteTrace(config.tracePath, appended.Why()));
            return 0;
        }
    }
    g_trace = TraceFile{config.tracePath, false, config.traceTimes, calledAtNs};
    if (opened) {
        g_lastHandle = handle;
        g_session = std::move(opened);
    }
    return handle;
}

DeviceHandle TOLVAN_CALL Open(std::int32_t reserved) {
    std::uint64_t lateMs = 0;
    const DeviceHandle handle = OpenLocked(reserved, lateMs);
    if (lateMs != 0) std::this_thread::sleep_for(std::chrono::milliseconds(lateMs));
    return handle;
}

DeviceStatus TOLVAN_CALL Initialize(DeviceHandle handle) {
    return Serve(
        Function::kInitialize, handle,
        [](TimerUnit& unit) {
            unit.Reset();
            return DeviceStatus{board::kOk};
        },
        [&](trace::CallLine& line, DeviceStatus status) {
            trace::AppendInitialize(line, handle, status);
        });
}

DeviceStatus TOLVAN_CALL Close(DeviceHandle handle) {
    return Serve(
        Function::kClose, handle, [](TimerUnit&) { return DeviceStatus{board::kOk}; },
        [&](trace::CallLine& line, DeviceStatus status) {
            trace::AppendClose(line, handle, status);
        });
}

DeviceStatus TOLVAN_CALL PortRead8(DeviceHandle handle, std::uint32_t address,
                                   std::uint8_t* value) {
    return Serve(
        Function::kPortRead8, handle,
        [&](TimerUnit& unit) { return unit.ReadPort(address, value); },
        [&](trace::CallLine& line, DeviceStatus status) {
            trace::AppendPortRead8(line, handle, address, status, value);
        });
}

DeviceStatus TOLVAN_CALL PortWrite8(DeviceHandle handle, std::uint32_t address,
                                    std::uint8_t value) {
    return Serve(
        Function::kPortWrite8, handle,
        [&](TimerUnit& unit) { return unit.WritePort(address, value); },
        [&](trace::CallLine& line, DeviceStatus status) {
            trace::AppendPortWrite8(line, handle, address, value, status);
        });
}

DeviceStatus TOLVAN_CALL TimerStop(DeviceHandle handle, ChannelMask channels, std::int32_t arg2,
                                   std::int32_t arg3, std::int32_t arg4) {
    return Serve(
        Function::kTimerStop, handle, [&](TimerUnit& unit) { return unit.Stop(channels); },
        [&](trace::CallLine& line, DeviceStatus status) {
            trace::AppendTimerStop(line, handle, channels, arg2, arg3, arg4, status);
        });
}

DeviceStatus TOLVAN_CALL TimerStartA(DeviceHandle handle, ChannelMask channels, std::int32_t arg2,
                                     std::int32_t arg3, std::int32_t arg4) {
    return Serve(
        Function::kTimerStartA, handle, [&](TimerUnit& unit) { return unit.Start(channels); },
        [&](trace::CallLine& line, DeviceStatus status) {
            trace::AppendTimerStartA(line, handle, channels, arg2, arg3, arg4, status);
        });
}

DeviceStatus TOLVAN_CALL TimerSetClk(DeviceHandle handle, std::int32_t channel, ClockCode code) {
    return Serve(
        Function::kTimerSetClk, handle,
        [&](TimerUnit& unit) { return unit.SetClock(channel, code); },
        [&](trace::CallLine& line, DeviceStatus status) {
            trace::AppendTimerSetClk(line, handle, channel, code, status);
        });
}

DeviceStatus TOLVAN_CALL TimerSetLevel(DeviceHandle handle, std::int32_t level) {
    return Serve(
        Function::kTimerSetLevel, handle, [&](TimerUnit& unit) { return unit.SetLevel(level); },
        [&](trace::CallLine& line, DeviceStatus status) {
            trace::AppendTimerSetLevel(line, handle, level, status);
        });
}

DeviceStatus TOLVAN_CALL TimerSetCapture(DeviceHandle handle, std::int32_t channel,
                                         std::int32_t firstCondition,
                                         std::int32_t secondCondition) {
    return Serve(
        Function::kTimerSetCapture, handle,
        [&](TimerUnit& unit) { return unit.SetCapture(channel, firstCondition, secondCondition); },
        [&](trace::CallLine& line, DeviceStatus status) {
            trace::AppendTimerSetCapture(line, handle, channel, firstCondition, secondCondition,
                                         status);
        });
}

DeviceStatus TOLVAN_CALL TimerSetCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                            std::int32_t first, std::int32_t second) {
    return Serve(
        Function::kTimerSetCaptureCnt, handle,
        [&](TimerUnit& unit) { return unit.SetCaptureValues(channel, first, second); },
        [&](trace::CallLine& line, DeviceStatus status) {
            trace::AppendTimerSetCaptureCnt(line, handle, channel, first, second, status);
        });
}

DeviceStatus TOLVAN_CALL TimerReadCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                             std::int32_t* first, std::int32_t* second) {
    return Serve(
        Function::kTimerReadCaptureCnt, handle,
        [&](TimerUnit& unit) { return unit.ReadCaptureValues(channel, first, second); },
        [&](trace::CallLine& line, DeviceStatus status) {
            trace::AppendTimerReadCaptureCnt(line, handle, channel, status, first, second);
        });
}

DeviceStatus TOLVAN_CALL TimerSetCnt(DeviceHandle handle, std::int32_t channel,
                                     std::int32_t count) {
    return Serve(
        Function::kTimerSetCnt, handle,
        [&](TimerUnit& unit) { return unit.SetCount(channel, count); },
        [&](trace::CallLine& line, DeviceStatus status) {
            trace::AppendTimerSetCnt(line, handle, channel, count, status);
        });
}

DeviceStatus TOLVAN_CALL TimerSetSinglePulse(DeviceHandle handle, std::int32_t channel,
                                             std::int32_t arg2, std::int32_t ticks,
                                             std::int32_t arg4) {
    return Serve(
        Function::kTimerSetSinglePulse, handle,
        [&](TimerUnit& unit) { return unit.SetSinglePulse(channel, arg2, ticks); },
        [&](trace::CallLine& line, DeviceStatus status) {
            trace::AppendTimerSetSinglePulse(line, handle, channel, arg2, ticks, arg4, status);
        });
}

}  // namespace

namespace board {

const device::FunctionTable& Functions() {
    static const device::FunctionTable table = OSTREVAN_FUNCTION_TABLE_OF_STEMS();
    return table;
}

}  // namespace board
