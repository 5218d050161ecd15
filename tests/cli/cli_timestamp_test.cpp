/*
 * The CSV rows' time stamps: dates worked out independently (leap years,
 * centuries, the turns of day, year and era, times before 1970, the ends
 * of the range), and natively the C library's own calendar over many
 * random times.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <random>
#include <string>

#include "cli/timestamp.h"

namespace {

struct Stamp {
    std::int64_t unixMs;
    const char* text;
};

// A failing case names itself, not its bytes.
void PrintTo(const Stamp& c, std::ostream* out) { *out << c.unixMs << " ms"; }

class CliTimestamp : public ::testing::TestWithParam<Stamp> {};

TEST_P(CliTimestamp, IsIsoUtcWithMilliseconds) {
    EXPECT_EQ(cli::IsoUtcTime(GetParam().unixMs), GetParam().text) << GetParam().unixMs;
}

INSTANTIATE_TEST_SUITE_P(
    Dates, CliTimestamp,
    ::testing::Values(
        Stamp{0, "1970-01-01T00:00:00.000Z"}, Stamp{1797917467250, "2026-12-22T05:31:07.250Z"},
        // 2000 is a leap year, 2100 is not; 2024 ends on day 366.
        Stamp{951782400000, "2000-02-29T00:00:00.000Z"},
        Stamp{4107542399999, "2100-02-28T23:59:59.999Z"},
        Stamp{4107542400000, "2100-03-01T00:00:00.000Z"},
        Stamp{1735689599999, "2024-12-31T23:59:59.999Z"},
        Stamp{1735689600000, "2025-01-01T00:00:00.000Z"},
        // Before 1970 the time of day still counts forwards.
        Stamp{-1, "1969-12-31T23:59:59.999Z"}, Stamp{-2203847999999, "1900-03-01T12:00:00.001Z"},
        Stamp{-62135596800000, "0001-01-01T00:00:00.000Z"},
        Stamp{-62167219200000, "0000-01-01T00:00:00.000Z"},
        // Outside four digits, the expanded form with a sign.
        Stamp{-62167219200001, "-0001-12-31T23:59:59.999Z"},
        Stamp{253402300799999, "9999-12-31T23:59:59.999Z"},
        Stamp{253402300800000, "+10000-01-01T00:00:00.000Z"},
        Stamp{std::numeric_limits<std::int64_t>::max(), "+292278994-08-17T07:12:55.807Z"},
        Stamp{std::numeric_limits<std::int64_t>::min(), "-292275055-05-16T16:47:04.192Z"}));

#if !defined(_WIN32)
TEST(CliTimestampCalendar, AgreesWithTheCLibrary) {
    std::mt19937_64 random(20261222);
    // Year 1 to year 9999.
    std::uniform_int_distribution<std::int64_t> anyTime(-62135596800000, 253402300799999);
    for (int i = 0; i < 100000; ++i) {
        const std::int64_t ms = anyTime(random);
        const std::int64_t msOfSecond = ((ms % 1000) + 1000) % 1000;
        const time_t seconds = static_cast<time_t>((ms - msOfSecond) / 1000);
        tm date{};
        ASSERT_NE(gmtime_r(&seconds, &date), nullptr) << ms;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ",
                      date.tm_year + 1900, date.tm_mon + 1, date.tm_mday, date.tm_hour, date.tm_min,
                      date.tm_sec, static_cast<int>(msOfSecond));
        ASSERT_EQ(cli::IsoUtcTime(ms), expected) << ms;
    }
}
#endif

}  // namespace
