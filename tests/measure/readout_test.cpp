/*
 * The readout texts: one-decimal formatting with its rounding of the
 * 17-digit expansion half away from zero, the digit expansion itself
 * checked against a runtime whose conversion is exact, and the pieces of the
 * frequency text for the three fields.
 */
#include "measure/readout.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace measuretest {
namespace {

struct FormatCase {
    double value;
    std::size_t width;
    std::string text;
};

TEST(FormatOneDecimal, RoundsTheSeventeenDigitExpansionHalfAwayFromZero) {
    const FormatCase cases[] = {
        // Exact halves move away from zero, where a runtime may go to even.
        {3906.25, 9, "   3906.3"},
        {156.25, 9, "    156.3"},
        {12.25, 5, " 12.3"},
        {0.25, 5, "  0.3"},
        {-2.25, 5, " -2.3"},
        {-3906.25, 9, "  -3906.3"},
        // 1234.55 is held as 1234.5499999999999545..., which is
        // 1234.5500000000000 to 17 digits: it rounds up all the same.
        {1234.55, 9, "   1234.6"},
        // 0.15 is 0.14999999999999999445..., 0.14999999999999999 to 17
        // digits: it stays down.
        {0.15, 5, "  0.1"},
        {2.35, 5, "  2.4"},
        {0.05, 5, "  0.1"},
        {0.0499999, 5, "  0.0"},
        // Carries through the nines, into a new digit. (0.95 itself is held
        // as 0.94999999999999996 to 17 digits and stays down.)
        {0.95, 5, "  0.9"},
        {0.96, 5, "  1.0"},
        {9.96, 5, " 10.0"},
        {99999.96, 5, "100000.0"},
        {999.99, 5, "1000.0"},
        // Worked readings.
        {0.0, 9, "      0.0"},
        {1000.0, 9, "   1000.0"},
        {1.0 / 0.01666656, 9, "     60.0"},
        {100000.0, 9, " 100000.0"},
        {4000000.0, 9, "4000000.0"},
        {12000000.0, 9, "12000000.0"},
        {-400.0, 9, "   -400.0"},
        {50.0, 5, " 50.0"},
        {-1000000.0, 9, "-1000000.0"},
        // A negative value keeps its sign at zero, as the printf conversion
        // does.
        {-0.04, 5, " -0.0"},
        {-0.0, 5, " -0.0"},
        // Tiny and subnormal magnitudes.
        {1e-300, 5, "  0.0"},
        {std::numeric_limits<double>::denorm_min(), 5, "  0.0"},
        {-std::numeric_limits<double>::denorm_min(), 5, " -0.0"},
        // Beyond 17 digits the expansion continues with zeros, not with the
        // binary value's exact digits (12345678901234567168).
        {12345678901234567890.0, 9, "12345678901234567000.0"},
        {1e17, 9, "100000000000000000.0"},
        // Narrow and zero widths pad nothing and cut nothing.
        {1234.5, 0, "1234.5"},
        {-7.0, 1, "-7.0"},
        // What no reading produces, kept safe all the same.
        {std::numeric_limits<double>::infinity(), 9, "      inf"},
        {-std::numeric_limits<double>::infinity(), 5, " -inf"},
        {std::numeric_limits<double>::quiet_NaN(), 5, "  nan"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(measure::FormatOneDecimal(c.value, c.width), c.text)
            << "value " << c.value << " width " << c.width;
    }
}

TEST(FormatOneDecimal, WritesTheLargestMagnitudesInFull) {
    const std::string max = measure::FormatOneDecimal(DBL_MAX, 9);
    EXPECT_EQ(max, "17976931348623157" + std::string(292, '0') + ".0");
    EXPECT_EQ(measure::FormatOneDecimal(-DBL_MAX, 400), std::string(400 - 312, ' ') + "-" + max);
    // 1e300 is 1.0000000000000001e300 to 17 digits.
    EXPECT_EQ(measure::FormatOneDecimal(1e300, 9),
              "10000000000000001" + std::string(284, '0') + ".0");
}

// Ours against a C library conversion that is exact and rounds to nearest
// with ties to even, as ours does: glibc's natively, MinGW's own (not the
// Windows runtime's) on the Windows build.
#if defined(__GLIBC__) || defined(__MINGW32__)
#if defined(__MINGW32__)
#define OSTREVAN_EXACT_SNPRINTF __mingw_snprintf
#else
#define OSTREVAN_EXACT_SNPRINTF std::snprintf
#endif
void ExpectSameDigitsAsTheRuntime(double value) {
    char buffer[64];
    OSTREVAN_EXACT_SNPRINTF(buffer, sizeof buffer, "%.16e", std::fabs(value));
    std::string expected(1, buffer[0]);
    expected.append(buffer + 2, 16);
    const int exponent = std::atoi(std::strchr(buffer, 'e') + 1) + (value != 0.0 ? 1 : 0);
    const measure::SignificantDigits got = measure::ToSignificantDigits(value);
    EXPECT_EQ(got.digits, expected) << buffer;
    EXPECT_EQ(got.exponent, exponent) << buffer;
}

TEST(ToSignificantDigits, AgreesWithAnExactRuntimeConversion) {
    const double fixed[] = {0.0,
                            -0.0,
                            1.0,
                            0.1,
                            3906.25,
                            1234.55,
                            0.15,
                            1e-14,
                            DBL_MAX,
                            DBL_MIN,
                            1e23,
                            5e-324,
                            9007199254740993.0,
                            0.3,
                            2.5e-5,
                            65535.0,
                            1e22,
                            123456789012345678.0};
    for (double value : fixed) ExpectSameDigitsAsTheRuntime(value);

    // Random bit patterns cover every exponent; random readings the values
    // the counter actually shows.
    std::mt19937_64 random(20261222);
    for (int i = 0; i < 3000; ++i) {
        const std::uint64_t bits = random();
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) ExpectSameDigitsAsTheRuntime(value);
    }
    std::uniform_real_distribution<double> readings(0.0, 30000000.0);
    for (int i = 0; i < 3000; ++i) ExpectSameDigitsAsTheRuntime(readings(random));
}
#endif

TEST(ToSignificantDigits, CarriesARoundingIntoTheNextPowerOfTen) {
    // 1e-14 is held as 9.99999999999999998819...e-15: seventeen nines and
    // an 8 round up into 0.1 x 10^-13.
    const measure::SignificantDigits carried = measure::ToSignificantDigits(1e-14);
    EXPECT_EQ(carried.digits, "10000000000000000");
    EXPECT_EQ(carried.exponent, -13);
    const measure::SignificantDigits zero = measure::ToSignificantDigits(0.0);
    EXPECT_EQ(zero.digits, std::string(17, '0'));
    EXPECT_EQ(zero.exponent, 0);
}

TEST(ReadoutFields, TakeTheFirstCharacterTheNextThreeAndTheLastFive) {
    struct Case {
        std::string text, mega, kilo, units;
    };
    const Case cases[] = {
        {"      0.0", " ", "   ", "  0.0"},
        {"   1000.0", " ", "  1", "000.0"},
        {"     60.0", " ", "   ", " 60.0"},
        {" 100000.0", " ", "100", "000.0"},
        {"4000000.0", "4", "000", "000.0"},
        {"   -400.0", " ", "  -", "400.0"},
        // Ten characters and more: the middle falls in no field.
        {"12000000.0", "1", "200", "000.0"},
        {"-1000000.0", "-", "100", "000.0"},
        {"123456789012.3", "1", "234", "012.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(measure::MegaText(c.text), c.mega);
        EXPECT_EQ(measure::KiloText(c.text), c.kilo);
        EXPECT_EQ(measure::UnitsText(c.text), c.units);
    }
}

}  // namespace
}  // namespace measuretest
