/*
 * The readout texts. The 17 significant digits come from the standard
 * library's conversion with a fixed precision, which is exact and correctly
 * rounded for every double, subnormals and the largest included; the step
 * from there to one decimal is ours.
 */
#include "measure/readout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace measure {

namespace {

constexpr std::size_t kSignificant = 17;

// Adds one unit in the last place of a string of decimal digits; returns
// true when the carry runs out of the front (all nines).
bool IncrementDigits(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

}  // namespace

SignificantDigits ToSignificantDigits(double value) {
    // "d.dddddddddddddddde[+-]x": one digit before the point and sixteen
    // after it are the seventeen, and the value is d.ddd x 10^x. The
    // longest, DBL_MAX's, is 23 characters, so the buffer always holds it.
    char text[32];
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific,
                      static_cast<int>(kSignificant - 1));
    std::string digits(1, text[0]);
    digits.append(text + 2, kSignificant - 1);
    if (value == 0.0) return SignificantDigits{digits, 0};
    const std::string exponent(text + 2 + (kSignificant - 1) + 1, result.ptr);
    return SignificantDigits{digits, std::atoi(exponent.c_str()) + 1};
}

std::string FormatOneDecimal(double value, std::size_t width) {
    if (std::isnan(value)) return PadLeft("nan", width);
    const bool negative = std::signbit(value);
    if (std::isinf(value)) return PadLeft(negative ? "-inf" : "inf", width);

    // The digit of 10^-1 is at index `exponent` of the expansion, the one
    // of 10^-2 after it; digits past the seventeenth are zeros.
    const SignificantDigits expansion = ToSignificantDigits(value);
    const std::string& d = expansion.digits;
    const int tenthsIndex = expansion.exponent;
    std::string tenths;  // the magnitude in tenths, as digits
    if (tenthsIndex < 0) {
        tenths = "0";
    } else {
        const auto count = static_cast<std::size_t>(tenthsIndex) + 1;
        tenths = d.substr(0, std::min(count, d.size()));
        if (count > d.size()) tenths.append(count - d.size(), '0');
    }
    const int hundredthsIndex = tenthsIndex + 1;
    const char hundredths = (hundredthsIndex >= 0 && hundredthsIndex < static_cast<int>(d.size()))
                                ? d[static_cast<std::size_t>(hundredthsIndex)]
                                : '0';
    if (hundredths >= '5' && IncrementDigits(tenths)) tenths.insert(0, "1");

    std::string text = negative ? "-" : "";
    if (tenths.size() == 1)
        text += "0";
    else
        text.append(tenths, 0, tenths.size() - 1);
    text += '.';
    text += tenths.back();
    return PadLeft(text, width);
}

std::string PadLeft(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string MegaText(const std::string& text) { return text.substr(0, 1); }

std::string KiloText(const std::string& text) {
    return text.substr(std::min<std::size_t>(1, text.size()), 3);
}

std::string UnitsText(const std::string& text) {
    return text.substr(text.size() >= 5 ? text.size() - 5 : 0);
}

}  // namespace measure
