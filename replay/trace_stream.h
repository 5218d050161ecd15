/*
 * A trace file read as a stream, one line at a time, so that a replay of
 * any length holds one line in memory: the calls of one board session, in
 * their order. A session is a Tolvan_Open's and its process's calls after
 * it; the sessions are numbered in the order of their opens in the file,
 * from 1. The one read is the first whose open gave a handle (a user may
 * have pressed connect before plugging the board in), or the one asked for;
 * where no open gave one, the first. Notes are passed over, and so are the
 * lines of other processes in a trace several shared.
 *
 * The stream reads what the writers write: lines of up to trace::kLongestLine
 * bytes ended with LF or CR LF, the last one possibly with no line end, and
 * a UTF-8 byte-order mark at the start, which an editor may have added.
 * What cannot be replayed is said in one line naming the trace's line: a
 * folder, a file that cannot be read (with the system's cause), one in
 * UTF-16, a file that is no trace at all, a line that is no trace line or
 * longer than any (read no further than that), a call without its time, a
 * last line cut off in the middle, a session that is not there.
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
#include "text/outcome.h"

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
    /* Opens `path`; on a failure, one line saying why it could not. */
    text::Outcome<> Open(const std::string& path);

    /* Reads the already open `file` (a pipe, say), named `name` in what it
     * says; the stream closes it. */
    void Adopt(std::FILE* file, const std::string& name);

    /* The session to read, by its number; before the first Next(). */
    void Choose(std::uint64_t session) { wanted_ = session; }

    /* The next call of the session; once kEnd or kBad, always that. */
    TracedStep Next();

    /* When the session's Tolvan_Open began on the wall clock, in
     * milliseconds since 1970 (UTC), where the trace has the call
     * recorder's note of it ("2026-12-22T05:31:07.250Z: Tolvan_Open in
     * process 1234") from the same process before the open. */
    std::optional<std::int64_t> OpenedUnixMilliseconds() const { return openedUnixMs_; }

    /* The session read, by its number, once its open has been read, and
     * whether sessions before it were passed over for having found no
     * board. */
    std::uint64_t Session() const { return sessions_; }
    bool PassedOverNoBoard() const { return passedOver_; }

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    enum class LineRead { kLine, kEnd, kTooLong, kUnreadable, kUtf16 };
    LineRead ReadLine();
    bool Fill();
    TracedStep Bad(std::string problem);
    TracedStep Ended();
    void NoteOpen(std::uint32_t process, std::int64_t unixMs);
    void Enter(const TraceLine& open);

    std::unique_ptr<std::FILE, Closer> file_;
    std::string path_;
    char block_[1 << 16];
    std::size_t next_ = 0, filled_ = 0;  // what of block_ is read ahead, and how far taken
    bool started_ = false;               // the file's first bytes were looked at
    bool utf16_ = false;                 // they were UTF-16's byte-order mark
    int readError_ = 0;                  // the C runtime's error that ended the reading
    std::string line_;
    bool unended_ = false;  // line_ is the file's last, with no line end
    std::uint64_t lineNumber_ = 0;
    bool anyTraceLine_ = false;
    std::optional<std::uint32_t> process_;  // the session's, where lines name one
    bool opened_ = false;                   // the session's Tolvan_Open was read
    std::optional<std::uint64_t> wanted_;   // the session asked for
    std::uint64_t sessions_ = 0;            // the opens read so far
    bool passedOver_ = false;
    // The first session's open, for a trace in which no open gave a handle.
    std::optional<TracedStep> firstOpen_;
    std::optional<std::uint32_t> firstProcess_;
    std::optional<std::int64_t> firstOpenedUnixMs_;
    std::optional<TracedStep> final_;  // kEnd or kBad, once reached
    // The open notes before the session: the latest of each process and
    // its time, for the few processes that may share a trace.
    std::vector<std::pair<std::uint32_t, std::int64_t>> openNotes_;
    std::optional<std::int64_t> openedUnixMs_;
};

}  // namespace replay

#endif
