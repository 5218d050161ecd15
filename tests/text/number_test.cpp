/*
 * The one form of typed numbers (text/number.h), as a table: what is a
 * decimal and what is not, with a minus sign allowed and without, the
 * values at the double's ends, and the whole numbers up to 2^64 - 1.
 */
#include "text/number.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace {

using text::Sign;

struct DecimalCase {
    std::string text;
    std::optional<double> unsignedValue;  // none: refused
    std::optional<double> signedValue;
};

void PrintTo(const DecimalCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class Decimal : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(Decimal, IsReadByTheOneRule) {
    const DecimalCase& c = GetParam();
    EXPECT_EQ(text::ParseDecimal(c.text), c.unsignedValue);
    EXPECT_EQ(text::ParseDecimal(c.text, Sign::kMinusAllowed), c.signedValue);
}

const double kInf = std::numeric_limits<double>::infinity();
const std::string k400Zeros(400, '0');

INSTANTIATE_TEST_SUITE_P(
    Cases, Decimal,
    ::testing::Values(DecimalCase{"1000", 1000.0, 1000.0}, DecimalCase{"12.5", 12.5, 12.5},
                      DecimalCase{"0.5", 0.5, 0.5}, DecimalCase{"007", 7.0, 7.0},
                      DecimalCase{"0", 0.0, 0.0}, DecimalCase{"-3", std::nullopt, -3.0},
                      // Every digit, the ends of the range among them.
                      DecimalCase{"9", 9.0, 9.0}, DecimalCase{"9.5", 9.5, 9.5},
                      DecimalCase{"-0.9", std::nullopt, -0.9},
                      DecimalCase{"1234567890.25", 1234567890.25, 1234567890.25},
                      DecimalCase{"-0.25", std::nullopt, -0.25},
                      // A point stands between two digits.
                      DecimalCase{".5", std::nullopt, std::nullopt},
                      DecimalCase{"5.", std::nullopt, std::nullopt},
                      DecimalCase{"-.5", std::nullopt, std::nullopt},
                      DecimalCase{".", std::nullopt, std::nullopt},
                      DecimalCase{"1.2.3", std::nullopt, std::nullopt},
                      // Nothing but digits, one point and a leading minus.
                      DecimalCase{"", std::nullopt, std::nullopt},
                      DecimalCase{"-", std::nullopt, std::nullopt},
                      DecimalCase{"+5", std::nullopt, std::nullopt},
                      DecimalCase{"--5", std::nullopt, std::nullopt},
                      DecimalCase{"1e3", std::nullopt, std::nullopt},
                      DecimalCase{"0x10", std::nullopt, std::nullopt},
                      DecimalCase{" 5", std::nullopt, std::nullopt},
                      DecimalCase{"5 ", std::nullopt, std::nullopt},
                      DecimalCase{"1,5", std::nullopt, std::nullopt},
                      DecimalCase{"inf", std::nullopt, std::nullopt},
                      DecimalCase{"nan", std::nullopt, std::nullopt},
                      // Any text of the form is a number, the nearest double to it.
                      DecimalCase{"1" + k400Zeros, kInf, kInf},
                      DecimalCase{"-1" + k400Zeros, std::nullopt, -kInf},
                      DecimalCase{"0." + k400Zeros + "1", 0.0, 0.0},
                      DecimalCase{"0" + k400Zeros + ".5", 0.5, 0.5}));

struct WholeCase {
    std::string text;
    text::WholeError error;
    std::uint64_t value;  // when error is kNone
};

void PrintTo(const WholeCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class Whole : public ::testing::TestWithParam<WholeCase> {};

TEST_P(Whole, IsDigitsUpTo64Bits) {
    const WholeCase& c = GetParam();
    std::uint64_t value = 12345;
    EXPECT_EQ(text::ParseWhole(c.text, value), c.error);
    EXPECT_EQ(value, c.error == text::WholeError::kNone ? c.value : 12345) << "set only on success";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Whole,
    ::testing::Values(WholeCase{"0", text::WholeError::kNone, 0},
                      WholeCase{"0042", text::WholeError::kNone, 42},
                      WholeCase{"18446744073709551615", text::WholeError::kNone,
                                std::numeric_limits<std::uint64_t>::max()},
                      WholeCase{"18446744073709551616", text::WholeError::kTooLarge, 0},
                      WholeCase{"", text::WholeError::kNotDigits, 0},
                      WholeCase{"1.0", text::WholeError::kNotDigits, 0},
                      WholeCase{"-1", text::WholeError::kNotDigits, 0},
                      WholeCase{"+1", text::WholeError::kNotDigits, 0},
                      WholeCase{"1e3", text::WholeError::kNotDigits, 0}));

TEST(WholeUpTo, RefusesAboveItsHighestAndWhatIsNoWholeNumber) {
    EXPECT_EQ(text::ParseWholeUpTo("100", 100), 100u);
    EXPECT_EQ(text::ParseWholeUpTo("101", 100), std::nullopt);
    EXPECT_EQ(text::ParseWholeUpTo("99999999999999999999", 100), std::nullopt);
    EXPECT_EQ(text::ParseWholeUpTo("5.", 100), std::nullopt);
}

}  // namespace
