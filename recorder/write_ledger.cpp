/*
 * The trace file's account of lost lines.
 */
#include "recorder/write_ledger.h"

#include <algorithm>

#include "recorder/messages.h"
#include "trace/stamp.h"

namespace recorder {

void WriteLedger::Compose(std::string& out, std::string_view lines, unsigned long processId) {
    out.clear();
    if (HoleOpen()) {
        if (lineCut_) out += "\r\n";
        out += trace::StampedNote(processId, HoleNote(lostLines_, lostBytes_, lineCut_, cause_));
        out += "\r\n";
    }
    markBytes_ = out.size();
    out += lines;
}

bool WriteLedger::Settle(std::string_view out, std::size_t written, std::string_view cause) {
    written = std::min(written, out.size());
    if (markBytes_ > 0 && written >= markBytes_) {
        // The note is on file: the hole it tells of is closed.
        lostLines_ = 0;
        lostBytes_ = 0;
        markCut_ = false;
        lineCut_ = false;
        cause_.clear();
    }
    if (written == out.size()) {
        if (written > 0) lineCut_ = false;
        return false;
    }
    if (written < markBytes_) markCut_ = true;
    const std::string_view lost = out.substr(std::max(written, markBytes_));
    lostLines_ += static_cast<std::uint64_t>(std::count(lost.begin(), lost.end(), '\n'));
    lostBytes_ += lost.size();
    if (written > 0) lineCut_ = out[written - 1] != '\n';
    cause_ = std::string(cause);
    const bool first = !said_;
    said_ = true;
    return first;
}

}  // namespace recorder
