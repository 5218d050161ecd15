/*
 * Quoting outside input for a message: what stands as it is, what is
 * escaped, and where a long input is cut.
 */
#include "text/message_quote.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using text::QuoteForMessage;

struct QuoteCase {
    const char* what;
    std::string input;
    std::string quoted;
};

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

TEST(MessageQuote, AHundredKilobytesOfControlBytesStayShort) {
    std::string escaped;
    for (std::size_t i = 0; i < text::kQuotedBytesShown; ++i) escaped += "\\x1b";
    EXPECT_EQ(QuoteForMessage(std::string(100000, '\x1b')),
              "\"" + escaped + "\"... (100000 bytes in all)");
}

}  // namespace
