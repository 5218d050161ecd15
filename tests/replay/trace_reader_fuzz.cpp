/*
 * The trace reader as a libFuzzer target. The first byte of an input
 * chooses what the rest is:
 *
 *   0  a line: if the reader takes it, the writers' formatter must make the
 *      very same line of what was read (so every near miss is refused);
 *   1  a call, a process, a time and a note drawn from the bytes: what the
 *      writers make of them must read back as they were, within the
 *      longest line;
 *   2  a trace file: replayed through the measurement cycle as
 *      ostrevan-cli --replay runs it, which must end, saying why in one
 *      line when it parts from the trace.
 *
 * A broken promise says which and aborts, so that the fuzzer keeps the
 * input. Built only with -DOSTREVAN_FUZZ=ON and clang (HACKING.md, "The
 * test executables"); seed it with the traces in tests/replay/traces/.
 */
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "binding/dispatch.h"
#include "device/tolvanio.h"
#include "measure/cycle.h"
#include "platform/clock.h"
#include "recorder/call_record.h"
#include "replay/replay.h"
#include "replay/trace_line.h"
#include "trace/stamp.h"

namespace {

[[noreturn]] void Fault(const std::string& what, std::string_view line) {
    std::fprintf(stderr, "%s: \"%.*s\"\n", what.c_str(), static_cast<int>(line.size()),
                 line.data());
    std::abort();
}

// The bytes taken a few at a time, zeros once they run out.
class Draws {
public:
    Draws(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t Take(int bytes) {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value = value << 8 | (at_ < size_ ? data_[at_++] : 0u);
        return value;
    }
    std::string_view Rest() const {
        return {reinterpret_cast<const char*>(data_) + at_, size_ - at_};
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

recorder::CallRecord RecordOf(const replay::TracedCall& call, std::int64_t sinceOpenNs) {
    recorder::CallRecord record;
    record.sinceOpenNs = sinceOpenNs;
    record.function = call.function;
    for (int i = 0; i < call.argumentCount; ++i) record.arguments[i] = call.arguments[i];
    record.result = call.result;
    record.outputs[0] = call.outputs[0];
    record.outputs[1] = call.outputs[1];
    record.outputNull = call.outputNull;
    return record;
}

// The writers' line of a call: the recorder's, or the board's plain one,
// which is the recorder's after its stamp.
std::string Written(const replay::TracedCall& call, std::optional<std::uint32_t> process,
                    std::int64_t sinceOpenNs) {
    trace::CallLine line;
    recorder::AppendRecord(line, process.value_or(0), RecordOf(call, sinceOpenNs));
    std::string text(line.Text());
    if (!process) text.erase(0, text.find("Tolvan_"));
    return text;
}

void ReadBackLine(std::string_view line) {
    const std::optional<replay::TraceLine> read = replay::ParseTraceLine(line);
    if (!read) return;
    std::string_view bare = line;
    while (read->processId && !bare.empty() && (bare.back() == '\n' || bare.back() == '\r'))
        bare.remove_suffix(1);
    if (read->note) {
        if (bare.size() <= trace::kLongestLine &&
            trace::StampedNote(*read->processId, read->noteText) != bare)
            Fault("a note read that is not as written", line);
        return;
    }
    const std::int64_t ns = read->sinceOpenUs.value_or(0) * 1000;
    // "-0.000" is a time less than a microsecond before the open.
    if (Written(read->call, read->processId, ns) != bare &&
        (ns != 0 || Written(read->call, read->processId, -1) != bare))
        Fault("a line read that the writers would write otherwise", line);
}

void WrittenReadsBack(Draws& draws) {
    replay::TracedCall call;
    call.function = static_cast<device::Function>(draws.Take(1) % device::kFunctionCount);
    for (std::int32_t& argument : call.arguments)
        argument = static_cast<std::int32_t>(static_cast<std::uint32_t>(draws.Take(4)));
    call.result = static_cast<std::int32_t>(static_cast<std::uint32_t>(draws.Take(4)));
    call.outputs[0] = static_cast<std::int32_t>(static_cast<std::uint32_t>(draws.Take(4)));
    call.outputs[1] = static_cast<std::int32_t>(static_cast<std::uint32_t>(draws.Take(4)));
    call.argumentCount = 5;  // the formatter takes as many as the function has
    call.outputNull = draws.Take(1) % 2 == 1;
    const auto process = static_cast<std::uint32_t>(draws.Take(4));
    const auto ns = static_cast<std::int64_t>(draws.Take(8));
    const std::string line = Written(call, process, ns);
    const std::optional<replay::TraceLine> read = replay::ParseTraceLine(line);
    if (!read || read->note || read->processId != process || read->sinceOpenUs != ns / 1000)
        Fault("a written line's stamp not read back", line);
    // What the line shows of the call: its arguments in their widths, its
    // outputs when it succeeded.
    const replay::TracedCall& back = read->call;
    if (Written(back, process, ns) != line) Fault("a written line read back otherwise", line);
    const std::string plain = Written(call, std::nullopt, 0);
    if (!replay::ParseCallLine(plain)) Fault("a written plain line not read back", plain);
    const std::string note = trace::StampedNote(process, draws.Rest());
    const std::optional<replay::TraceLine> noted = replay::ParseTraceLine(note);
    if (note.size() > trace::kLongestLine || !noted || !noted->note)
        Fault("a written note not read back within the longest line", note);
}

void Replay(std::string_view text) {
    std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    if (file == nullptr) return;
    if (!replay::Begin(file, "fuzz")) return;
    binding::Use(replay::Functions());
    platform::UseClock(replay::Clock());
    const DeviceHandle board = Tolvan_Open(0);
    if (board != 0) {
        Tolvan_Initialize(board);
        // Bounded, as --count bounds a run: a trace of any length ends.
        for (int readings = 0; readings < 64 && replay::ReadingFollows(); ++readings) {
            static_cast<void>(replay::NextCallSeconds());
            static_cast<void>(replay::NextCallUnixMilliseconds());
            static_cast<void>(measure::RunMeasurementCycle(board));
            if (!replay::Problem().empty()) break;
        }
        Tolvan_Close(board);
    }
    const std::string& said = board == 0 ? replay::OpenFailure() : replay::Problem();
    if (said.find('\n') != std::string::npos) Fault("a problem said in more than a line", said);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Draws draws(data, size);
    switch (draws.Take(1) % 3) {
        case 0:
            ReadBackLine(draws.Rest());
            break;
        case 1:
            WrittenReadsBack(draws);
            break;
        default:
            Replay(draws.Rest());
            break;
    }
    return 0;
}
