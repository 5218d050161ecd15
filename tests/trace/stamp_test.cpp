/*
 * The stamped trace line: the process and time written in front of a
 * call, the note's stamp, and reading a line back, with the lines of other
 * forms it must not take for stamped ones.
 */
#include "trace/stamp.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(TraceStamp, TheProcessThenTheTimeSinceTheOpenInMilliseconds) {
    struct Case {
        std::int64_t ns;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{
             {0, "42      0.000 "},
             {999, "42      0.000 "},  // cut to the microsecond, not rounded
             {1000, "42      0.001 "},
             {4472123, "42      4.472 "},
             {999999999, "42    999.999 "},
             {86400LL * 1000000000, "42 86400000.000 "},  // a day: wider, never cut
             {-1500000, "42     -1.500 "},
             {-999, "42     -0.000 "},
             {INT64_MIN, "42 -9223372036854.775 "},
             {INT64_MAX, "42 9223372036854.775 "},
         }) {
        trace::CallLine line;
        trace::AppendCallStamp(line, 42, c.ns);
        EXPECT_EQ(line.Text(), c.text) << c.ns;
    }

    trace::CallLine line;
    trace::AppendCallStamp(line, 4294967295UL, 12345678);
    trace::AppendTimerSetLevel(line, 1, 4, 0);
    EXPECT_EQ(line.Text(), "4294967295     12.345 Tolvan_TimerSetLevel(h=1, level=4) -> 0");

    trace::CallLine note;
    trace::AppendNoteStamp(note, 7);
    EXPECT_EQ(note.Text(), "7 # ");
}

TEST(TraceStamp, ALineReadBackAsItWasWritten) {
    for (const std::int64_t ns : {std::int64_t{0}, std::int64_t{4472123}, std::int64_t{-1500000},
                                  std::int64_t{86400LL * 1000000000}, INT64_MAX, INT64_MIN}) {
        trace::CallLine line;
        trace::AppendCallStamp(line, 4294967295UL, ns);
        trace::AppendClose(line, 1, 0);
        const std::optional<trace::StampedLine> read = trace::ReadStampedLine(line.Text());
        ASSERT_TRUE(read) << line.Text();
        EXPECT_EQ(read->processId, 4294967295UL);
        EXPECT_FALSE(read->note);
        EXPECT_EQ(read->sinceOpenUs, ns / 1000) << line.Text();
        EXPECT_EQ(read->text, "Tolvan_Close(h=1) -> 0");
    }

    const std::optional<trace::StampedLine> note =
        trace::ReadStampedLine("1234 # board maker's library: C:\\b\\T.dll\r\n");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->processId, 1234u);
    EXPECT_TRUE(note->note);
    EXPECT_EQ(note->text, "board maker's library: C:\\b\\T.dll");
}

TEST(TraceStamp, LinesOfOtherFormsAreNotStamped) {
    for (const char* line : {
             "",
             "Tolvan_Open(0) -> 1",                             // the plain form
             "     4.522 Tolvan_Open(0) -> 1",                  // a time without its process
             "# a note without its process",                    //
             "1234",                                            // nothing after the process
             "1234 ",                                           //
             "1234      4.522",                                 // a time and no call
             "1234      4.522 ",                                //
             "1234      4.52 Tolvan_Open(0) -> 1",              // two digits of microseconds
             "1234      4.5222 Tolvan_Open(0) -> 1",            // four
             "1234      4 Tolvan_Open(0) -> 1",                 // no point
             "1234      .522 Tolvan_Open(0) -> 1",              // no milliseconds
             "-12      4.522 Tolvan_Open(0) -> 1",              // a negative process
             "4294967296      4.522 Tolvan_Open(0) -> 1",       // beyond 32 bits
             "99999999999999999999999 # note",                  // beyond any integer
             "1234 99999999999999999.000 Tolvan_Open(0) -> 1",  // beyond the time's range
             "1234\t4.522 Tolvan_Open(0) -> 1",
         })
        EXPECT_FALSE(trace::ReadStampedLine(line)) << line;
}

}  // namespace
