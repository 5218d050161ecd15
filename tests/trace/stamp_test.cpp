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

    EXPECT_EQ(trace::StampedNote(7, "board maker's library: C:\\b\\T.dll"),
              "7 # board maker's library: C:\\b\\T.dll");
}

// A note that would pass the longest line, such as one holding a path of
// Windows' longest, is cut in its middle: its start and its end stay, the
// mark says how much went, and no UTF-8 character is split.
TEST(TraceStamp, ANoteLongerThanALineIsCutInItsMiddleWithAMark) {
    const std::string path = "C:\\" + std::string(40000, 'a') + "\u8868" + std::string(60000, 'b') +
                             "\\TOLVANIO-vendor.dll";
    const std::string note = "loading the board maker's library \"" + path + "\"";
    for (const std::size_t length :
         {trace::kLongestLine - 13, trace::kLongestLine - 12, note.size()}) {
        const std::string given = note.substr(0, length - 1) + "\"";
        const std::string line = trace::StampedNote(4294967295UL, given);
        SCOPED_TRACE(given.size());
        const std::string stamp = "4294967295 # ";
        ASSERT_LE(line.size(), trace::kLongestLine);
        if (stamp.size() + given.size() <= trace::kLongestLine) {
            EXPECT_EQ(line, stamp + given);
            continue;
        }
        EXPECT_GE(line.size(), trace::kLongestLine - 6);
        EXPECT_EQ(line.rfind(stamp + "loading the board maker's library \"C:\\aaa", 0), 0u);
        const std::size_t mark = line.find("[... ");
        ASSERT_NE(mark, std::string::npos);
        const std::size_t markEnd = line.find(" bytes left out ...]", mark) + 20;
        const std::size_t kept = line.size() - stamp.size() - (markEnd - mark);
        EXPECT_EQ(line.substr(mark, markEnd - mark),
                  "[... " + std::to_string(given.size() - kept) + " bytes left out ...]");
        EXPECT_EQ(given.substr(given.size() - (line.size() - markEnd)), line.substr(markEnd));
        for (const std::size_t edge : {mark, markEnd})
            EXPECT_NE(static_cast<unsigned char>(line[edge]) & 0xC0, 0x80);
        const std::optional<trace::StampedLine> read = trace::ReadStampedLine(line);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->note);
    }
    // The cut falls inside a character: the character goes whole.
    std::string kana;
    for (int i = 0; i < 2000; ++i) kana += "\u30AB";
    const std::string cut = trace::StampedNote(1, kana);
    EXPECT_LE(cut.size(), trace::kLongestLine);
    const std::size_t mark = cut.find("[... ");
    ASSERT_NE(mark, std::string::npos);
    EXPECT_EQ((mark - 4) % 3, 0u);
    EXPECT_EQ((cut.size() - cut.find("...]") - 4) % 3, 0u);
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
             // Near misses: what the formatter never writes.
             "01234      4.522 Tolvan_Open(0) -> 1",            // a leading zero
             "1234     04.522 Tolvan_Open(0) -> 1",             //
             "1234     -00.522 Tolvan_Open(0) -> 1",            //
             "1234 4.522 Tolvan_Open(0) -> 1",                  // out of its column
             "1234       4.522 Tolvan_Open(0) -> 1",            //
             "1234  86400000.000 Tolvan_Open(0) -> 1",          // a wide time padded
             "1234     +4.522 Tolvan_Open(0) -> 1",             //
             "1234 9223372036854.776 Tolvan_Open(0) -> 1",      // past 2^63 ns
             "1234 -9223372036854.776 Tolvan_Open(0) -> 1",     //
             "1234 -9223372036854774.999 Tolvan_Open(0) -> 1",  //
             "1234 #a note without its space",                  //
             "1234  # a note one space out",                    //
         })
        EXPECT_FALSE(trace::ReadStampedLine(line)) << line;
}

}  // namespace
