/*
 * The replay's one session: the trace read a call ahead, the 14 functions
 * that hold each call against it, and the clock that reads its times.
 */
#include "replay/replay.h"

#include "measure/ranging.h"
#include "measure/timer_wiring.h"
#include "replay/trace_stream.h"
#include "text/message_quote.h"

namespace replay {
namespace {

// What a call answers once the replay has parted from the trace: the
// failure of a board that is not there.
constexpr DeviceStatus kNoBoard = 1;

struct Session {
    TraceStream stream;
    std::string path;
    TracedStep next;       // the trace's next call, or its end
    TracedStep afterNext;  // the one after it, for a wait's end (TickCount)
    std::int64_t lastUs = 0;
    std::string problem;
    std::string notice;
    std::uint64_t openLine = 0;  // the session's Tolvan_Open
    // A wait polled on the clock: its start, and the call it repeats.
    bool waiting = false;
    std::uint32_t waitStartMs = 0;
    std::optional<TracedCall> waitCall;
};

Session& S() {
    static Session session;
    return session;
}

std::string Where(const TracedStep& step) {
    return "the trace " + text::QuoteForMessage(S().path) + ", line " +
           std::to_string(step.lineNumber);
}

// What a call parting from the trace at the gate says of the cause: the
// gate count's clock (channel 1's) set to another code than the trace's is
// a trace recorded on the other plan of gates, since the first count,
// which picks the gate, came from the trace. The 20 ms plan sets code 3
// where the window's sets 2 (above 3 MHz) or starts the next reading
// with 1 (above 6 MHz); the window's sets 2 or 1 where the 20 ms plan's
// trace holds 3. Empty for any other parting.
std::string GatePlanNote(const TracedCall& made, const TracedCall& traced) {
    constexpr std::int32_t kGateChannel = 1;
    const bool gates = made.function == device::Function::kTimerSetClk &&
                       traced.function == device::Function::kTimerSetClk &&
                       made.arguments[1] == kGateChannel && traced.arguments[1] == kGateChannel &&
                       made.arguments[2] != traced.arguments[2];
    if (!gates) return "";
    constexpr std::int32_t kTwentyMs = measure::kLongestGateClockCode;
    if (made.arguments[2] == kTwentyMs)
        return ": the recorded run counted with the window's gates, which --gate 20 does not "
               "replay (the readings before this one were alike on both); replay it without "
               "--gate 20";
    if (traced.arguments[2] == kTwentyMs)
        return ": the recorded run counted with the 20 ms gate at every frequency (ostrevan-cli "
               "--gate 20); replay it with --gate 20";
    return "";
}

// The traced call that `made` is, consumed; null when the replay parts from
// the trace here (Problem() then says why).
const TracedCall* Match(const TracedCall& made, bool outputPointersNull) {
    Session& s = S();
    if (!s.problem.empty()) return nullptr;
    if (s.next.kind == TracedStep::Kind::kBad) {
        s.problem = s.next.problem;
        return nullptr;
    }
    // The program closes the board when it has shown the readings it was
    // asked for, which may be fewer than the trace holds.
    static TracedCall current;
    if (made.function == device::Function::kClose && s.next.kind == TracedStep::Kind::kCall &&
        s.next.call.function != device::Function::kClose) {
        current = made;
        current.result = 0;
        return &current;
    }
    if (s.next.kind == TracedStep::Kind::kEnd) {
        s.problem = made.function == device::Function::kClose
                        ? "the trace " + text::QuoteForMessage(s.path) +
                              " ends before the board's close: the recorded run was cut off "
                              "after the last reading shown"
                        : "the trace " + text::QuoteForMessage(s.path) +
                              " ends within a reading, where the program called " +
                              DescribeCall(made) + ": the trace was truncated";
        return nullptr;
    }
    // A line that shows a null pointer for the outputs was another call
    // than one given somewhere to put them.
    const bool nullShown = s.next.call.outputNull;
    if (!SameCall(made, s.next.call) || (nullShown && !outputPointersNull)) {
        s.problem = Where(s.next) + ": the program called " + DescribeCall(made) +
                    " where the trace holds " + DescribeCall(s.next.call) +
                    (nullShown ? " with no place for its outputs" : "") +
                    GatePlanNote(made, s.next.call);
        return nullptr;
    }
    current = s.next.call;
    s.lastUs = s.next.sinceOpenUs;
    if (s.waiting) {
        if (!s.waitCall || SameCall(*s.waitCall, made))
            s.waitCall = made;
        else
            s.waiting = false;
    }
    s.next = s.afterNext;
    s.afterNext = s.stream.Next();
    return &current;
}

TracedCall Made(device::Function function, std::initializer_list<std::int32_t> arguments) {
    TracedCall call;
    call.function = function;
    for (const std::int32_t a : arguments) call.arguments[call.argumentCount++] = a;
    return call;
}

std::int32_t Slot(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// A call with nothing to hand back: the recorded status, or no board.
DeviceStatus Status(const TracedCall& made) {
    const TracedCall* traced = Match(made, false);
    return traced != nullptr ? traced->result : kNoBoard;
}

using device::Function;

DeviceHandle TOLVAN_CALL Open(std::int32_t reserved) {
    const TracedCall* traced = Match(Made(Function::kOpen, {reserved}), false);
    return traced != nullptr ? traced->result : 0;
}

DeviceStatus TOLVAN_CALL Initialize(DeviceHandle h) {
    return Status(Made(Function::kInitialize, {h}));
}

DeviceStatus TOLVAN_CALL Close(DeviceHandle h) { return Status(Made(Function::kClose, {h})); }

DeviceStatus TOLVAN_CALL PortRead8(DeviceHandle h, std::uint32_t address, std::uint8_t* value) {
    const TracedCall* traced =
        Match(Made(Function::kPortRead8, {h, Slot(address)}), value == nullptr);
    if (traced == nullptr) return kNoBoard;
    if (traced->result == 0 && value != nullptr)
        *value = static_cast<std::uint8_t>(traced->outputs[0]);
    return traced->result;
}

DeviceStatus TOLVAN_CALL PortWrite8(DeviceHandle h, std::uint32_t address, std::uint8_t value) {
    return Status(Made(Function::kPortWrite8, {h, Slot(address), value}));
}

DeviceStatus TOLVAN_CALL TimerStop(DeviceHandle h, ChannelMask mask, std::int32_t a2,
                                   std::int32_t a3, std::int32_t a4) {
    return Status(Made(Function::kTimerStop, {h, mask, a2, a3, a4}));
}

DeviceStatus TOLVAN_CALL TimerStartA(DeviceHandle h, ChannelMask mask, std::int32_t a2,
                                     std::int32_t a3, std::int32_t a4) {
    return Status(Made(Function::kTimerStartA, {h, mask, a2, a3, a4}));
}

DeviceStatus TOLVAN_CALL TimerSetClk(DeviceHandle h, std::int32_t channel, ClockCode code) {
    return Status(Made(Function::kTimerSetClk, {h, channel, code}));
}

DeviceStatus TOLVAN_CALL TimerSetLevel(DeviceHandle h, std::int32_t level) {
    return Status(Made(Function::kTimerSetLevel, {h, level}));
}

DeviceStatus TOLVAN_CALL TimerSetCapture(DeviceHandle h, std::int32_t channel, std::int32_t first,
                                         std::int32_t second) {
    return Status(Made(Function::kTimerSetCapture, {h, channel, first, second}));
}

DeviceStatus TOLVAN_CALL TimerSetCaptureCnt(DeviceHandle h, std::int32_t channel,
                                            std::int32_t first, std::int32_t second) {
    return Status(Made(Function::kTimerSetCaptureCnt, {h, channel, first, second}));
}

DeviceStatus TOLVAN_CALL TimerReadCaptureCnt(DeviceHandle h, std::int32_t channel,
                                             std::int32_t* first, std::int32_t* second) {
    const bool null = first == nullptr || second == nullptr;
    const TracedCall* traced = Match(Made(Function::kTimerReadCaptureCnt, {h, channel}), null);
    if (traced == nullptr) return kNoBoard;
    if (traced->result == 0 && !null) {
        *first = traced->outputs[0];
        *second = traced->outputs[1];
    }
    return traced->result;
}

DeviceStatus TOLVAN_CALL TimerSetCnt(DeviceHandle h, std::int32_t channel, std::int32_t count) {
    return Status(Made(Function::kTimerSetCnt, {h, channel, count}));
}

DeviceStatus TOLVAN_CALL TimerSetSinglePulse(DeviceHandle h, std::int32_t channel,
                                             std::int32_t mode, std::int32_t ticks,
                                             std::int32_t a4) {
    return Status(Made(Function::kTimerSetSinglePulse, {h, channel, mode, ticks, a4}));
}

// The trace's time of the next call in whole milliseconds, rounded down,
// as the tick counter would have read it then.
std::uint32_t NowMs() {
    const Session& s = S();
    const std::int64_t us = s.next.kind == TracedStep::Kind::kCall ? s.next.sinceOpenUs : s.lastUs;
    const std::int64_t ms = us / 1000 - (us % 1000 < 0 ? 1 : 0);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

std::uint32_t TickCount() {
    Session& s = S();
    const std::uint32_t now = NowMs();
    if (!s.waiting) {
        s.waiting = true;
        s.waitStartMs = now;
        s.waitCall.reset();
        return now;
    }
    std::uint32_t elapsed = now - s.waitStartMs;
    // A wait that its limit ends reads once more after it (the gate count's
    // does), so the recorded wait went on only where the trace repeats the
    // wait's call twice more: the poll to come and one after it. Where it
    // repeats it once, that is the last poll or the read after the limit,
    // which the program makes alike once the limit has passed. Until the
    // wait has made its call, only the times can tell.
    const auto isWaitCall = [&](const TracedStep& step) {
        return step.kind == TracedStep::Kind::kCall && SameCall(step.call, *s.waitCall);
    };
    const bool goesOn = s.waitCall ? isWaitCall(s.next) && isWaitCall(s.afterNext)
                                   : elapsed < measure::kGateWaitLimitMs;
    if (goesOn) {
        if (elapsed >= measure::kGateWaitLimitMs) elapsed = measure::kGateWaitLimitMs - 1;
    } else {
        s.waiting = false;
        if (elapsed < measure::kGateWaitLimitMs) elapsed = measure::kGateWaitLimitMs;
    }
    return s.waitStartMs + elapsed;
}

void Sleep(std::uint32_t) { S().waiting = false; }

}  // namespace

namespace {

// The first call read, or why there is none to replay.
text::Outcome<> ReadFirst(Session& s, std::optional<std::uint64_t> session) {
    if (session) s.stream.Choose(*session);
    s.next = s.stream.Next();
    if (s.next.kind == TracedStep::Kind::kBad) return text::Failure{s.next.problem};
    s.openLine = s.next.lineNumber;
    if (s.stream.PassedOverNoBoard())
        s.notice = Where(s.next) + ": replaying session " + std::to_string(s.stream.Session()) +
                   ", the first whose Tolvan_Open found a board (--session N replays another)";
    s.afterNext = s.stream.Next();
    return {};
}

}  // namespace

text::Outcome<> Begin(const std::string& path, std::optional<std::uint64_t> session) {
    Session& s = S();
    s = Session{};
    s.path = path;
    if (text::Outcome<> opened = s.stream.Open(path); !opened) return opened;
    return ReadFirst(s, session);
}

text::Outcome<> Begin(std::FILE* file, const std::string& name,
                      std::optional<std::uint64_t> session) {
    Session& s = S();
    s = Session{};
    s.path = name;
    s.stream.Adopt(file, name);
    return ReadFirst(s, session);
}

const std::string& Notice() { return S().notice; }

std::string OpenFailure() {
    const Session& s = S();
    if (!s.problem.empty()) return s.problem;
    return "the trace " + text::QuoteForMessage(s.path) + ", line " + std::to_string(s.openLine) +
           ": Tolvan_Open returned 0: the recorded run found no board";
}

device::FunctionTable Functions() { return OSTREVAN_FUNCTION_TABLE_OF_STEMS(); }

platform::ClockSource Clock() {
    platform::ClockSource clock;
    clock.tickCount = TickCount;
    clock.sleep = Sleep;
    return clock;
}

bool ReadingFollows() {
    const Session& s = S();
    return s.problem.empty() && s.next.kind == TracedStep::Kind::kCall &&
           s.next.call.function != device::Function::kClose;
}

double NextCallSeconds() {
    const Session& s = S();
    const std::int64_t us = s.next.kind == TracedStep::Kind::kCall ? s.next.sinceOpenUs : s.lastUs;
    return static_cast<double>(us) / 1e6;
}

std::optional<std::int64_t> NextCallUnixMilliseconds() {
    const Session& s = S();
    const std::optional<std::int64_t> opened = s.stream.OpenedUnixMilliseconds();
    if (!opened) return std::nullopt;
    const std::int64_t us = s.next.kind == TracedStep::Kind::kCall ? s.next.sinceOpenUs : s.lastUs;
    return *opened + us / 1000;
}

const std::string& Problem() { return S().problem; }

}  // namespace replay
