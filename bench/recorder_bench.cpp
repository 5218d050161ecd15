/*
 * ostrevan-recorder-bench: what the call recorder adds to a call, on
 * Windows. The simulated board plays the board maker's library; the
 * recorder (../diagnose/TOLVANIO.dll from this program's folder) is loaded
 * beside it and forwards to the very same loaded board, so that one open
 * board answers both ways and the only difference is the recorder.
 *
 * Times Tolvan_TimerReadCaptureCnt, the call the measurement cycle makes
 * most (it polls the captures while a gate runs), straight to the board and
 * through the recorder, in rounds that alternate, and prints the best
 * round's time per call of each and their difference; then the same
 * through the recorder with TOLVANIO_TRACE_FLUSH=1, where each call wakes
 * the recorder's writer to write and flush the file at once, off the
 * calling thread, so that the call itself should cost what it does without
 * (the measurement cycle is these calls). Last, the measurement cycle
 * itself through the recorder, with and without flushing: the mean time of
 * a cycle over some cycles each. Between rounds it waits for the recorder's
 * writer, so that its buffer never reaches its ceiling and every line is
 * written (it says so if one was not). The trace goes to the file named on
 * the command line, or ostrevan-recorder-bench.txt in the temporary folder,
 * and is removed at the end. Not a test: timings depend on the machine.
 */
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "binding/dispatch.h"
#include "device/functions.h"
#include "device/tolvanio.h"
#include "measure/cycle.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCallsPerRound = 10000;
constexpr int kRounds = 20;
constexpr int kFlushedCalls = 500;
constexpr int kCycles = 20;

using Library = device::FunctionTable;

std::string Folder() {
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string full(path, n);
    return full.substr(0, full.find_last_of('\\') + 1);
}

std::string FullPath(const std::string& path) {
    char full[MAX_PATH] = {};
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return std::string(full, n);
}

template <typename Function>
bool Find(HMODULE module, const char* name, Function& function) {
    const FARPROC found = GetProcAddress(module, name);
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(found));
    return found != nullptr;
}

bool Load(const std::string& path, Library& library) {
    const HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        std::fprintf(stderr, "ostrevan-recorder-bench: cannot load %s (error %lu)\n", path.c_str(),
                     GetLastError());
        return false;
    }
    bool all = true;
    device::ForEachFunction(library, [&](const char* name, auto& function) {
        if (!Find(module, name, function)) {
            std::fprintf(stderr, "ostrevan-recorder-bench: %s lacks %s\n", path.c_str(), name);
            all = false;
        }
    });
    return all;
}

// Nanoseconds per call over `calls` calls.
double TimeCalls(const Library& library, DeviceHandle board, int calls) {
    std::int32_t first = 0;
    std::int32_t second = 0;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < calls; ++i) library.timerReadCaptureCnt(board, 2, &first, &second);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
}

// Milliseconds a measurement cycle through the recorder, on a board opened
// with the flush setting as it is now.
double TimeCycles(const Library& recorder) {
    const DeviceHandle handle = recorder.open(0);
    if (handle == 0) return -1.0;
    measure::RunMeasurementCycle(handle);  // the first cycle sets the board up
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kCycles; ++i) measure::RunMeasurementCycle(handle);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    recorder.close(handle);
    return ms / kCycles;
}

}  // namespace

int main(int argc, char** argv) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string trace =
        FullPath(argc > 1 ? argv[1] : std::string(temp) + "ostrevan-recorder-bench.txt");
    const std::string boardPath = Folder() + "TOLVANIO.dll";
    const std::string recorderPath = FullPath(Folder() + "..\\diagnose\\TOLVANIO.dll");
    SetEnvironmentVariableA("TOLVANIO_SIM", "freq=1000,duty=50");
    SetEnvironmentVariableA("TOLVANIO_VENDOR", boardPath.c_str());
    SetEnvironmentVariableA("TOLVANIO_TRACE", trace.c_str());
    SetEnvironmentVariableA("TOLVANIO_TRACE_FLUSH", "0");
    std::remove(trace.c_str());

    Library board;
    Library recorder;
    if (!Load(boardPath, board) || !Load(recorderPath, recorder)) return 1;
    DeviceHandle handle = recorder.open(0);
    if (handle == 0 || recorder.initialize(handle) != 0) {
        std::fprintf(stderr, "ostrevan-recorder-bench: no board through the recorder\n");
        return 1;
    }

    double direct = 1e30;
    double through = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        direct = std::min(direct, TimeCalls(board, handle, kCallsPerRound));
        through = std::min(through, TimeCalls(recorder, handle, kCallsPerRound));
        Sleep(250);  // the writer's turn, away from the timing
    }
    recorder.close(handle);

    SetEnvironmentVariableA("TOLVANIO_TRACE_FLUSH", "1");
    handle = recorder.open(0);
    recorder.initialize(handle);
    double flushed = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        flushed = std::min(flushed, TimeCalls(recorder, handle, kFlushedCalls));
        Sleep(250);
    }
    recorder.close(handle);

    // The cycle's own calls go to the recorder.
    binding::Use(recorder);
    SetEnvironmentVariableA("TOLVANIO_TRACE_FLUSH", "0");
    const double cycle = TimeCycles(recorder);
    SetEnvironmentVariableA("TOLVANIO_TRACE_FLUSH", "1");
    const double cycleFlushed = TimeCycles(recorder);

    std::ifstream in(trace, std::ios::binary);
    long lines = 0;
    long lost = 0;
    long long bytes = 0;
    for (std::string line; std::getline(in, line);) {
        ++lines;
        bytes += static_cast<long long>(line.size()) + 1;
        lost += line.find(" lost here") != std::string::npos ? 1 : 0;
    }
    in.close();
    std::remove(trace.c_str());

    std::printf("Tolvan_TimerReadCaptureCnt, best of %d rounds of %d calls\n", kRounds,
                kCallsPerRound);
    std::printf("  straight to the board      %8.0f ns a call\n", direct);
    std::printf("  through the recorder       %8.0f ns a call (+%.0f ns)\n", through,
                through - direct);
    std::printf("  through it, flushing       %8.0f ns a call (best of %d rounds of %d calls)\n",
                flushed, kRounds, kFlushedCalls);
    std::printf("a measurement cycle at 1 kHz through the recorder, mean of %d\n", kCycles);
    std::printf("  not flushing               %8.1f ms\n", cycle);
    std::printf("  flushing                   %8.1f ms\n", cycleFlushed);
    std::printf("trace: %ld lines, %lld bytes, %s\n", lines, bytes,
                lost == 0 ? "none lost" : "SOME LOST (the buffer's ceiling was reached)");
    return lost == 0 ? 0 : 1;
}
