/*
 * The simulated board behind the 14 functions of TOLVANIO.dll: one board on
 * the cable, configured from TOLVANIO_SIM at each open, its timer unit run
 * on the real monotonic clock, every call optionally traced to a file.
 * They are reached as a table, board::Functions(): the native programs
 * use it directly, and board/exports.cpp gives them the library's names.
 *
 * The statuses are board::Status, in board/library.h. Tolvan_Open returns
 * 0 for no board: board=absent, a bad TOLVANIO_SIM, a trace file that
 * cannot be written, an argument other than 0, a failure asked for, or a
 * board already open.
 *
 * A call with the open handle is checked in this order: unplugged, made to
 * fail, then its arguments. Tolvan_Close releases the handle even when it
 * fails, so a caller that ignores its status (as the counter does) can
 * always open again. The start and stop calls' last three arguments and
 * the single pulse's last are accepted as they come and not used.
 */
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <string>

#include "board/call_line.h"
#include "board/debugger_output.h"
#include "board/functions.h"
#include "board/library.h"
#include "board/sim_config.h"
#include "board/timer_unit.h"
#include "platform/file_write.h"
#include "text/message_quote.h"

namespace {

using board::Function;
using board::TimerUnit;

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
    std::unique_ptr<TimerUnit> unit;
};

// Where the calls are traced: the path of the last open whose configuration
// was good, and whether a write to it has failed since.
struct TraceFile {
    std::string path;
    bool broken = false;
};

// The library's whole state. Calls come one at a time from the counter's
// one thread, but the lock keeps any other caller correct as well.
std::mutex g_lock;
std::unique_ptr<Session> g_session;
DeviceHandle g_lastHandle = 0;
std::uint64_t g_openCalls = 0;
TraceFile g_trace;

void Complain(const std::string& what) {
    const std::string line = "TOLVANIO: " + what + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    board::WriteToDebugger(line.c_str());
}

// Appends one call's line (board/call_line.h) to the file, opened and
// closed each time so that every line is on disk even if the program is
// killed the next moment. Returns 0, or the error of the first step that
// failed (the close is where a full disk shows).
int AppendLine(const std::string& path, const board::CallLine& line) {
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) return errno != 0 ? errno : EIO;
    platform::BeginFileWrite();
    const std::string_view text = line.Text();
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                         std::fputc('\n', file) != EOF;
    int error = written ? 0 : errno;
    if (std::fclose(file) != 0 && error == 0) error = errno;
    if (error == 0 && !written) error = EIO;
    return error == 0 ? 0 : platform::FileWriteFailureCause(error);
}

std::string CannotWriteTrace(const std::string& path, int error) {
    return "cannot write the trace file " + text::QuoteForMessage(path) + ": " +
           std::strerror(error);
}

