/*
 * The call recorder's trace file and the thread that writes it (Windows).
 *
 * A call copies its record into a buffer in memory (recorder/
 * pending_calls.h), under a lock held only for that; it neither formats
 * its line nor touches the file. The writer thread takes the buffer every
 * 50 ms, makes the stamped lines (trace/stamp.h) and appends them to the
 * file in one piece (platform::AppendToFile). A kill of the program thus
 * loses at most the lines of the last 50 ms and the batch being written,
 * which the recorder's kill test measures under 100 ms. Opens and closes
 * ask the writer to write at once and wait for it a bounded time: a target
 * that stops taking data (a stalled share, a pipe whose reader paused)
 * cannot hold up the program; what is given up is said.
 *
 * A write that fails is said once, on standard error, and marked in the
 * trace where the lines are missing (recorder/write_ledger.h). With
 * flushing on (TOLVANIO_TRACE_FLUSH=1) a call wakes the writer, which
 * writes and flushes the file to the disk within milliseconds of the call,
 * still off the calling thread; a failed flush is said as a failed write
 * is.
 */
#ifndef OSTREVAN_RECORDER_TRACE_WRITER_H
#define OSTREVAN_RECORDER_TRACE_WRITER_H

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "recorder/call_record.h"
#include "text/outcome.h"

namespace recorder {

/* How a problem the writer meets is said: the line, in UTF-8, for
 * standard error and the debugger's output. */
using Say = std::function<void(const std::string& line)>;

/* Made once, when the library is loaded; never freed, since the end of
 * the process still writes from it. */
class TraceWriter {
public:
    TraceWriter(unsigned long processId, Say say);
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    /* Appends from now on to `path` (the file it was appending to if the
     * same); the system's reason when it cannot be opened for writing. */
    text::Outcome<> Use(const std::wstring& path);

    void SetFlushing(bool on);

    /* A line of the recorder's own, in UTF-8, without its stamp. */
    void AddNote(std::string_view note);
    void AddCall(const CallRecord& call);

    /* Has what is waiting written now, waiting for it at most `waitMs`;
     * false, said once, when the target did not take it in that time. */
    bool WriteNow(DWORD waitMs);

    /* At the end of the process, when the other threads are gone: writes
     * what is left unless a write was under way (it may never end). */
    void AtProcessEnd();

private:
    static DWORD WINAPI Run(void* self);
    void StartThread();
    void WriteBatch();  // takes the buffer and writes it: the writer's work

    unsigned long processId_;
    Say say_;
    // Held by a call while it adds its record, and for the writer's
    // bookkeeping.
    CRITICAL_SECTION lineLock_;
    CONDITION_VARIABLE written_;
    struct State;
    State* s_;
};

}  // namespace recorder

#endif
