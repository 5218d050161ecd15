/*
 * The call recorder's buffer of lines not yet written.
 */
#include "recorder/pending_lines.h"

namespace recorder {

PendingLines::PendingLines(std::size_t ceilingBytes) : ceiling_(ceilingBytes) {}

void PendingLines::Add(std::string_view line) {
    // Once a line has been dropped, later ones go too, so that the file
    // shows one gap with its note rather than lines missing here and there.
    if (dropped_ > 0 || text_.size() + line.size() + 2 > ceiling_) {
        ++dropped_;
        return;
    }
    text_.append(line);
    text_.append("\r\n");
}

void PendingLines::TakeInto(std::string& piece) {
    piece.clear();
    piece.swap(text_);
    if (dropped_ > 0) {
        piece.append("# ");
        piece.append(std::to_string(dropped_));
        piece.append(dropped_ == 1 ? " line" : " lines");
        piece.append(" lost here: the trace file did not take them in time\r\n");
        dropped_ = 0;
    }
}

}  // namespace recorder
