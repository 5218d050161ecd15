/*
 * The readout texts: a value with one decimal, right-aligned in a field of
 * spaces as the "%9.1f" and "%5.1f" conversions lay it out, and the split of
 * the frequency text over the MHz, kHz and Hz fields.
 *
 * The rounding is our own rather than the C runtime's, so that both builds
 * show the same texts: the value is first taken to 17 significant decimal
 * digits, and that expansion is then rounded half away from zero at the
 * tenths digit (exactly 3906.25 shows as 3906.3). Runtimes round the exact
 * binary value half to even, and not all of them alike.
 */
#ifndef OSTREVAN_MEASURE_READOUT_H
#define OSTREVAN_MEASURE_READOUT_H

#include <cstddef>
#include <string>

/*
 * A finite double's magnitude to 17 significant digits, rounded to nearest
 * with ties to even: the value is 0.<digits> x 10^exponent. Zero gives
 * seventeen zeros and exponent 0. Made from the exact binary value, so it
 * depends on no runtime.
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

/* The frequency text as the three readout fields show it. */
struct ReadoutFields {
    std::string megaText;   // the first character
    std::string kiloText;   // the three characters from index 1
    std::string unitsText;  // the last five characters
};
/*
 * Splits a text of at least nine characters, as FormatOneDecimal gives it
 * for width 9. In a longer text the characters from index 4 up to the last
 * five fall in no field.
 */
ReadoutFields SplitReadout(const std::string& text);

#endif
