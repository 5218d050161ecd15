/*
 * The calls and notes the call recorder has kept and not yet written to its
 * file. A call only appends its record here, in memory, under the caller's
 * lock; the writer takes everything at once (swapping buffers, so that
 * both keep their memory and a call seldom allocates) and turns it into
 * text outside the lock (see recorder.cpp).
 *
 * There is a ceiling so that a file that stops taking data (a full disk, a
 * stalled network share) cannot grow the program's memory without end:
 * calls beyond it are dropped and counted, and the text of the next batch
 * ends with a line that says how many were lost. Notes (the "#" lines) are
 * rare and always kept. Plain C++, tested on both builds.
 */
#ifndef OSTREVAN_RECORDER_PENDING_CALLS_H
#define OSTREVAN_RECORDER_PENDING_CALLS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recorder/call_record.h"

namespace recorder {

/* What was waiting, in the order it came. */
struct PendingBatch {
    std::vector<CallRecord> calls;
    /* Each note and the number of calls that came before it. */
    std::vector<std::pair<std::size_t, std::string>> notes;
    std::uint64_t dropped = 0;

    /* The batch's text, appended to `text`: a stamped line (trace/stamp.h)
     * of process `processId` for each call and note, each ended with CR LF
     * as Windows text files are, then the note of any calls dropped. */
    void AppendText(std::string& text, unsigned long processId) const;
};

class PendingCalls {
public:
    explicit PendingCalls(std::size_t ceilingCalls);

    void AddCall(const CallRecord& call);
    /* A note of the recorder's own, given without its stamp or line end;
     * one longer than a trace line holds is cut in its middle when written
     * (trace::StampedNote). */
    void AddNote(std::string_view line);

    /* Moves everything waiting into `batch` (emptied first); nothing waits
     * afterwards. */
    void TakeInto(PendingBatch& batch);

    bool Empty() const {
        return waiting_.calls.empty() && waiting_.notes.empty() && !waiting_.dropped;
    }

private:
    PendingBatch waiting_;
    std::size_t ceiling_;
};

}  // namespace recorder

#endif
