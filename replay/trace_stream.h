/*
 * A trace file read as a stream, one line at a time, so that a replay of
 * any length holds one line in memory: the calls of one board session, that
 * of the first Tolvan_Open in the file, in their order. Notes are passed
 * over, and so are the lines of other processes in a trace several shared.
 *
 * What cannot be replayed is said in one line naming the trace's line: a
 * file that is no trace at all, a line that is no trace line, a call without
 * its time, a last line cut off in the middle.
 */
#ifndef OSTREVAN_REPLAY_TRACE_STREAM_H
#define OSTREVAN_REPLAY_TRACE_STREAM_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "replay/trace_line.h"

namespace replay {

struct TracedStep {
    enum class Kind {
        kCall,  // the session's next call
        kEnd,   // the file ends, cleanly, after the last call
        kBad,   // the file cannot be read on; `problem` says why
    };
    Kind kind = Kind::kEnd;
    TracedCall call;
    std::int64_t sinceOpenUs = 0;
    std::uint64_t lineNumber = 0;
    std::string problem;  // for kBad
};

class TraceStream {
public:
    /* Opens `path`; empty, or one line saying why it could not. */
    std::string Open(const std::string& path);

    /* Reads the already open `file` (a pipe, say), named `name` in what it
     * says; the stream closes it. */
    void Adopt(std::FILE* file, const std::string& name);

    /* The next call of the session; once kEnd or kBad, always that. */
    TracedStep Next();

    /* When the session's Tolvan_Open began on the wall clock, in
     * milliseconds since 1970 (UTC), where the trace has the call
     * recorder's note of it ("2026-12-22T05:31:07.250Z: Tolvan_Open in
     * process 1234") from the same process before the open. */
    std::optional<std::int64_t> OpenedUnixMilliseconds() const { return openedUnixMs_; }

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    enum class LineRead { kLine, kEnd, kTorn, kTooLong };
    LineRead ReadLine();
    TracedStep Bad(std::string problem);
    void NoteOpen(std::uint32_t process, std::int64_t unixMs);

    std::unique_ptr<std::FILE, Closer> file_;
    std::string path_;
    char block_[1 << 16];
    std::size_t next_ = 0, filled_ = 0;  // what of block_ is read ahead, and how far taken
    std::string line_;
    std::uint64_t lineNumber_ = 0;
    bool anyTraceLine_ = false;
    std::optional<std::uint32_t> process_;  // the session's, where lines name one
    bool opened_ = false;                   // the session's Tolvan_Open was read
    std::optional<TracedStep> final_;       // kEnd or kBad, once reached
    // The open notes before the session: the latest of each process and
    // its time, for the few processes that may share a trace.
    std::vector<std::pair<std::uint32_t, std::int64_t>> openNotes_;
    std::optional<std::int64_t> openedUnixMs_;
};

}  // namespace replay

#endif
