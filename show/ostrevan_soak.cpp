/*
 * ostrevan-soak: the real program left connected to the simulated board for
 * a long while, to see that nothing it holds grows. It starts Ostrevan.exe,
 * presses connect and, for the run's length, watches the readout being
 * rewritten (it blanks the Hz field and counts the ticks that fill it
 * again) while it samples the program's memory, windows and GDI objects.
 * Halfway through, the board is unplugged (TOLVANIO_SIM's unplug key), so
 * that the failing path runs as long as the working one. At the end it
 * disconnects and ends the program through its exit button.
 *
 * Each half begins with a settling time, sampled and printed but not
 * judged: a program's first ticks and its first failing calls make their
 * one-time allocations there. The soak fails when a sample holds more
 * windows or GDI objects than the first judged sample of its half (the
 * working board, the unplugged board) or more private memory than that and
 * a slack (Wine's figure moves by a page now and then), when the run ends with more windows or GDI
 * objects than the working half began with, when the readout is rewritten less often than asked,
 * when the unplug does not show, or when the program does not end.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "res/resource.h"
#include "show/process_resources.h"
#include "show/show.h"
#include "text/number.h"

namespace {

using namespace show;

struct Options {
    double seconds = 600;
    double sampleSeconds = 10;
    double settleSeconds = 10;  // at the start of each half, not judged
    double memorySlackKiB = 32;
    double minRate = 1.5;  // rewrites a second, against the timer's two
    std::string exe = ProgramPath();
    std::string signal = "freq=1000,duty=50";
};

int Usage(const char* message, std::FILE* to = stderr) {
    std::fprintf(
        to,
        "%s\n"
        "usage: ostrevan-soak [--minutes M | --seconds S] [--sample S] [--settle S]\n"
        "                     [--memory-slack K] [--min-rate R] [--exe PATH]\n"
        "  --minutes M    how long the program stays connected (default 10)\n"
        "  --seconds S    the same in seconds\n"
        "  --sample S     seconds between samples (default 10)\n"
        "  --settle S     seconds at the start of each half that are not judged (default 10)\n"
        "  --memory-slack K  KiB of private memory a half may gain (default 32; Wine's\n"
        "                 figure moves by a page now and then with nothing leaking, while\n"
        "                 a leak of 56 bytes a tick passes 32 KiB in five minutes)\n"
        "  --min-rate R   fewest readout rewrites a second in any sample (default 1.5)\n"
        "  --exe PATH     the program to run (default: Ostrevan.exe beside this)\n"
        "TOLVANIO_SIM gives the simulated signal (default freq=1000,duty=50); the soak\n"
        "adds unplug= itself, so that the board is unplugged halfway through.\n"
        "Each sample prints the program's private bytes and working set, its windows, its\n"
        "GDI objects, its kernel handles (the least of five reads 40 ms apart, so that an\n"
        "object held for a moment while the program paints does not count) and the readout\n"
        "rewrites a second since the last sample. It fails, with status 1, on any growth\n"
        "of windows or GDI objects after the settling time of each half, on more of them\n"
        "at the end than after the first settling, on private memory grown past the slack\n"
        "within a half, and on fewer readout rewrites a second than --min-rate in any\n"
        "sample.\n"
        "%s\n",
        message, GdiCountMethod().c_str());
    return 2;
}

bool ParseNumber(const char* typed, double low, double high, double* value) {
    const std::optional<double> parsed = text::ParseDecimal(typed);
    if (!parsed || !(*parsed >= low && *parsed <= high)) return false;
    *value = *parsed;
    return true;
}

int Fail(const char* what) {
    std::fprintf(stderr, "ostrevan-soak: %s\n", what);
    return 1;
}

struct Sample {
    double at = 0;  // seconds since connecting
    ProcessResources held;
    double rate = 0;
    bool unplugged = false;
    bool settling = false;
};

void Print(const Sample& s) {
    std::printf("%8.1f %10zu %10zu %7ld %7ld %7ld %6.2f  %s%s\n", s.at, s.held.privateBytes / 1024,
                s.held.workingSetBytes / 1024, s.held.windows, s.held.gdiObjects, s.held.handles,
                s.rate, s.unplugged ? "unplugged" : "board", s.settling ? " (settling)" : "");
    std::fflush(stdout);
}

/* A sample as the least of a few reads 40 ms apart: while the program
 * paints it holds a DC or a brush for a moment (one read in a few hundred
 * catches one), and a leak is still there at the next read. */
