/*
 * ostrevan-cli --replay as a user runs it. Traces recorded through the call
 * recorder on the simulated board (tests/replay/traces/, made by
 * scripts/lib/replay-traces.sh: several signals, injected failures, an
 * unplug) give back, on either build, the readings their recorded run
 * printed, byte for byte in every CSV column but the wall-clock ones;
 * they do so also when the trace's times are those of a coarser or a
 * stalled clock; and a damaged trace ends the replay with one line naming
 * the trace's line and status 2, after the readings it still held. On
 * Windows a run is also recorded afresh and replayed, by a program with no
 * TOLVANIO.dll beside it.
 */
#include <gtest/gtest.h>
#if defined(_WIN32)
#include <windows.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/child_process.h"

namespace {

using clitest::ChildResult;
using clitest::RunChild;

const std::string kCli = OSTREVAN_CLI;

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The columns of a CSV row, by position.
std::vector<std::string> Fields(const std::string& row) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (const char c : row) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

// The readings of a CSV run: each row without the columns that tell when
// it was taken (time, local_time) or how long after the first (elapsed_s,
// compared on its own), found by the header's names; only the columns
// named in `columns`, when it names any (those of a run recorded by a
// release with fewer).
struct Readings {
    std::vector<std::string> rows;
    std::vector<double> elapsed;
    std::vector<double> timeOfDay;  // the time column's seconds since midnight
};

std::vector<std::string> Header(const std::string& csv) {
    const std::vector<std::string> lines = SplitLines(csv);
    return lines.empty() ? std::vector<std::string>{} : Fields(lines[0]);
}

// The kept runs wrote the shown value and the duty to ten significant
// digits, where the program now writes each exactly: compared at ten.
std::string AsRecorded(const std::string& column, const std::string& field) {
    if ((column != "shown_hz" && column != "duty_percent") || field.empty()) return field;
    char text[48];
    std::snprintf(text, sizeof text, "%.10g", std::atof(field.c_str()));
    return text;
}

Readings ReadingsOf(const std::string& csv, const std::vector<std::string>& columns = {}) {
    const std::vector<std::string> lines = SplitLines(csv);
    Readings readings;
    if (lines.empty()) return readings;
    const std::vector<std::string> header = Fields(lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = Fields(lines[i]);
        std::string kept;
        for (std::size_t c = 0; c < fields.size() && c < header.size(); ++c) {
            if (header[c] == "time" && fields[c].size() >= 23)
                readings.timeOfDay.push_back(std::atoi(fields[c].c_str() + 11) * 3600.0 +
                                             std::atoi(fields[c].c_str() + 14) * 60.0 +
                                             std::atof(fields[c].c_str() + 17));
            if (header[c] == "time" || header[c] == "local_time") continue;
            if (header[c] == "elapsed_s") {
                readings.elapsed.push_back(std::atof(fields[c].c_str()));
                continue;
            }
            const bool wanted = columns.empty() || std::find(columns.begin(), columns.end(),
                                                             header[c]) != columns.end();
            if (wanted) kept += header[c] + "=" + AsRecorded(header[c], fields[c]) + " ";
        }
        readings.rows.push_back(kept);
    }
    return readings;
}

// The summary's lines of the readings' values, not of their timing.
std::string ValueLines(const std::string& summary) {
    std::string kept;
    for (const std::string& line : SplitLines(summary))
        if (line.rfind("ostrevan-cli: ", 0) == 0 || line.rfind("frequency Hz:", 0) == 0 ||
            line.rfind("duty %:", 0) == 0)
            kept += line + "\n";
    return kept;
}

// The same readings in the same order; the elapsed times within the
// microseconds between a reading's start and its first call, which the
// CSV's millisecond may round either way. Where the trace has the
// recorder's note of the open, the time column is the recorded run's too,
// within a few milliseconds (the note's time and the calls' are read from
// two clocks). A run recorded now, on a machine as busy as the suite makes
// it, may be held up between a reading's time stamp and its first call for
// as long as the scheduler likes, which no trace can show; what the replay
// promises then is the reading's first call, which comes after the reading's
// stamp and before the next reading's.
enum class Times { kRecorded, kReplays, kWithinEachReading };

// Elapsed times not compared: see ReplayAfresh.
constexpr std::optional<double> kElapsedNotCompared = std::nullopt;

void ExpectSameReadings(const std::string& recordedCsv, const std::string& replayedCsv, Times times,
                        std::optional<double> elapsedWithin = 0.0015) {
    const std::vector<std::string> columns = Header(recordedCsv);
    const Readings recorded = ReadingsOf(recordedCsv);
    const Readings replayed = ReadingsOf(replayedCsv, columns);
    ASSERT_GT(recorded.rows.size(), 0u) << recordedCsv;
    ASSERT_EQ(replayed.rows.size(), recorded.rows.size()) << replayedCsv;
    for (std::size_t i = 0; i < recorded.rows.size(); ++i) {
        EXPECT_EQ(replayed.rows[i], recorded.rows[i]) << "reading " << i + 1;
        if (elapsedWithin) {
            EXPECT_NEAR(replayed.elapsed[i], recorded.elapsed[i], *elapsedWithin)
                << "reading " << i + 1;
        }
        if (times == Times::kReplays) continue;
        ASSERT_EQ(replayed.timeOfDay.size(), recorded.timeOfDay.size());
        if (times == Times::kRecorded) {
            EXPECT_NEAR(replayed.timeOfDay[i], recorded.timeOfDay[i], 0.004) << "reading " << i + 1;
            continue;
        }
        // Both sides are cut to the millisecond.
        EXPECT_GE(replayed.timeOfDay[i], recorded.timeOfDay[i] - 0.002) << "reading " << i + 1;
        if (i + 1 < recorded.timeOfDay.size()) {
            EXPECT_LE(replayed.timeOfDay[i], recorded.timeOfDay[i + 1] + 0.002)
                << "reading " << i + 1;
        }
    }
    const std::vector<std::string> replayedColumns = Header(replayedCsv);
    for (const std::string& column : columns)
        EXPECT_NE(std::find(replayedColumns.begin(), replayedColumns.end(), column),
                  replayedColumns.end())
            << column;
}

// The recorded traces beside the test, each with the CSV its run printed.
const char* const kTraces[] = {"1khz", "60hz", "4mhz", "9mhz", "no-signal", "failures", "unplug"};

std::string TracePath(const std::string& name) { return "traces/" + name + ".trace"; }

ChildResult Replay(const std::string& trace, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--replay", trace};
    args.insert(args.end(), more.begin(), more.end());
    // No board setting reaches a replay: a bad one would show if it did.
    return RunChild(kCli, args, std::string("board=absent"));
}

class ReplayRecorded : public ::testing::TestWithParam<const char*> {};

TEST_P(ReplayRecorded, GivesTheRecordedReadings) {
    const std::string name = GetParam();
    const ChildResult r = Replay(TracePath(name), {"--csv", "--stats"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectSameReadings(ReadFile("traces/" + name + ".csv"), r.out, Times::kRecorded);
    EXPECT_EQ(ValueLines(r.err), ValueLines(ReadFile("traces/" + name + ".stats")));
    // The first reading's elapsed time, the difference of two equal times,
    // is no "-0.000" (as on the x87, which works in more than a double).
    EXPECT_EQ(r.out.find(",-0.000,"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Traces, ReplayRecorded, ::testing::ValuesIn(kTraces),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             std::string n = param.param;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

// Lines of a trace with their line ends, as the file holds them.
std::vector<std::string> RawLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end + 1 - start));
        start = end + 1;
    }
    return lines;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
}

// The trace with each call's time, the field before its "Tolvan_", made
// by `time` from the call's index.
std::string Retimed(const std::string& trace, const std::function<double(int)>& time) {
    std::vector<std::string> lines = RawLines(trace);
    int index = 0;
    for (std::string& line : lines) {
        const std::size_t call = line.find("Tolvan_");
        if (call == std::string::npos || line.find('#') < call) continue;
        // The time's column, padding and all, after the process.
        const std::size_t field = line.find(' ') + 1;
        char text[32];
        std::snprintf(text, sizeof text, "%10.3f", time(index++));
        line = line.substr(0, field) + text + line.substr(call - 1);
    }
    return Join(lines);
}

// The recorded run's gate polls were timed by the system's tick counter,
// which the trace's times only approximate: a replay follows the calls the
// trace holds whatever its times say, so a clock that seemed to race (every
// call 30 ms after the last) or to stand (every call at the open) gives the
// same readings.
TEST(ReplayClock, ThePollsEndWhereTheRecordedOnesDidWhateverTheTimes) {
    for (const std::string name : {"1khz", "no-signal"}) {
        const std::string trace = ReadFile(TracePath(name));
        const std::string expected = ReadFile("traces/" + name + ".csv");
        struct Clock {
            const char* what;
            std::function<double(int)> time;
        };
        const Clock clocks[] = {{"racing", [](int i) { return 30.0 * i; }},
                                {"standing", [](int) { return 0.0; }}};
        for (const Clock& clock : clocks) {
            SCOPED_TRACE(name + ", " + clock.what);
            const std::string path = "replay_clock_" + name + ".trace";
            WriteFile(path, Retimed(trace, clock.time));
            const ChildResult r = Replay(path, {"--csv"});
            std::remove(path.c_str());
            ASSERT_EQ(r.exitCode, 0) << r.err;
            const Readings a = ReadingsOf(expected);
            const Readings b = ReadingsOf(r.out, Header(expected));
            EXPECT_EQ(b.rows, a.rows);
        }
    }
}

// The first line's process, the field before its first space.
std::string ProcessOf(const std::vector<std::string>& lines) {
    return lines.empty() ? std::string() : lines[0].substr(0, lines[0].find(' '));
}

// A trace two processes shared, their lines alternating, with the end of an
// earlier session before them: the replay follows the session of the first
// open, whichever process's lines stand between its own.
TEST(ReplayShared, TheFirstOpensSessionAloneIsFollowed) {
    const std::vector<std::string> ours = RawLines(ReadFile(TracePath("1khz")));
    std::vector<std::string> theirs = RawLines(ReadFile(TracePath("60hz")));
    const std::string process = ProcessOf(ours);
    ASSERT_NE(ProcessOf(theirs), process);
    std::vector<std::string> shared = {
        process + "    912.004 Tolvan_TimerStop(h=1, mask=1, -1, 0, 1) -> 0\r\n",
        process + "    913.250 Tolvan_Close(h=1) -> 0\r\n"};
    for (std::size_t i = 0; i < ours.size() || i < theirs.size(); ++i) {
        if (i < ours.size()) shared.push_back(ours[i]);
        if (i < theirs.size()) shared.push_back(theirs[i]);
    }
    const std::string path = "replay_shared.trace";
    WriteFile(path, Join(shared));
    const ChildResult r = Replay(path, {"--csv"});
    std::remove(path.c_str());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectSameReadings(ReadFile("traces/1khz.csv"), r.out, Times::kRecorded);
}

// The index of the first line, from 0, for which `where` holds.
std::size_t Find(const std::vector<std::string>& lines,
                 const std::function<bool(const std::string&)>& where, std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i)
        if (where(lines[i])) return i;
    ADD_FAILURE() << "no such line";
    return lines.size() - 1;
}

std::size_t NthCall(const std::vector<std::string>& lines, int n, const std::string& function) {
    std::size_t at = 0;
    for (int k = 0; k < n; ++k)
        at = Find(
            lines, [&](const std::string& l) { return l.find(function + "(") != l.npos; },
            k == 0 ? 0 : at + 1);
    return at;
}

struct Damage {
    const char* name;
    /* Damages the lines; returns the number, from 1, of the line the
     * complaint must name (0: none), and sets how many readings still come
     * out before it. */
    std::function<std::size_t(std::vector<std::string>&, std::size_t& readings)> apply;
    const char* complaint;
};

TEST(ReplayDamaged, OneLineNamingTheTraceLineAndStatus2) {
    const std::string name = "1khz";
    const std::vector<std::string> good = RawLines(ReadFile(TracePath(name)));
    const std::vector<std::string> rows = SplitLines(ReadFile("traces/" + name + ".csv"));
    const std::size_t all = rows.size() - 1;
    // A reading of the 1 kHz signal stops the timer six times (before and
    // after each of two counts and the capture): the second reading begins
    // with the seventh stop.
    const auto secondReading = [&](const std::vector<std::string>& l) {
        return NthCall(l, 7, "Tolvan_TimerStop");
    };
    const Damage damages[] = {
        {"cut within a line",
         [&](auto& l, std::size_t& n) {
             const std::size_t at = secondReading(l) + 3;
             l.resize(at + 1);
             l[at] = l[at].substr(0, l[at].size() / 2);
             n = 1;
             return at + 1;
         },
         "the last line is cut off"},
        {"cut within a reading",
         [&](auto& l, std::size_t& n) {
             l.resize(secondReading(l) + 4);
             n = 1;
             return std::size_t{0};
         },
         "ends within a reading, where the program called Tolvan_"},
        {"cut after a reading, before the close",
         [&](auto& l, std::size_t& n) {
             l.resize(secondReading(l));
             n = 1;
             return std::size_t{0};
         },
         "ends before the board's close"},
        {"a garbled line",
         [&](auto& l, std::size_t& n) {
             const std::size_t at = secondReading(l) + 2;
             l[at] = "     12.5\x1b[2J Tolvan_TimerSetClk(h=1, ch=2, code=\r\n";
             n = 1;
             return at + 1;
         },
         "not a trace line: "},
        {"another argument than the cycle's",
         [&](auto& l, std::size_t& n) {
             const std::size_t at = NthCall(l, 2, "Tolvan_TimerSetLevel");
             l[at].replace(l[at].find("level=4"), 7, "level=5");
             n = 0;
             return at + 1;
         },
         "the program called Tolvan_TimerSetLevel(h=1, level=4) where the trace holds "
         "Tolvan_TimerSetLevel(h=1, level=5)"},
        {"another function than the cycle's",
         [&](auto& l, std::size_t& n) {
             const std::size_t at = NthCall(l, 2, "Tolvan_TimerSetLevel");
             l[at].replace(l[at].find("Tolvan_TimerSetLevel(h=1, level=4)"), 34,
                           "Tolvan_TimerSetCnt(h=1, ch=2, count=0)");
             n = 0;
             return at + 1;
         },
         "the program called Tolvan_TimerSetLevel(h=1, level=4) where the trace holds "
         "Tolvan_TimerSetCnt(h=1, ch=2, count=0)"},
        {"a call without its time",
         [&](auto& l, std::size_t& n) {
             const std::size_t at = secondReading(l) + 1;
             l[at] = l[at].substr(l[at].find("Tolvan_"));
             n = 1;
             return at + 1;
         },
         "the call has no time"},
        {"a line far too long",
         [&](auto& l, std::size_t& n) {
             const std::size_t at = secondReading(l) + 1;
             l[at] = std::string(100000, 'x') + "\n";
             n = 1;
             return at + 1;
         },
         "not a trace line: longer than 4096 bytes, the longest a trace line is"},
        {"no open",
         [&](auto& l, std::size_t& n) {
             l.erase(l.begin() + static_cast<std::ptrdiff_t>(NthCall(l, 1, "Tolvan_Open")));
             n = 0;
             return std::size_t{0};
         },
         "holds no Tolvan_Open to replay"},
        {"empty",
         [&](auto& l, std::size_t& n) {
             l.clear();
             n = 0;
             return std::size_t{0};
         },
         "is empty"},
        {"a CSV of readings",
         [&](auto& l, std::size_t& n) {
             l = RawLines(ReadFile("traces/" + name + ".csv"));
             n = 0;
             return std::size_t{0};
         },
         "is not a trace of the board's calls (line 1: \"time,elapsed_s,"},
        {"a picture",
         [&](auto& l, std::size_t& n) {
             l = {std::string("\x89PNG\r\n", 6), std::string("\x1a\n\0\0\0\rIHDR", 10)};
             n = 0;
             return std::size_t{0};
         },
         "is not a trace of the board's calls (line 1: \"\\x89PNG\")"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        std::vector<std::string> lines = good;
        std::size_t readings = 0;
        const std::size_t line = damage.apply(lines, readings);
        const std::string path = "replay_damaged.trace";
        WriteFile(path, Join(lines));
        const ChildResult r = Replay(path, {"--csv"});
        std::remove(path.c_str());
        EXPECT_EQ(r.exitCode, 2) << r.err;
        const std::vector<std::string> said = SplitLines(r.err);
        ASSERT_EQ(said.size(), 1u) << r.err;
        EXPECT_EQ(said[0].rfind("ostrevan-cli: ", 0), 0u) << said[0];
        EXPECT_NE(said[0].find(damage.complaint), std::string::npos) << said[0];
        if (line != 0) {
            EXPECT_NE(said[0].find(", line " + std::to_string(line) + ":"), std::string::npos)
                << said[0];
        }
        // What the trace held up to the damage still comes out as recorded.
        const std::vector<std::string> out = SplitLines(r.out);
        ASSERT_LE(readings, all);
        if (readings > 0 || !out.empty()) {
            ASSERT_EQ(out.size(), readings + 1) << r.out;
            for (std::size_t i = 1; i <= readings; ++i)
                EXPECT_EQ(ReadingsOf(out[0] + "\n" + out[i], Fields(rows[0])).rows,
                          ReadingsOf(rows[0] + "\n" + rows[i]).rows);
        }
    }
    const ChildResult missing = Replay("no-such.trace");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("cannot read the trace \"no-such.trace\""), std::string::npos)
        << missing.err;
}

// A file without end: the system's zeros, which Wine shows on drive Z.
#if defined(_WIN32)
const char* const kEndless = "Z:\\dev\\zero";
#else
const char* const kEndless = "/dev/zero";
#endif

// What the writers write, and what a user's editor makes of it, replays;
// what they never write is refused saying why, exit 2 (1 for a recorded
// run that found no board, as on a board).
TEST(ReplayRead, WhatTheWritersWriteAndNothingElse) {
    const std::string good = ReadFile(TracePath("1khz"));
    const std::string process = ProcessOf(RawLines(good));
    std::string utf16 = "\xFF\xFE";
    for (const char c : good) utf16 += std::string{c, '\0'};
    std::string openedElsewhere = good;
    openedElsewhere.replace(openedElsewhere.find("Tolvan_Open(0) -> 1"), 19, "Tolvan_Open(5) -> 1");
    // Connect pressed before the board was plugged in, then again.
    const std::string noBoardFirst =
        process + " # 2026-12-26T02:26:13.000Z: Tolvan_Open in process " + process + "\r\n" +
        process + "      0.000 Tolvan_Open(0) -> 0\r\n" + good;
    // The initialisation's time, the ten characters before its call, far
    // before the open.
    std::string farBefore = good;
    farBefore.replace(farBefore.find(" Tolvan_Initialize") - 10, 10, "-9223372036854774.999");
    const struct {
        const char* what;
        std::string text;  // empty: `trace` as it is
        std::string trace;
        std::vector<std::string> options;
        int exitCode;
        const char* said;  // on standard error, or nothing
    } cases[] = {
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + good, "", {}, 0, ""},
        {"the last line without its line end", good.substr(0, good.size() - 2), "", {}, 0, ""},
        {"a folder", "", "traces", {}, 2, "the trace \"traces\" is a folder"},
        {"UTF-16", utf16, "", {}, 2, "is in UTF-16 (saved as \"Unicode\"): a trace is UTF-8"},
        {"another argument to the open",
         openedElsewhere,
         "",
         {},
         2,
         ", line 4: the program called Tolvan_Open(0) where the trace holds Tolvan_Open(5)"},
        {"a first session that found no board",
         noBoardFirst,
         "",
         {},
         0,
         ", line 6: replaying session 2, the first whose Tolvan_Open found a board"},
        {"that session chosen",
         noBoardFirst,
         "",
         {"--session", "1"},
         1,
         ", line 2: Tolvan_Open returned 0: the recorded run found no board"},
        {"a session not there",
         noBoardFirst,
         "",
         {"--session", "3"},
         2,
         "holds 2 sessions (a Tolvan_Open each), not 3"},
        {"a time no run has", farBefore, "", {}, 2, ", line 5: not a trace line: "},
        {"an endless line",
         "",
         kEndless,
         {},
         2,
         "\" is not a trace of the board's calls (line 1 is longer than 4096 bytes"},
#if !defined(_WIN32)
        {"a file that cannot be read",
         "",
         "/proc/self/mem",
         {},
         2,
         "cannot read the trace \"/proc/self/mem\" after line 0: Input/output error"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.trace.empty() ? "replay_read.trace" : c.trace;
        if (c.trace.empty()) WriteFile(path, c.text);
        const ChildResult r = Replay(path, c.options);
        if (c.trace.empty()) std::remove(path.c_str());
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        if (*c.said == '\0') {
            EXPECT_EQ(r.err, "");
        } else {
            const std::vector<std::string> said = SplitLines(r.err);
            EXPECT_EQ(said.size(), 1u) << r.err;
            EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        }
        // Whatever comes first, the readings are the recorded ones.
        if (c.exitCode == 0) {
            const std::vector<std::string> out = SplitLines(r.out);
            EXPECT_EQ(out.size(), SplitLines(ReadFile("traces/1khz.csv")).size() - 1);
        }
    }
}

// A run recorded afresh: on Windows through the call recorder, with the
// simulated board as the board maker's library; natively the simulated
// board's own trace with its times. The replay runs from a folder with no
// board library at all on Windows.
TEST(ReplayAfresh, ARunJustRecordedGivesItsReadingsBack) {
    const char* const settings[] = {"freq=1000,duty=30", "freq=150,duty=75",
                                    "freq=0,fail=TimerSetClk@3",
                                    "freq=250000,fail=TimerReadCaptureCnt@9,unplug=0.2"};
    for (const std::string sim : settings) {
        SCOPED_TRACE(sim);
        const std::string trace = "replay_afresh.trace";
        std::remove(trace.c_str());
        const std::vector<std::string> args = {"--csv", "--count", "4", "--interval", "0"};
#if defined(_WIN32)
        SetEnvironmentVariableA("TOLVANIO_TRACE", trace.c_str());
        const ChildResult recorded = RunChild("through\\ostrevan-cli.exe", args, sim);
        SetEnvironmentVariableA("TOLVANIO_TRACE", nullptr);
#else
        std::string traced = sim;
        traced += ",trace=" + trace + ",trace_times=1";
        const ChildResult recorded = RunChild(kCli, args, traced);
#endif
        ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
        const ChildResult replayed = Replay(trace, {"--csv"});
        std::remove(trace.c_str());
        ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
        EXPECT_EQ(replayed.err, "");
#if defined(_WIN32)
        // Held up as the scheduler likes (see Times), its times are each
        // reading's first call's; the kept traces' are compared to the
        // millisecond.
        ExpectSameReadings(recorded.out, replayed.out, Times::kWithinEachReading,
                           kElapsedNotCompared);
#else
        // The board's trace does not say when it opened.
        ExpectSameReadings(recorded.out, replayed.out, Times::kReplays, kElapsedNotCompared);
#endif
    }
}

// A trace knows the gates its run counted with: replayed on the other
// plan, the run ends where the plans part, with status 2 and a line that
// says which to use; on its own plan it gives its readings back. Both
// ways: the kept 4 MHz trace, of the window's gates, with --gate 20, and
// a run recorded now with --gate 20 without it.
TEST(ReplayGates, ATraceOfTheOtherPlanSaysWhichToUse) {
    const ChildResult window = Replay(TracePath("4mhz"), {"--gate", "20"});
    EXPECT_EQ(window.exitCode, 2) << window.err;
    EXPECT_EQ(window.out, "");
    EXPECT_EQ(SplitLines(window.err).size(), 1u) << window.err;
    EXPECT_NE(window.err.find(": the recorded run counted with the window's gates, which --gate 20 "
                              "does not replay"),
              std::string::npos)
        << window.err;
    EXPECT_NE(window.err.find("replay it without --gate 20\n"), std::string::npos) << window.err;

    const std::string trace = "replay_gates.trace";
    std::remove(trace.c_str());
    const std::vector<std::string> args = {"--csv", "--count", "3", "--interval",
                                           "0",     "--gate",  "20"};
    const std::string sim = "freq=4000000";
#if defined(_WIN32)
    SetEnvironmentVariableA("TOLVANIO_TRACE", trace.c_str());
    const ChildResult recorded = RunChild("through\\ostrevan-cli.exe", args, sim);
    SetEnvironmentVariableA("TOLVANIO_TRACE", nullptr);
#else
    const ChildResult recorded = RunChild(kCli, args, sim + ",trace=" + trace + ",trace_times=1");
#endif
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const ChildResult windows = Replay(trace, {"--csv"});
    const ChildResult twenty = Replay(trace, {"--csv", "--gate", "20"});
    std::remove(trace.c_str());
    EXPECT_EQ(windows.exitCode, 2) << windows.err;
    EXPECT_NE(windows.err.find(": the recorded run counted with the 20 ms gate at every frequency "
                               "(ostrevan-cli --gate 20); replay it with --gate 20\n"),
              std::string::npos)
        << windows.err;
    EXPECT_EQ(twenty.exitCode, 0) << twenty.err;
    EXPECT_EQ(SplitLines(twenty.out).size(), 4u) << twenty.out;
}

// The picture of a run is drawn from a replay as from a board.
TEST(ReplayPlot, DrawsThePictureOfTheRecordedRun) {
    const std::string picture = "replay_plot.svg";
    std::remove(picture.c_str());
    const ChildResult r = Replay(TracePath("60hz"), {"--plot", picture});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string svg = ReadFile(picture);
    std::remove(picture.c_str());
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
}

// A run stopped short of the trace's end (--count) ends as a run on a
// board does, with the readings asked for.
TEST(ReplayCount, StopsAfterTheReadingsAskedFor) {
    const ChildResult r = Replay(TracePath("1khz"), {"--csv", "--count", "2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> rows = SplitLines(ReadFile("traces/1khz.csv"));
    ASSERT_GE(rows.size(), 4u);
    ExpectSameReadings(rows[0] + "\n" + rows[1] + "\n" + rows[2] + "\n", r.out, Times::kRecorded);
}

}  // namespace
