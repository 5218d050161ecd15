/*
 * Reading the simulated board's trace (TOLVANIO_SIM=trace=PATH), one line
 * per library call, for every test that follows the board's calls: the
 * board's own, the command-line reader's and the real program's.
 */
#ifndef OSTREVAN_TESTS_COMMON_BOARD_TRACE_H
#define OSTREVAN_TESTS_COMMON_BOARD_TRACE_H

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

}  // namespace commontest

#endif
