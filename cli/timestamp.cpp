/*
 * Days since 1970 to a date in the proleptic Gregorian calendar, by whole
 * 400-year eras of 146,097 days, with the year taken to start on 1 March
 * so that the leap day falls at its end. Integer arithmetic only, so every
 * input gives the same text on both builds.
 */
#include "cli/timestamp.h"

#include <cstdint>
#include <cstdio>

namespace cli {
namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// Rounds towards minus infinity, so that a time before 1970 falls on the
// day it belongs to and its time of day stays positive.
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return value % divisor < 0 ? quotient - 1 : quotient;
}

struct CivilDate {
    std::int64_t year;
    int month;  // 1 to 12
    int day;    // 1 to 31
};

CivilDate DateOfDay(std::int64_t daysSince1970) {
    // Day 0 of era 0 is 0000-03-01, 719,468 days before 1970-01-01.
    const std::int64_t days = daysSince1970 + 719468;
    const std::int64_t era = FloorDivide(days, 146097);
    const std::int64_t dayOfEra = days - era * 146097;  // 0 to 146,096
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;  // 0 to 399
    const std::int64_t dayOfYear =
        dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);  // 0 to 365
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;       // 0 to 11
    CivilDate date{};
    date.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    date.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
    return date;
}

// The date and time of day of a time value, written with `separator`
// between them and `zone` after.
std::string DateAndTime(std::int64_t unixMilliseconds, char separator, const char* zone) {
    const std::int64_t day = FloorDivide(unixMilliseconds, kMsPerDay);
    // From the remainder, not as the time less the day's start, which for
    // the earliest times lies beyond what an int64 holds.
    std::int64_t msOfDay = unixMilliseconds % kMsPerDay;
    if (msOfDay < 0) msOfDay += kMsPerDay;  // now 0 to 86,399,999
    const CivilDate date = DateOfDay(day);
    const int hours = static_cast<int>(msOfDay / 3600000);
    const int minutes = static_cast<int>(msOfDay / 60000 % 60);
    const int seconds = static_cast<int>(msOfDay / 1000 % 60);
    const int ms = static_cast<int>(msOfDay % 1000);

    // Years stay within about 300 million either way, so their magnitude
    // fits a long long with room to spare.
    const char* sign = date.year < 0 ? "-" : date.year > 9999 ? "+" : "";
    const long long yearDigits = static_cast<long long>(date.year < 0 ? -date.year : date.year);
    char text[64];
    std::snprintf(text, sizeof text, "%s%04lld-%02d-%02d%c%02d:%02d:%02d.%03d%s", sign, yearDigits,
                  date.month, date.day, separator, hours, minutes, seconds, ms, zone);
    return text;
}

}  // namespace

std::string IsoUtcTime(std::int64_t unixMilliseconds) {
    return DateAndTime(unixMilliseconds, 'T', "Z");
}

std::string SpreadsheetLocalTime(std::int64_t unixMilliseconds, std::int32_t offsetMinutes) {
    // Held back from the ends of the range, where the offset would carry
    // the sum past what an int64 holds.
    constexpr std::int64_t kOffsetRoomMs = 1000LL * 60 * 60 * 24 * 366;
    const std::int64_t offsetMs = static_cast<std::int64_t>(offsetMinutes) * 60000;
    std::int64_t local = unixMilliseconds;
    if (offsetMs > 0 && unixMilliseconds > INT64_MAX - kOffsetRoomMs)
        local = INT64_MAX;
    else if (offsetMs < 0 && unixMilliseconds < INT64_MIN + kOffsetRoomMs)
        local = INT64_MIN;
    else if (offsetMs > -kOffsetRoomMs && offsetMs < kOffsetRoomMs)
        local += offsetMs;
    return DateAndTime(local, ' ', "");
}

}  // namespace cli
