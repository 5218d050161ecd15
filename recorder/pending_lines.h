/*
 * The trace lines the call recorder has made and not yet written to its
 * file. A call only appends its line here, in memory; the file is written
 * from this buffer in large pieces (see recorder.cpp), so that recording
 * adds no file operation to a call.
 *
 * The buffer has a ceiling so that a file that stops taking data (a full
 * disk, a stalled network share) cannot grow the program's memory without
 * end: lines beyond it are dropped and counted, and the next piece taken
 * ends with a line that says how many were lost. Plain C++, tested on both
 * builds; the caller holds the lock.
 */
#ifndef OSTREVAN_RECORDER_PENDING_LINES_H
#define OSTREVAN_RECORDER_PENDING_LINES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace recorder {

class PendingLines {
public:
    explicit PendingLines(std::size_t ceilingBytes);

    /* One line, given without its line end. */
    void Add(std::string_view line);

    /* Moves everything waiting into `piece` (emptied first), each line
     * ended with CR LF as Windows text files are, followed by the note of
     * any lines dropped; the buffer is empty afterwards. */
    void TakeInto(std::string& piece);

    bool Empty() const { return text_.empty() && dropped_ == 0; }

private:
    std::string text_;
    std::size_t ceiling_;
    std::uint64_t dropped_ = 0;
};

}  // namespace recorder

#endif