ProcessResources LeastOfReads(HANDLE process) {
    ProcessResources least = SampleProcess(process);
    for (int i = 1; i < 5 && least.valid; ++i) {
        ::Sleep(40);
        const ProcessResources read = SampleProcess(process);
        if (!read.valid) return read;
        least.privateBytes = std::min(least.privateBytes, read.privateBytes);
        least.workingSetBytes = std::min(least.workingSetBytes, read.workingSetBytes);
        least.windows = std::min(least.windows, read.windows);
        least.gdiObjects = std::min(least.gdiObjects, read.gdiObjects);
        least.handles = std::min(least.handles, read.handles);
    }
    return least;
}

/* Every count of `later` that exceeds `first`, as words; empty if none.
 * Private memory counts as grown past `memorySlackKiB` only; a negative
 * slack leaves memory out. */
std::string Growth(const ProcessResources& first, const ProcessResources& later,
                   long long memorySlackKiB) {
    std::string grown;
    const auto check = [&](const char* what, long long before, long long after,
                           long long slack = 0) {
        if (after > before + slack) {
            grown += std::string(grown.empty() ? "" : ", ") + what + " " + std::to_string(before) +
                     " -> " + std::to_string(after);
        }
    };
    if (memorySlackKiB >= 0) {
        check("private KiB", static_cast<long long>(first.privateBytes / 1024),
              static_cast<long long>(later.privateBytes / 1024), memorySlackKiB);
    }
    check("windows", first.windows, later.windows);
    check("GDI objects", first.gdiObjects, later.gdiObjects);
    if (first.handles >= 0 && later.handles >= 0) check("handles", first.handles, later.handles);
    return grown;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage("Runs the counter connected for a long while and watches what it holds.", stdout);
            return 0;
        }
        if (i + 1 >= argc) return Usage(("missing value after " + arg).c_str());
        const char* value = argv[++i];
        double minutes = 0;
        if (arg == "--minutes") {
            if (!ParseNumber(value, 0.1, 24 * 60, &minutes)) return Usage("--minutes: 0.1 to 1440");
            options.seconds = minutes * 60;
        } else if (arg == "--seconds") {
            if (!ParseNumber(value, 6, 24 * 3600, &options.seconds)) {
                return Usage("--seconds: 6 to 86400");
            }
        } else if (arg == "--sample") {
            if (!ParseNumber(value, 1, 3600, &options.sampleSeconds)) {
                return Usage("--sample: 1 to 3600");
            }
        } else if (arg == "--settle") {
            if (!ParseNumber(value, 0, 3600, &options.settleSeconds)) {
                return Usage("--settle: 0 to 3600");
            }
        } else if (arg == "--memory-slack") {
            if (!ParseNumber(value, 0, 1 << 20, &options.memorySlackKiB)) {
                return Usage("--memory-slack: 0 to 1048576");
            }
        } else if (arg == "--min-rate") {
            if (!ParseNumber(value, 0, 2, &options.minRate)) return Usage("--min-rate: 0 to 2");
        } else if (arg == "--exe") {
            options.exe = value;
        } else {
            return Usage(("unknown argument " + arg).c_str());
        }
    }
    // At least two judged samples in each half, so that each half has a
    // growth to see.
    if (options.settleSeconds + 2 * options.sampleSeconds > options.seconds / 2) {
        return Usage("each half must hold the settling time and two samples");
    }
    char given[1024] = {};
    const DWORD length = ::GetEnvironmentVariableA("TOLVANIO_SIM", given, sizeof given);
    if (length >= sizeof given) return Usage("TOLVANIO_SIM: too long");
    if (length > 0) options.signal = given;
    if (options.signal.find("unplug=") != std::string::npos) {
        return Usage("TOLVANIO_SIM: the soak sets unplug= itself");
    }
    const double unplugAt = options.seconds / 2;
    const std::string sim =
        options.signal + (options.signal.empty() ? "" : ",") + "unplug=" + std::to_string(unplugAt);

    Program program;
    if (!program.Start({{"TOLVANIO_SIM", sim}}, options.exe))
        return Fail("cannot start the program");
    HANDLE process =
        ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, program.ProcessId());
    if (process == nullptr) return Fail("cannot read the program's process");
    HWND counter = program.WaitForCounter();
    if (counter == nullptr) return Fail("the counter window did not appear");
    HWND button = Control(counter, IDC_CONNECT);
    HWND units = Control(counter, IDC_UNITS);
    // The first time a checked radio button is drawn, Wine keeps two GDI
    // objects for it for the rest of the run. The out-of-range indicator
    // is drawn checked once here, before the first sample, so that the
    // unplug (which checks it) does not read as growth; the first tick
    // clears it again.
    HWND indicator = Control(counter, IDC_OUT_OF_RANGE);
    Click(indicator);
    if (!WaitFor([&] { return IsChecked(indicator); })) return Fail("the indicator did not check");
    ::Sleep(500);  // drawn
    Click(button);
    if (!WaitForText(button, "切断")) return Fail("the program did not connect");
    const DWORD connectedAt = ::GetTickCount();
    const auto since = [&](DWORD from) { return (::GetTickCount() - from) / 1000.0; };

    std::printf("ostrevan-soak: %s connected for %.0f s, unplugged at %.0f s, TOLVANIO_SIM=%s\n",
                options.exe.c_str(), options.seconds, unplugAt, sim.c_str());
    std::printf("%8s %10s %10s %7s %7s %7s %6s  %s\n", "seconds", "privateKiB", "workingKiB",
                "windows", "GDI", "handles", "ticks/s", "board");
    std::vector<Sample> samples;
    std::string failures;
    const auto fail = [&](const std::string& what) { failures += "  " + what + "\n"; };
    bool sawLiveReading = false;
    bool sawUnpluggedReading = false;
    long ticks = 0;
    DWORD periodStart = ::GetTickCount();
    double nextSample = options.sampleSeconds;
    SetText(units, "");
    while (since(connectedAt) < options.seconds) {
        // The timer rewrites the field at each tick: count it and blank it
        // again for the next one.
        const std::string shown = Text(units);
        if (!shown.empty()) {
            ++ticks;
            SetText(units, "");
            const bool unpluggedReading = shown == "  0.0" && IsChecked(indicator);
            if (since(connectedAt) < unplugAt - 1 && !unpluggedReading) sawLiveReading = true;
            if (since(connectedAt) > unplugAt + 1 && unpluggedReading) sawUnpluggedReading = true;
        }
        if (!program.Running()) return Fail("the program ended by itself");
        if (since(connectedAt) >= nextSample) {
            Sample sample;
            sample.at = since(connectedAt);
            sample.held = LeastOfReads(process);
            sample.rate = ticks / since(periodStart);
            sample.unplugged = sample.at > unplugAt;
            sample.settling = sample.at < (sample.unplugged ? unplugAt : 0) + options.settleSeconds;
            ticks = 0;
            periodStart = ::GetTickCount();
            nextSample += options.sampleSeconds;
            Print(sample);
            if (!sample.held.valid) fail("a sample could not be read");
            if (sample.rate < options.minRate) {
                fail("the readout was rewritten " + std::to_string(sample.rate) +
                     " times a second at " + std::to_string(sample.at) + " s");
            }
            samples.push_back(sample);
        }
        ::Sleep(20);
    }

    // Each half against its own first sample: the unplug may cost something
    // once, and then nothing more.
    const Sample* firstOfHalf[2] = {nullptr, nullptr};
    for (const Sample& sample : samples) {
        if (sample.settling) continue;
        const Sample*& first = firstOfHalf[sample.unplugged ? 1 : 0];
        if (first == nullptr) {
            first = &sample;
            continue;
        }
        const std::string grown =
            Growth(first->held, sample.held, static_cast<long long>(options.memorySlackKiB));
        if (!grown.empty()) fail("grew by " + std::to_string(sample.at) + " s: " + grown);
    }
    if (firstOfHalf[0] == nullptr || firstOfHalf[1] == nullptr) fail("a half without samples");
    if (!sawLiveReading) fail("no reading of the signal before the unplug");
    if (!sawUnpluggedReading) fail("the unplugged board never showed (  0.0, out of range)");
    if (firstOfHalf[0] != nullptr && firstOfHalf[1] != nullptr) {
        // The windows and GDI objects are the same whatever the board does.
        const std::string grown = Growth(firstOfHalf[0]->held, samples.back().held, -1);
        if (!grown.empty()) fail("the unplugged half ended with more: " + grown);
    }

    Click(button);
    if (!WaitForText(button, "接続")) fail("the program did not disconnect");
    Click(Control(counter, IDCANCEL));
    if (!program.WaitForExit()) fail("the program did not end");
    ::CloseHandle(process);

    if (!failures.empty()) {
        std::printf("FAILED\n%s", failures.c_str());
        return 1;
    }
    const Sample& first = samples.front();
    const Sample& last = samples.back();
    std::printf(
        "passed: %zu samples; private %zu -> %zu KiB, windows %ld -> %ld, GDI objects %ld "
        "-> %ld, handles %ld -> %ld\n",
        samples.size(), first.held.privateBytes / 1024, last.held.privateBytes / 1024,
        first.held.windows, last.held.windows, first.held.gdiObjects, last.held.gdiObjects,
        first.held.handles, last.held.handles);
    return 0;
}
