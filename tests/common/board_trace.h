/*
 * Reading the simulated board's trace (TOLVANIO_SIM=trace=PATH), one line
 * per library call, for every test that follows the board's calls: the
 * board's own, the command-line reader's and the real program's; and the
 * stamped lines of the recorder's trace and of the board's with
 * trace_times=1, taken apart.
 */
#ifndef OSTREVAN_TESTS_COMMON_BOARD_TRACE_H
#define OSTREVAN_TESTS_COMMON_BOARD_TRACE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "trace/stamp.h"

namespace commontest {

/* The trace's lines; none when the file is missing. On Windows the board
 * writes its lines in text mode, so a carriage return ends each; it is
 * dropped. */
inline std::vector<std::string> ReadTraceLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

/* How many lines start with `start`, e.g. "Tolvan_Close(". */
inline int CountStartingWith(const std::vector<std::string>& lines, const std::string& start) {
    int count = 0;
    for (const std::string& line : lines) count += line.rfind(start, 0) == 0 ? 1 : 0;
    return count;
}

/* Closing was the last thing done to the board. */
inline ::testing::AssertionResult LastCallIsClose(const std::vector<std::string>& lines) {
    if (lines.empty()) return ::testing::AssertionFailure() << "the trace is empty";
    if (lines.back().rfind("Tolvan_Close(", 0) != 0) {
        return ::testing::AssertionFailure() << "the last call is " << lines.back();
    }
    return ::testing::AssertionSuccess();
}

/* A stamped line (trace/stamp.h) taken apart, holding its own text. */
struct Stamped {
    unsigned long processId = 0;
    bool note = false;
    std::int64_t sinceOpenUs = 0;
    std::string text;
};

/* The stamped lines among `lines`, in order; lines of other forms are left
 * out, and `unstamped` (when given) counts them. */
inline std::vector<Stamped> ReadStamped(const std::vector<std::string>& lines,
                                        int* unstamped = nullptr) {
    std::vector<Stamped> read;
    if (unstamped) *unstamped = 0;
    for (const std::string& line : lines) {
        const std::optional<trace::StampedLine> one = trace::ReadStampedLine(line);
        if (!one) {
            if (unstamped) ++*unstamped;
            continue;
        }
        read.push_back({one->processId, one->note, one->sinceOpenUs, std::string(one->text)});
    }
    return read;
}

/* The texts of the calls (or of the notes) among stamped lines. */
inline std::vector<std::string> TextsOf(const std::vector<Stamped>& lines, bool notes = false) {
    std::vector<std::string> texts;
    for (const Stamped& line : lines)
        if (line.note == notes) texts.push_back(line.text);
    return texts;
}

}  // namespace commontest

#endif
