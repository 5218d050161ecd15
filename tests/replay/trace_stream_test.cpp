/*
 * A trace read as a stream, on what the writers write and just past it:
 * lines up to the longest a writer makes, with either line end or none at
 * the end of the file; a file that fails to read; the recorder's note of
 * an open, whose date must be one the system can give.
 */
#include "replay/trace_stream.h"

#include <gtest/gtest.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "trace/stamp.h"

namespace {

using replay::TracedStep;

const char* const kPath = "trace_stream_test.trace";

void WriteFile(const std::string& text) {
    std::ofstream out(kPath, std::ios::binary | std::ios::trunc);
    out << text;
}

struct Read {
    std::vector<TracedStep> calls;
    TracedStep last;  // kEnd or kBad
};

Read ReadAll(replay::TraceStream& stream) {
    Read read;
    for (TracedStep step = stream.Next();; step = stream.Next()) {
        if (step.kind != TracedStep::Kind::kCall) {
            read.last = step;
            return read;
        }
        read.calls.push_back(step);
    }
}

Read ReadText(const std::string& text) {
    WriteFile(text);
    replay::TraceStream stream;
    EXPECT_TRUE(stream.Open(kPath));
    Read read = ReadAll(stream);
    std::remove(kPath);
    return read;
}

// A note that makes its line `length` bytes long, line end not counted.
std::string NoteOfLength(std::size_t length) {
    const std::string stamp = "7 # ";
    return stamp + std::string(length - stamp.size(), 'n');
}

const std::string kOpen = "7      0.000 Tolvan_Open(0) -> 1";
const std::string kClose = "7      0.004 Tolvan_Close(h=1) -> 0";

TEST(TraceStreamRead, EveryLineUpToTheLongestWithEitherLineEndOrNoneAtTheEnd) {
    const struct {
        const char* what;
        std::string text;
        std::size_t calls;
        const char* problem;  // empty: read to its end
    } cases[] = {
        {"the longest line, LF", NoteOfLength(trace::kLongestLine) + "\n" + kOpen + "\n", 1, ""},
        {"the longest line, CR LF", NoteOfLength(trace::kLongestLine) + "\r\n" + kOpen + "\r\n", 1,
         ""},
        {"a byte longer, LF", NoteOfLength(trace::kLongestLine + 1) + "\n" + kOpen + "\n", 0,
         "line 1 is longer than 4096 bytes"},
        {"a byte longer, CR LF", kOpen + "\r\n" + NoteOfLength(trace::kLongestLine + 1) + "\r\n", 1,
         "line 2: not a trace line: longer than 4096 bytes"},
        {"the last line whole without its line end", kOpen + "\r\n" + kClose, 2, ""},
        {"the last line, the longest, without its line end",
         kOpen + "\r\n" + NoteOfLength(trace::kLongestLine), 1, ""},
        {"the last line cut off", kOpen + "\r\n" + kClose.substr(0, 20), 1,
         "line 2: the last line is cut off"},
        // A blank line, as an editor may leave, is passed over but counted.
        {"blank lines", "\n" + kOpen + "\r\n\r\n\n" + kClose + "\r\n\n", 2, ""},
        {"a blank line before a bad one", kOpen + "\n\nnonsense\n", 1,
         "line 3: not a trace line: \"nonsense\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = ReadText(c.text);
        EXPECT_EQ(read.calls.size(), c.calls);
        if (*c.problem == '\0') {
            EXPECT_EQ(read.last.kind, TracedStep::Kind::kEnd) << read.last.problem;
        } else {
            EXPECT_EQ(read.last.kind, TracedStep::Kind::kBad);
            EXPECT_NE(read.last.problem.find(c.problem), std::string::npos) << read.last.problem;
        }
    }
}

// A read that fails is no end of the file: it is said, with its cause. The
// stream reads a file that is open for writing only beneath it. (A stream
// opened only for writing would fail too, but Wine's C runtime reports its
// read as the end of the file.)
TEST(TraceStreamRead, AReadThatFailsIsSaid) {
    WriteFile(kOpen + "\r\n");
    replay::TraceStream stream;
    std::FILE* file = std::fopen(kPath, "rb");
    std::FILE* writeOnly = std::fopen(kPath, "ab");
    ASSERT_NE(file, nullptr);
    ASSERT_NE(writeOnly, nullptr);
#if defined(_WIN32)
    ASSERT_EQ(_dup2(_fileno(writeOnly), _fileno(file)), 0);
#else
    ASSERT_EQ(dup2(fileno(writeOnly), fileno(file)), fileno(file));
#endif
    std::fclose(writeOnly);
    stream.Adopt(file, "the pipe");
    const TracedStep step = stream.Next();
    EXPECT_EQ(step.kind, TracedStep::Kind::kBad);
    EXPECT_EQ(step.problem.rfind("cannot read the trace \"the pipe\" after line 0: ", 0), 0u)
        << step.problem;
    std::remove(kPath);
}

// The recorder's note of an open gives the session's wall-clock time only
// with a time the system can give: a date that exists, a second to 59.
TEST(TraceStreamRead, TheOpenNoteGivesATimeOnlyForADateThatExists) {
    const struct {
        const char* when;
        std::optional<std::int64_t> unixMs;
    } notes[] = {
        {"2026-12-22T05:31:07.250", 1797917467250}, {"2024-02-29T00:00:00.000", 1709164800000},
        {"2000-02-29T23:59:59.999", 951868799999},  {"1601-01-01T00:00:00.000", -11644473600000},
        {"2026-02-31T00:00:00.000", std::nullopt},  {"2026-02-29T00:00:00.000", std::nullopt},
        {"1900-02-29T00:00:00.000", std::nullopt},  {"2026-04-31T00:00:00.000", std::nullopt},
        {"2026-13-01T00:00:00.000", std::nullopt},  {"2026-00-01T00:00:00.000", std::nullopt},
        {"2026-12-00T00:00:00.000", std::nullopt},  {"2026-12-22T24:00:00.000", std::nullopt},
        {"2026-12-22T05:60:00.000", std::nullopt},  {"2026-12-22T05:31:60.000", std::nullopt},
        {"1600-12-31T23:59:59.999", std::nullopt},  {"2026-12-22T05:31:07.25", std::nullopt},
    };
    for (const auto& note : notes) {
        SCOPED_TRACE(note.when);
        WriteFile(std::string("7 # ") + note.when + "Z: Tolvan_Open in process 7\r\n" + kOpen +
                  "\r\n");
        replay::TraceStream stream;
        ASSERT_TRUE(stream.Open(kPath));
        EXPECT_EQ(stream.Next().kind, TracedStep::Kind::kCall);
        EXPECT_EQ(stream.OpenedUnixMilliseconds(), note.unixMs);
        std::remove(kPath);
    }
}

}  // namespace
