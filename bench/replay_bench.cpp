/*
 * ostrevan-replay-bench: what a replay (ostrevan-cli --replay) costs over a
 * long trace, and that its memory does not grow with the trace's length.
 *
 * The trace is a recorded one of the test suite (tests/replay/traces/,
 * three readings of a 1 kHz signal through the call recorder), its readings
 * repeated with their times moved on until it holds 10^6 readings (about
 * 4.3 * 10^7 lines, some 3 GB, more than is kept anywhere): a writer thread
 * makes it and feeds it through a pipe as it is read, and the replay runs
 * the measurement cycle on it exactly as ostrevan-cli does. Prints the
 * readings per second, the time per trace line, and the process's memory
 * after the first 10^4 readings and at the end; every reading is checked
 * against the recorded one. Exits with 1 when a reading differs or the
 * memory grew by more than 1 MiB between the two. Not a test: timings
 * depend on the machine, so nothing here runs under CTest.
 *
 * Under Wine every pipe transfer goes through Wine's server, which makes
 * the pipe, not the replay, the cost there (some 100 us a line, where a
 * replay of a trace file of the same lines takes about 3 us a line): the
 * Windows build's figure of memory holds, its time is Wine's pipe.
 *
 *   ostrevan-replay-bench [READINGS]   (default 1000000)
 */
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#else
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "binding/dispatch.h"
#include "measure/cycle.h"
#include "platform/clock.h"
#include "replay/replay.h"
#include "replay/trace_line.h"
#include "text/number.h"
#include "text/outcome.h"
#include "trace/stamp.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kDefaultReadings = 1000000;
constexpr std::uint64_t kWarmReadings = 10000;
constexpr double kMostGrowthBytes = 1024.0 * 1024.0;

// The process's resident memory now, in bytes; nothing where it cannot be
// read.
std::optional<double> ResidentBytes() {
#if defined(_WIN32)
    PROCESS_MEMORY_COUNTERS counters{};
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters))
        return std::nullopt;
    return static_cast<double>(counters.WorkingSetSize);
#else
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) * 1024.0;
    return std::nullopt;
#endif
}

// A recorded trace taken apart: the lines before the first reading (notes,
// the open and the initialisation), the readings' lines, and the close.
struct Recorded {
    std::vector<std::string> opening;
    struct Call {
        std::string process;
        std::int64_t sinceOpenUs;
        std::string text;
    };
    std::vector<Call> readings;
    std::string closing;
    std::int64_t spanUs = 0;  // from the first reading's first call to the close
};

std::optional<Recorded> ReadRecorded(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Recorded recorded;
    bool initialized = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto stamped = trace::ReadStampedLine(line);
        if (!stamped) return std::nullopt;
        const auto call = replay::ParseCallLine(stamped->text);
        if (!initialized || stamped->note) {
            recorded.opening.push_back(line);
            initialized = initialized || (call && call->function == device::Function::kInitialize);
            continue;
        }
        if (call && call->function == device::Function::kClose) {
            recorded.closing = std::string(stamped->text);
            recorded.spanUs = stamped->sinceOpenUs - recorded.readings.front().sinceOpenUs;
            return recorded;
        }
        recorded.readings.push_back(
            {std::to_string(stamped->processId), stamped->sinceOpenUs, std::string(stamped->text)});
    }
    return std::nullopt;
}

// Writes the opening, `repeats` times the readings with their times moved
// on by the span each time, and the close.
void WriteTrace(std::FILE* out, const Recorded& recorded, std::uint64_t repeats) {
    for (const std::string& line : recorded.opening) std::fprintf(out, "%s\n", line.c_str());
    std::int64_t shift = 0;
    std::int64_t last = 0;
    for (std::uint64_t r = 0; r < repeats; ++r) {
        for (const Recorded::Call& call : recorded.readings) {
            last = call.sinceOpenUs + shift;
            std::fprintf(out, "%s %10lld.%03lld %s\n", call.process.c_str(),
                         static_cast<long long>(last / 1000), static_cast<long long>(last % 1000),
                         call.text.c_str());
        }
        shift += recorded.spanUs;
    }
    last += 1000;
    std::fprintf(out, "%s %10lld.%03lld %s\n", recorded.readings.front().process.c_str(),
                 static_cast<long long>(last / 1000), static_cast<long long>(last % 1000),
                 recorded.closing.c_str());
    std::fclose(out);
}

// A pipe as the two ends of a stream.
bool MakePipe(std::FILE*& readEnd, std::FILE*& writeEnd) {
    int fds[2];
#if defined(_WIN32)
    if (_pipe(fds, 1 << 16, _O_BINARY) != 0) return false;
    readEnd = _fdopen(fds[0], "rb");
    writeEnd = _fdopen(fds[1], "wb");
#else
    if (pipe(fds) != 0) return false;
    readEnd = fdopen(fds[0], "rb");
    writeEnd = fdopen(fds[1], "wb");
#endif
    return readEnd != nullptr && writeEnd != nullptr;
}

