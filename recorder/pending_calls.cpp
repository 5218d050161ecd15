/*
 * The call recorder's buffer of calls not yet written.
 */
#include "recorder/pending_calls.h"

#include "trace/stamp.h"

namespace recorder {

PendingCalls::PendingCalls(std::size_t ceilingCalls) : ceiling_(ceilingCalls) {
    waiting_.calls.reserve(ceilingCalls < 4096 ? ceilingCalls : 4096);
}

void PendingCalls::AddCall(const CallRecord& call) {
    // Once a call has been dropped, later ones go too, so that the file
    // shows one gap with its note rather than lines missing here and there.
    if (waiting_.dropped > 0 || waiting_.calls.size() >= ceiling_) {
        ++waiting_.dropped;
        return;
    }
    waiting_.calls.push_back(call);
}

void PendingCalls::AddNote(std::string_view line) {
    waiting_.notes.emplace_back(waiting_.calls.size() + waiting_.dropped, std::string(line));
}

void PendingCalls::TakeInto(PendingBatch& batch) {
    batch.calls.clear();
    batch.notes.clear();
    batch.dropped = 0;
    std::swap(batch, waiting_);
}

void PendingBatch::AppendText(std::string& text, unsigned long processId) const {
    // A note counts the dropped calls before it among those it follows, so
    // a note after the gap goes after the gap's own line.
    std::size_t note = 0;
    const auto notesUpTo = [&](std::size_t position) {
        for (; note < notes.size() && notes[note].first <= position; ++note) {
            text.append(trace::StampedNote(processId, notes[note].second));
            text.append("\r\n");
        }
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        notesUpTo(i);
        trace::CallLine line;
        AppendRecord(line, processId, calls[i]);
        text.append(line.Text());
        text.append("\r\n");
    }
    if (dropped > 0) {
        notesUpTo(calls.size());
        text.append(trace::StampedNote(processId, std::to_string(dropped) +
                                                      (dropped == 1 ? " line" : " lines") +
                                                      " lost here: the trace file did not take "
                                                      "them in time"));
        text.append("\r\n");
    }
    notesUpTo(static_cast<std::size_t>(-1));
}

}  // namespace recorder