// A failed write is said once; the calls after it are not traced, so that
// the file never holds a trace with a hole in it.
void Trace(const board::CallLine& line) {
    if (g_trace.path.empty() || g_trace.broken) return;
    const int error = AppendLine(g_trace.path, line);
    if (error == 0) return;
    g_trace.broken = true;
    Complain(CannotWriteTrace(g_trace.path, error) + "; the calls after this one are not traced");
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

// One call on a handle, the same for the 13 functions that take one: under
// the lock, admitted, the unit's operation (only when admitted), then the
// trace line that `describe` makes from the status. Tolvan_Close lets go
// of the board whenever the handle was the open one, even when it fails.
// Tolvan_Open takes the same steps in an order of its own: it has no
// handle to admit, and whether its trace line can be written decides
// whether it opens at all.
template <typename Operation, typename Describe>
DeviceStatus Serve(Function function, DeviceHandle handle, Operation operation, Describe describe) {
    std::lock_guard<std::mutex> lock(g_lock);
    DeviceStatus status = Admit(function, handle);
    if (status == board::kOk) status = operation(*g_session->unit);
    if (function == Function::kClose && status != board::kBadHandle) g_session.reset();
    board::CallLine line;
    describe(line, status);
    Trace(line);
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
    session->unit = std::make_unique<TimerUnit>(
        board::InputSignal{config.frequencyHz, config.dutyPercent}, MonotonicNs,
        [random] { return std::uniform_real_distribution<double>(0.0, 1.0)(*random); });
    return session;
}

// The 14 functions, under names of their own so that a program may link
// them beside the Tolvan_* names of its own dispatch; board/exports.cpp
// gives them the library's names.

DeviceHandle TOLVAN_CALL Open(std::int32_t reserved) {
    std::lock_guard<std::mutex> lock(g_lock);
    ++g_openCalls;
    const board::SimConfigResult parsed = board::ParseSimConfig(std::getenv("TOLVANIO_SIM"));
    if (!parsed.config) {
        Complain(parsed.error);
        return 0;
    }
    const board::SimConfig& config = *parsed.config;
    std::unique_ptr<Session> opened;
    if (reserved == 0 && config.boardPresent && !g_session &&
        !config.Fails(Function::kOpen, g_openCalls))
        opened = NewSession(config, g_lastHandle >= 0x7FFFFFFF ? 1 : g_lastHandle + 1);
    const DeviceHandle handle = opened ? opened->handle : 0;

    // The trace file is refused like any other bad setting: its first line,
    // this call's, must reach it.
    board::CallLine line;
    board::AppendOpen(line, reserved, handle);
    if (!config.tracePath.empty()) {
        const int error = AppendLine(config.tracePath, line);
        if (error != 0) {
            Complain("TOLVANIO_SIM: " + CannotWriteTrace(config.tracePath, error));
            return 0;
        }
    }
    g_trace = TraceFile{config.tracePath, false};
    if (opened) {
        g_lastHandle = handle;
        g_session = std::move(opened);
    }
    return handle;
}

DeviceStatus TOLVAN_CALL Initialize(DeviceHandle handle) {
    return Serve(
        Function::kInitialize, handle,
        [](TimerUnit& unit) {
            unit.Reset();
            return DeviceStatus{board::kOk};
        },
        [&](board::CallLine& line, DeviceStatus status) {
            board::AppendInitialize(line, handle, status);
        });
}

DeviceStatus TOLVAN_CALL Close(DeviceHandle handle) {
    return Serve(
        Function::kClose, handle, [](TimerUnit&) { return DeviceStatus{board::kOk}; },
        [&](board::CallLine& line, DeviceStatus status) {
            board::AppendClose(line, handle, status);
        });
}

DeviceStatus TOLVAN_CALL PortRead8(DeviceHandle handle, std::uint32_t address,
                                   std::uint8_t* value) {
    return Serve(
        Function::kPortRead8, handle,
        [&](TimerUnit& unit) { return unit.ReadPort(address, value); },
        [&](board::CallLine& line, DeviceStatus status) {
            board::AppendPortRead8(line, handle, address, status, value);
        });
}

DeviceStatus TOLVAN_CALL PortWrite8(DeviceHandle handle, std::uint32_t address,
                                    std::uint8_t value) {
    return Serve(
        Function::kPortWrite8, handle,
        [&](TimerUnit& unit) { return unit.WritePort(address, value); },
        [&](board::CallLine& line, DeviceStatus status) {
            board::AppendPortWrite8(line, handle, address, value, status);
        });
}

DeviceStatus TOLVAN_CALL TimerStop(DeviceHandle handle, ChannelMask channels, std::int32_t arg2,
                                   std::int32_t arg3, std::int32_t arg4) {
    return Serve(
        Function::kTimerStop, handle, [&](TimerUnit& unit) { return unit.Stop(channels); },
        [&](board::CallLine& line, DeviceStatus status) {
            board::AppendTimerStop(line, handle, channels, arg2, arg3, arg4, status);
        });
}

DeviceStatus TOLVAN_CALL TimerStartA(DeviceHandle handle, ChannelMask channels, std::int32_t arg2,
                                     std::int32_t arg3, std::int32_t arg4) {
    return Serve(
        Function::kTimerStartA, handle, [&](TimerUnit& unit) { return unit.Start(channels); },
        [&](board::CallLine& line, DeviceStatus status) {
            board::AppendTimerStartA(line, handle, channels, arg2, arg3, arg4, status);
        });
}

DeviceStatus TOLVAN_CALL TimerSetClk(DeviceHandle handle, std::int32_t channel, ClockCode code) {
    return Serve(
        Function::kTimerSetClk, handle,
        [&](TimerUnit& unit) { return unit.SetClock(channel, code); },
        [&](board::CallLine& line, DeviceStatus status) {
            board::AppendTimerSetClk(line, handle, channel, code, status);
        });
}

DeviceStatus TOLVAN_CALL TimerSetLevel(DeviceHandle handle, std::int32_t level) {
    return Serve(
        Function::kTimerSetLevel, handle, [&](TimerUnit& unit) { return unit.SetLevel(level); },
        [&](board::CallLine& line, DeviceStatus status) {
            board::AppendTimerSetLevel(line, handle, level, status);
        });
}

DeviceStatus TOLVAN_CALL TimerSetCapture(DeviceHandle handle, std::int32_t channel,
                                         std::int32_t firstCondition,
                                         std::int32_t secondCondition) {
    return Serve(
        Function::kTimerSetCapture, handle,
        [&](TimerUnit& unit) { return unit.SetCapture(channel, firstCondition, secondCondition); },
        [&](board::CallLine& line, DeviceStatus status) {
            board::AppendTimerSetCapture(line, handle, channel, firstCondition, secondCondition,
                                         status);
        });
}

DeviceStatus TOLVAN_CALL TimerSetCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                            std::int32_t first, std::int32_t second) {
    return Serve(
        Function::kTimerSetCaptureCnt, handle,
        [&](TimerUnit& unit) { return unit.SetCaptureValues(channel, first, second); },
        [&](board::CallLine& line, DeviceStatus status) {
            board::AppendTimerSetCaptureCnt(line, handle, channel, first, second, status);
        });
}