std::string Shown(const measure::Reading& r) {
    return r.megaText + r.kiloText + r.unitsText + "|" + r.dutyText +
           (r.outOfRange ? "|out" : "|in");
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t wanted = kDefaultReadings;
    if (argc > 1 && (text::ParseWhole(argv[1], wanted) != text::WholeError::kNone || wanted == 0)) {
        std::fprintf(stderr, "usage: ostrevan-replay-bench [READINGS]  (a whole number from 1)\n");
        return 2;
    }
    const std::optional<Recorded> recorded = ReadRecorded(OSTREVAN_REPLAY_TRACE);
    if (!recorded || recorded->readings.empty()) {
        std::fprintf(stderr, "ostrevan-replay-bench: cannot read %s\n", OSTREVAN_REPLAY_TRACE);
        return 1;
    }

    // The recorded readings, from a replay of the trace as it stands.
    std::vector<std::string> expected;
    {
        std::FILE* in = nullptr;
        std::FILE* out = nullptr;
        if (!MakePipe(in, out)) return 1;
        std::thread writer(WriteTrace, out, std::cref(*recorded), 1);
        const text::Outcome<> begun = replay::Begin(in, "the recorded trace");
        binding::Use(replay::Functions());
        platform::UseClock(replay::Clock());
        const DeviceHandle board = begun ? Tolvan_Open(0) : 0;
        if (board != 0) Tolvan_Initialize(board);
        while (board != 0 && replay::ReadingFollows())
            expected.push_back(Shown(measure::RunMeasurementCycle(board)));
        if (board != 0) Tolvan_Close(board);
        writer.join();
        if (!begun || !replay::Problem().empty() || expected.empty()) {
            std::fprintf(stderr, "ostrevan-replay-bench: %s%s\n", begun.Why().c_str(),
                         replay::Problem().c_str());
            return 1;
        }
    }

    const std::uint64_t repeats = (wanted + expected.size() - 1) / expected.size();
    const std::uint64_t lines = recorded->opening.size() + repeats * recorded->readings.size() + 1;
    std::FILE* in = nullptr;
    std::FILE* out = nullptr;
    if (!MakePipe(in, out)) return 1;
    std::thread writer(WriteTrace, out, std::cref(*recorded), repeats);
    const Clock::time_point start = Clock::now();
    const text::Outcome<> begun = replay::Begin(in, "the generated trace");
    const DeviceHandle board = begun ? Tolvan_Open(0) : 0;
    if (board != 0) Tolvan_Initialize(board);
    std::uint64_t taken = 0;
    std::uint64_t differing = 0;
    std::optional<double> warm;
    while (board != 0 && replay::ReadingFollows()) {
        const measure::Reading reading = measure::RunMeasurementCycle(board);
        if (Shown(reading) != expected[static_cast<std::size_t>(taken % expected.size())])
            ++differing;
        if (++taken == kWarmReadings) warm = ResidentBytes();
    }
    if (board != 0) Tolvan_Close(board);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const std::optional<double> end = ResidentBytes();
    writer.join();
    if (!begun || !replay::Problem().empty()) {
        std::fprintf(stderr, "ostrevan-replay-bench: %s%s\n", begun.Why().c_str(),
                     replay::Problem().c_str());
        return 1;
    }

    std::printf("replay of %llu readings (%llu trace lines, made as they were read)\n",
                static_cast<unsigned long long>(taken), static_cast<unsigned long long>(lines));
    std::printf("  time        %.2f s: %.0f readings/s, %.3f us a line\n", seconds,
                static_cast<double>(taken) / seconds, seconds * 1e6 / static_cast<double>(lines));
    std::printf("  readings    %llu as recorded, %llu differing\n",
                static_cast<unsigned long long>(taken - differing),
                static_cast<unsigned long long>(differing));
    bool missed = differing != 0 || taken < wanted;
    if (warm && end) {
        const double growth = *end - *warm;
        std::printf(
            "  memory      %.0f KiB after %llu readings, %.0f KiB at the end: grew %.0f KiB "
            "(target: under %.0f KiB)\n",
            *warm / 1024.0, static_cast<unsigned long long>(kWarmReadings), *end / 1024.0,
            growth / 1024.0, kMostGrowthBytes / 1024.0);
        missed = missed || growth > kMostGrowthBytes;
    } else {
        std::printf("  memory      not readable on this system\n");
    }
    return missed ? 1 : 0;
}
