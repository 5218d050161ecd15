/*
 * The numbers the user types, in one form wherever they are read:
 * ostrevan-cli's options, the simulated board's settings (TOLVANIO_SIM)
 * and the tools' arguments. A decimal is digits with at most one point,
 * and the point stands between two digits: 1000, 12.5 and 0.5 are
 * numbers, .5 and 5. are not, as a typing slip that lost a digit is more
 * likely than a shorthand. Where a caller allows it a minus sign may lead.
 * Nothing else is taken: no plus sign, exponent, spaces, hex, infinity or
 * NaN, and nothing the C library's locale could read differently. Any
 * text of that form is a number: one too large for a double is infinity
 * (above every limit a caller sets), one too small is 0, the nearest
 * double. A whole number is digits alone, at most 2^64 - 1. The caller
 * checks its own range and says it in its complaint.
 */
#ifndef OSTREVAN_TEXT_NUMBER_H
#define OSTREVAN_TEXT_NUMBER_H

#include <cstdint>
#include <optional>
#include <string_view>

namespace text {

/* The decimal form in the words a complaint uses. */
inline constexpr const char* kDecimalForm =
    "written as digits, with at most one point between digits (such as 1000 or 12.5)";

enum class Sign { kNone, kMinusAllowed };

std::optional<double> ParseDecimal(std::string_view text, Sign sign = Sign::kNone);

enum class WholeError { kNone, kNotDigits, kTooLarge };

/* Sets `value` only when it returns kNone. */
WholeError ParseWhole(std::string_view text, std::uint64_t& value);

/* The whole number, or none for anything else or one above `highest`. */
std::optional<std::uint64_t> ParseWholeUpTo(std::string_view text, std::uint64_t highest);

}  // namespace text

#endif
