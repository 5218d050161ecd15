/*
 * The readout texts: a value with one decimal, right-aligned in a field of
 * spaces as the "%9.1f" and "%5.1f" conversions lay it out, and the pieces
 * of the frequency text that the MHz, kHz and Hz fields show.
 *
 * The rounding at the tenths is our own rather than the C runtime's, so
 * that both builds show the same texts: the value is first taken to 17
 * significant decimal digits, correctly rounded, and that expansion is then
 * rounded half away from zero at the tenths digit (exactly 3906.25 shows
 * as 3906.3). Runtimes round the exact binary value half to even, and not
 * all of them alike.
 */
#ifndef OSTREVAN_MEASURE_READOUT_H
#define OSTREVAN_MEASURE_READOUT_H

#include <cstddef>
#include <string>

namespace measure {

/*
 * A finite double's magnitude to 17 significant digits, rounded to nearest
 * with ties to even: the value is 0.<digits> x 10^exponent. Zero gives
 * seventeen zeros and exponent 0. Taken from the standard library's
 * fixed-precision conversion of the exact binary value, which gives the
 * same digits on every build.
 */
struct SignificantDigits {
    std::string digits;
    int exponent = 0;
};
SignificantDigits ToSignificantDigits(double value);

/*
 * `value` with one decimal, padded on the left with spaces to `width`
 * characters; never cut, so a wide value makes a longer text. A negative
 * value, -0.0 included, keeps its minus sign even when it rounds to 0.0.
 * Infinities give "inf" and "-inf", NaN gives "nan", padded the same way.
 */
std::string FormatOneDecimal(double value, std::size_t width);

/* The widths the readout lays its texts out in: the frequency as "%9.1f"
 * does, the duty as "%5.1f" does. */
constexpr std::size_t kFrequencyWidth = 9;
constexpr std::size_t kDutyWidth = 5;

/* `text` with spaces in front up to `width` characters; a text that is
 * already as wide or wider comes back as it is. */
std::string PadLeft(std::string text, std::size_t width);

/*
 * The pieces of a frequency text of at least nine characters, as
 * FormatOneDecimal gives it for width 9: the first character (the MHz
 * field), the three from index 1 (the kHz field) and the last five (the Hz
 * field with the tenth). In a longer text the characters from index 4 up to
 * the last five fall in no field.
 */
std::string MegaText(const std::string& text);
std::string KiloText(const std::string& text);
std::string UnitsText(const std::string& text);

}  // namespace measure

#endif