DeviceStatus TOLVAN_CALL TimerReadCaptureCnt(DeviceHandle handle, std::int32_t channel,
                                             std::int32_t* first, std::int32_t* second) {
    return Serve(
        Function::kTimerReadCaptureCnt, handle,
        [&](TimerUnit& unit) { return unit.ReadCaptureValues(channel, first, second); },
        [&](board::CallLine& line, DeviceStatus status) {
            board::AppendTimerReadCaptureCnt(line, handle, channel, status, first, second);
        });
}

DeviceStatus TOLVAN_CALL TimerSetCnt(DeviceHandle handle, std::int32_t channel,
                                     std::int32_t count) {
    return Serve(
        Function::kTimerSetCnt, handle,
        [&](TimerUnit& unit) { return unit.SetCount(channel, count); },
        [&](board::CallLine& line, DeviceStatus status) {
            board::AppendTimerSetCnt(line, handle, channel, count, status);
        });
}

DeviceStatus TOLVAN_CALL TimerSetSinglePulse(DeviceHandle handle, std::int32_t channel,
                                             std::int32_t arg2, std::int32_t ticks,
                                             std::int32_t arg4) {
    return Serve(
        Function::kTimerSetSinglePulse, handle,
        [&](TimerUnit& unit) { return unit.SetSinglePulse(channel, arg2, ticks); },
        [&](board::CallLine& line, DeviceStatus status) {
            board::AppendTimerSetSinglePulse(line, handle, channel, arg2, ticks, arg4, status);
        });
}

}  // namespace

namespace board {

const device::FunctionTable& Functions() {
    static const device::FunctionTable table = [] {
        device::FunctionTable t;
        t.open = Open;
        t.initialize = Initialize;
        t.close = Close;
        t.portRead8 = PortRead8;
        t.portWrite8 = PortWrite8;
        t.timerStop = TimerStop;
        t.timerStartA = TimerStartA;
        t.timerSetClk = TimerSetClk;
        t.timerSetLevel = TimerSetLevel;
        t.timerSetCapture = TimerSetCapture;
        t.timerSetCaptureCnt = TimerSetCaptureCnt;
        t.timerReadCaptureCnt = TimerReadCaptureCnt;
        t.timerSetCnt = TimerSetCnt;
        t.timerSetSinglePulse = TimerSetSinglePulse;
        return t;
    }();
    return table;
}

}  // namespace board
