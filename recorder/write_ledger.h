/*
 * The account the call recorder keeps of what its trace file did not take.
 * A write that fails (a disk full for a moment, a share gone) loses what
 * was not written; the trace must still say so where it happened, and no
 * line of it may run into the next. So the next write that goes through
 * begins with a line end when the failed one stopped inside a line, then a
 * note in the place of the lost lines saying how many lines and bytes they
 * were and why (recorder/messages.h), then its own lines. A write that
 * fails again adds to the same hole. Plain C++, tested on both builds.
 */
#ifndef OSTREVAN_RECORDER_WRITE_LEDGER_H
#define OSTREVAN_RECORDER_WRITE_LEDGER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace recorder {

class WriteLedger {
public:
    /* The text of the next write into `out` (emptied first): the hole's
     * note when one is open, stamped for process `processId`, then `lines`
     * (whole lines, each ended with CR LF). */
    void Compose(std::string& out, std::string_view lines, unsigned long processId);

    /* What came of writing `out`, the text Compose made: how many of its
     * bytes reached the file and, when not all did, why. True the first
     * time anything is lost, so that the loss is said once. */
    bool Settle(std::string_view out, std::size_t written, std::string_view cause);

    bool HoleOpen() const { return lostBytes_ > 0 || markCut_; }
    std::uint64_t LostLines() const { return lostLines_; }

private:
    std::size_t markBytes_ = 0;  // how much of the composed text is the note
    std::uint64_t lostLines_ = 0;
    std::uint64_t lostBytes_ = 0;
    bool lineCut_ = false;  // the file ends inside a line
    bool markCut_ = false;  // a note began and was cut: it must come again
    std::string cause_;
    bool said_ = false;
};

}  // namespace recorder

#endif
