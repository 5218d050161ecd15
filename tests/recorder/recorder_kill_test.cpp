/*
 * What a kill of the program loses from the recorder's trace: a child
 * polls a stand-in library through the recorder (kill_child.cpp over
 * tally_library.cpp, which keeps its own record of every call in a mapped
 * file that outlives the process) and is killed, as kill -9 or the task
 * manager ends a process, at a different moment each time. The trace's
 * call lines are the first calls of the stand-in's record, in order; the
 * calls after the last traced one, measured on the stand-in's own clock,
 * are what was lost. The recorder promises at most 100 ms, when its writer
 * thread gets its turn: on this shared machine one kill in eight may fall
 * in a moment the thread did not run, but none may lose half a second.
 * Windows only.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/board_trace.h"
#include "tests/recorder/test_paths.h"

namespace {

using recordertest::ExeFolder;
using recordertest::FullPath;

constexpr int kKills = 8;
constexpr double kPromisedMs = 100.0;

std::vector<std::uint64_t> ReadRecord(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::uint64_t count = 0;
    in.read(reinterpret_cast<char*>(&count), sizeof count);
    std::vector<std::uint64_t> times(static_cast<std::size_t>(count));
    if (count > 0)
        in.read(reinterpret_cast<char*>(times.data()),
                static_cast<std::streamsize>(count * sizeof(std::uint64_t)));
    return times;
}

TEST(RecorderKilled, LosesAtMostTheLastTenthOfASecond) {
    const std::string trace = FullPath("recorder_kill_trace.txt");
    const std::string record = FullPath("recorder_kill_record.bin");
    const std::string recorder = FullPath(ExeFolder() + "..\\diagnose\\TOLVANIO.dll");
    SetEnvironmentVariableA("TOLVANIO_VENDOR", (ExeFolder() + "tolvanio_tally.dll").c_str());
    SetEnvironmentVariableA("TOLVANIO_TRACE", trace.c_str());
    SetEnvironmentVariableA("TALLY_RECORD", record.c_str());

    std::vector<double> lostMs;
    for (int kill = 0; kill < kKills; ++kill) {
        std::remove(trace.c_str());
        std::remove(record.c_str());
        std::string command = "\"" + ExeFolder() + "recorder_kill_child.exe\" \"" + recorder + "\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child = {};
        ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &child));
        // Polling for a while, the kill falling at a different point of the
        // writer's cadence each time.
        for (int waited = 0; waited < 10000 && ReadRecord(record).size() < 1000; waited += 10)
            Sleep(10);
        Sleep(300 + 37 * static_cast<DWORD>(kill));
        TerminateProcess(child.hProcess, 9);
        WaitForSingleObject(child.hProcess, INFINITE);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);

        const std::vector<std::uint64_t> calls = ReadRecord(record);
        std::size_t traced = 0;
        for (const commontest::Stamped& line :
             commontest::ReadStamped(commontest::ReadTraceLines(trace)))
            traced += line.note ? 0 : 1;
        ASSERT_GT(calls.size(), 1000u);
        ASSERT_GT(traced, 0u);
        ASSERT_LE(traced, calls.size());
        lostMs.push_back(static_cast<double>(calls.back() - calls[traced - 1]) / 1e6);
    }
    std::remove(trace.c_str());
    std::remove(record.c_str());

    std::string figures;
    for (const double ms : lostMs) figures += std::to_string(ms) + " ";
    std::printf("lost at each kill (ms): %s\n", figures.c_str());
    const auto within =
        std::count_if(lostMs.begin(), lostMs.end(), [](double ms) { return ms <= kPromisedMs; });
    EXPECT_GE(within, kKills - 1) << figures;
    EXPECT_LT(*std::max_element(lostMs.begin(), lostMs.end()), 500.0) << figures;
}

}  // namespace
