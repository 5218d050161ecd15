/*
 * The readout texts. The digits come from the double's exact value by
 * plain big-integer arithmetic in base 10^9, which keeps the result the
 * same on every build and for every double, subnormals and the largest
 * included.
 */
#include "measure/readout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t kLimbBase = 1000000000u;  // 10^9 per limb
constexpr std::size_t kSignificant = 17;

// Multiplies a little-endian base-10^9 number by a small factor in place.
void MultiplySmall(std::vector<std::uint32_t>& limbs, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product % kLimbBase);
        carry = product / kLimbBase;
    }
    while (carry != 0) {
        limbs.push_back(static_cast<std::uint32_t>(carry % kLimbBase));
        carry /= kLimbBase;
    }
}

std::string ToDecimalString(const std::vector<std::uint32_t>& limbs) {
    std::string text = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(limbs[i]);
        text.append(9 - part.size(), '0');
        text += part;
    }
    return text;
}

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

std::string PadLeft(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

}  // namespace

SignificantDigits ToSignificantDigits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FFu);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int binaryExponent = 0;
    if (biased == 0) {
        binaryExponent = -1074;  // subnormal: no hidden bit
    } else {
        mantissa |= std::uint64_t{1} << 52;
        binaryExponent = biased - 1075;
    }
    if (mantissa == 0) return SignificantDigits{std::string(kSignificant, '0'), 0};

    // |value| = mantissa x 2^e. For e < 0 that is mantissa x 5^-e / 10^-e,
    // so the digits are those of an integer either way.
    std::vector<std::uint32_t> limbs = {static_cast<std::uint32_t>(mantissa % kLimbBase)};
    if (mantissa >= kLimbBase) {
        limbs.push_back(static_cast<std::uint32_t>((mantissa / kLimbBase) % kLimbBase));
        if (mantissa >= std::uint64_t{kLimbBase} * kLimbBase)
            limbs.push_back(static_cast<std::uint32_t>(mantissa / kLimbBase / kLimbBase));
    }
    // In steps of 2^30 or 5^13, the largest powers whose product with a limb
    // still fits 64 bits.
    const std::uint32_t base = binaryExponent > 0 ? 2u : 5u;
    const int perStep = binaryExponent > 0 ? 30 : 13;
    for (int left = std::abs(binaryExponent); left > 0; left -= perStep) {
        std::uint32_t factor = 1;
        for (int i = 0; i < std::min(left, perStep); ++i) factor *= base;
        MultiplySmall(limbs, factor);
    }
    std::string exact = ToDecimalString(limbs);
    int exponent = static_cast<int>(exact.size()) + std::min(binaryExponent, 0);

    if (exact.size() <= kSignificant) {
        exact.append(kSignificant - exact.size(), '0');
        return SignificantDigits{exact, exponent};
    }
    std::string digits = exact.substr(0, kSignificant);
    const char next = exact[kSignificant];
    const bool restZero = exact.find_first_not_of('0', kSignificant + 1) == std::string::npos;
    const bool odd = ((digits.back() - '0') & 1) != 0;
    if (next > '5' || (next == '5' && (!restZero || odd))) {
        if (IncrementDigits(digits)) {
            digits = "1" + std::string(kSignificant - 1, '0');
            ++exponent;
        }
    }
    return SignificantDigits{digits, exponent};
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

ReadoutFields SplitReadout(const std::string& text) {
    const std::size_t n = text.size();
    ReadoutFields fields;
    fields.megaText = text.substr(0, 1);
    fields.kiloText = text.substr(std::min<std::size_t>(1, n), 3);
    fields.unitsText = text.substr(n >= 5 ? n - 5 : 0);
    return fields;
}
