/*
 * The one reader of typed numbers (number.h says their form). The form is
 * checked here character by character before std::from_chars reads the
 * value, since from_chars alone takes forms the rule refuses (an
 * exponent, "inf", a point at either end).
 */
#include "text/number.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace text {

std::optional<double> ParseDecimal(std::string_view text, Sign sign) {
    std::string_view digits = text;
    if (sign == Sign::kMinusAllowed && !digits.empty() && digits.front() == '-')
        digits.remove_prefix(1);
    std::size_t points = 0;
    for (const char c : digits) {
        if (c == '.')
            ++points;
        else if (c < '0' || c > '9')
            return std::nullopt;
    }
    if (digits.empty() || points > 1 || digits.front() == '.' || digits.back() == '.')
        return std::nullopt;
    double value = 0.0;
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        const std::string_view whole = digits.substr(0, digits.find('.'));
        const bool large = whole.find_first_not_of('0') != std::string_view::npos;
        const double magnitude = large ? std::numeric_limits<double>::infinity() : 0.0;
        return digits.size() < text.size() ? -magnitude : magnitude;
    }
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

WholeError ParseWhole(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return WholeError::kNotDigits;
    std::uint64_t parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (result.ec == std::errc::result_out_of_range) return WholeError::kTooLarge;
    if (result.ec != std::errc{}) return WholeError::kNotDigits;
    value = parsed;
    return WholeError::kNone;
}

std::optional<std::uint64_t> ParseWholeUpTo(std::string_view text, std::uint64_t highest) {
    std::uint64_t value = 0;
    if (ParseWhole(text, value) != WholeError::kNone || value > highest) return std::nullopt;
    return value;
}

}  // namespace text
