/*
 * Quoting outside input for a message: what stands as it is, what is
 * escaped, and where a long input is cut; and the UTF-8 decoder's every
 * bound, row by row of the Unicode standard's table of well-formed byte
 * sequences.
 */
#include "text/message_quote.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using text::QuoteForMessage;

struct QuoteCase {
    const char* what;
    std::string input;
    std::string quoted;
};

// A failing case names itself, not its bytes.
void PrintTo(const QuoteCase& c, std::ostream* out) { *out << c.what; }

class MessageQuote : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(MessageQuote, IsSafeToPrint) {
    EXPECT_EQ(QuoteForMessage(GetParam().input), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageQuote,
    ::testing::Values(
        QuoteCase{"empty", "", "\"\""},
        QuoteCase{"plain", "freq=1000, C:\\x \"y\"", "\"freq=1000, C:\\x \"y\"\""},
        // The escape sequences that clear a terminal and turn it red.
        QuoteCase{"escape", "\x1b[2J\x1b[31mX=1", "\"\\x1b[2J\\x1b[31mX=1\""},
        QuoteCase{"newline_tab_cr_del", "a\nb\tc\rd\x7f", "\"a\\x0ab\\x09c\\x0dd\\x7f\""},
        QuoteCase{"nul", std::string("a\0b", 3), "\"a\\x00b\""},
        QuoteCase{"utf8_stands", "\xe5\x91\xa8\xe6\xb3\xa2\xe6\x95\xb0 \xf0\x9f\x98\x80",
                  "\"\xe5\x91\xa8\xe6\xb3\xa2\xe6\x95\xb0 \xf0\x9f\x98\x80\""},
        // U+009B is a control sequence introducer to some terminals.
        QuoteCase{"c1_control",
                  "\xc2\x9b"
                  "2J",
                  "\"\\xc2\\x9b2J\""},
        QuoteCase{"lone_bytes", "\x9b\xff\xfe", "\"\\x9b\\xff\\xfe\""},
        // Shift-JIS is no UTF-8: "ソ" is 0x83 0x5C.
        QuoteCase{"shift_jis", "\x83\x5c", "\"\\x83\\\""},
        QuoteCase{"overlong_slash", "\xc0\xaf", "\"\\xc0\\xaf\""},
        QuoteCase{"surrogate", "\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},
        QuoteCase{"above_10ffff", "\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""},
        QuoteCase{"truncated_sequence", "\xe5\x91", "\"\\xe5\\x91\""},
        QuoteCase{"exactly_the_limit", std::string(64, 'a'), "\"" + std::string(64, 'a') + "\""},
        QuoteCase{"one_past_the_limit", std::string(65, 'a'),
                  "\"" + std::string(64, 'a') + "\"... (65 bytes in all)"},
        // A character that would cross the limit is left out whole.
        QuoteCase{"cut_before_a_character", std::string(63, 'a') + "\xe5\x91\xa8",
                  "\"" + std::string(63, 'a') + "\"... (66 bytes in all)"}),
    [](const ::testing::TestParamInfo<QuoteCase>& p) { return p.param.what; });

// The ends of the C0 controls, DEL and the C1 controls (U+0080 to U+009F),
// and the printable characters beside them.
INSTANTIATE_TEST_SUITE_P(Controls, MessageQuote,
                         ::testing::Values(QuoteCase{"first_c0", std::string(1, '\0'), "\"\\x00\""},
                                           QuoteCase{"last_c0", "\x1f", "\"\\x1f\""},
                                           QuoteCase{"space", " ", "\" \""},
                                           QuoteCase{"tilde", "~", "\"~\""},
                                           QuoteCase{"del", "\x7f", "\"\\x7f\""},
                                           QuoteCase{"first_c1", "\xc2\x80", "\"\\xc2\\x80\""},
                                           QuoteCase{"last_c1", "\xc2\x9f", "\"\\xc2\\x9f\""},
                                           QuoteCase{"no_break_space", "\xc2\xa0", "\"\xc2\xa0\""}),
                         [](const ::testing::TestParamInfo<QuoteCase>& p) { return p.param.what; });

/* A row of the standard's table of well-formed UTF-8 byte sequences: the
 * code points it covers and the range of each of its bytes. */
struct ByteRange {
    unsigned char low;
    unsigned char high;
};

struct WellFormedRow {
    const char* what;
    std::vector<ByteRange> bytes;
};

void PrintTo(const WellFormedRow& row, std::ostream* out) { *out << row.what; }

std::string EveryByteEscaped(const std::string& bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
        out += escape;
    }
    return out + "\"";
}

class WellFormedUtf8 : public ::testing::TestWithParam<WellFormedRow> {};

TEST_P(WellFormedUtf8, FirstAndLastStandAndEveryByteJustOutsideIsEscaped) {
    const std::vector<ByteRange>& ranges = GetParam().bytes;
    std::string first;
    std::string last;
    for (const ByteRange& r : ranges) {
        first += static_cast<char>(r.low);
        last += static_cast<char>(r.high);
    }
    // The first of the two-byte row, U+0080, is a C1 control (above).
    if (first != "\xc2\x80") {
        EXPECT_EQ(QuoteForMessage(first), "\"" + first + "\"") << EveryByteEscaped(first);
    }
    EXPECT_EQ(QuoteForMessage(last), "\"" + last + "\"") << EveryByteEscaped(last);

    // A byte after the first just below or above its range makes the
    // sequence malformed; the bytes around it are then no character either,
    // and each is escaped.
    for (std::size_t at = 1; at < ranges.size(); ++at) {
        std::string below = first;
        below[at] = static_cast<char>(ranges[at].low - 1);
        std::string above = last;
        above[at] = static_cast<char>(ranges[at].high + 1);
        for (const std::string& malformed : {below, above})
            EXPECT_EQ(QuoteForMessage(malformed), EveryByteEscaped(malformed))
                << EveryByteEscaped(malformed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WellFormedUtf8,
    ::testing::Values(
        WellFormedRow{"U0080_U07FF", {{0xC2, 0xDF}, {0x80, 0xBF}}},
        WellFormedRow{"U0800_U0FFF", {{0xE0, 0xE0}, {0xA0, 0xBF}, {0x80, 0xBF}}},
        WellFormedRow{"U1000_UCFFF", {{0xE1, 0xEC}, {0x80, 0xBF}, {0x80, 0xBF}}},
        WellFormedRow{"UD000_UD7FF", {{0xED, 0xED}, {0x80, 0x9F}, {0x80, 0xBF}}},
        WellFormedRow{"UE000_UFFFF", {{0xEE, 0xEF}, {0x80, 0xBF}, {0x80, 0xBF}}},
        WellFormedRow{"U10000_U3FFFF", {{0xF0, 0xF0}, {0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}},
        WellFormedRow{"U40000_UFFFFF", {{0xF1, 0xF3}, {0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}},
        WellFormedRow{"U100000_U10FFFF", {{0xF4, 0xF4}, {0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}}}),
    [](const ::testing::TestParamInfo<WellFormedRow>& p) { return p.param.what; });

// Just outside the lead bytes of the table: below C2 an overlong two-byte
// form, above F4 a code point past U+10FFFF.
TEST(WellFormedUtf8, LeadBytesOutsideTheTableAreEscaped) {
    for (const std::string& malformed : {std::string("\xc1\xbf"), std::string("\xf5\x80\x80\x80")})
        EXPECT_EQ(QuoteForMessage(malformed), EveryByteEscaped(malformed))
            << EveryByteEscaped(malformed);
}

TEST(MessageQuote, AHundredKilobytesOfControlBytesStayShort) {
    std::string escaped;
    for (std::size_t i = 0; i < text::kQuotedBytesShown; ++i) escaped += "\\x1b";
    EXPECT_EQ(QuoteForMessage(std::string(100000, '\x1b')),
              "\"" + escaped + "\"... (100000 bytes in all)");
}

}  // namespace
