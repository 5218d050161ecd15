/*
 * The CSV's columns. The first eight are those of the first releases,
 * which users' sheets and scripts read by position: new columns go at the
 * end. The readout texts are quoted so that their spaces are kept; the
 * numbers are plain, in a precision that keeps what the board resolves.
 */
#include "cli/csv.h"

#include <cstdio>
#include <string_view>

#include "cli/crystal.h"
#include "cli/timestamp.h"
#include "measure/ranging.h"

namespace cli {
namespace {

// A value that shows as zero in its format shows without a sign, whether
// it was -0.0 or a small negative one rounded away: "-0.000" would read as
// a time before the first reading.
std::string Number(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    const std::string_view shown = text;
    const std::string_view digits = shown.substr(0, shown.find_first_of("eE"));
    const bool zero = digits.find_first_of("123456789") == std::string_view::npos;
    return std::string(zero && shown.front() == '-' ? shown.substr(1) : shown);
}

// The texts hold only spaces, digits, points and minus signs, so no quote
// inside needs doubling; still, doubling keeps any text a valid CSV field.
std::string CsvField(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

struct CsvColumn {
    const char* name;
    std::string (*value)(const CsvRecord& record);
};

// Ten significant digits keep the millihertz of a reciprocal reading up to
// the megahertz, as the summary prints its levels.
const CsvColumn kColumns[] = {
    {"time", [](const CsvRecord& c) { return IsoUtcTime(c.unixMilliseconds); }},
    {"elapsed_s", [](const CsvRecord& c) { return Number("%.3f", c.elapsedSeconds); }},
    {"frequency_hz", [](const CsvRecord& c) { return std::to_string(c.reading.frequencyHz); }},
    {"period_s", [](const CsvRecord& c) { return Number("%.9g", c.reading.periodSeconds); }},
    // The high time means something only with a measured period.
    {"high_time_s",
     [](const CsvRecord& c) {
         return measure::HasPeriod(c.reading.periodSeconds)
                    ? Number("%.9g", c.reading.highTimeSeconds)
                    : std::string();
     }},
    {"display",
     [](const CsvRecord& c) {
         return CsvField(c.reading.megaText + c.reading.kiloText + c.reading.unitsText);
     }},
    {"duty", [](const CsvRecord& c) { return CsvField(c.reading.dutyText); }},
    {"out_of_range",
     [](const CsvRecord& c) { return std::string(c.reading.outOfRange ? "1" : "0"); }},
    {"shown_hz", [](const CsvRecord& c) { return Number("%.10g", c.reading.shownHz); }},
    {"duty_percent",
     [](const CsvRecord& c) {
         return c.reading.dutyPercent ? Number("%.10g", *c.reading.dutyPercent) : std::string();
     }},
    {"local_time",
     [](const CsvRecord& c) {
         return SpreadsheetLocalTime(c.unixMilliseconds, c.localOffsetMinutes);
     }},
    // The shown value corrected for the board clock, and the error it was
    // corrected for: shown_hz again and 0 without --timebase-ppm.
    {"corrected_hz",
     [](const CsvRecord& c) {
         return Number("%.10g", CorrectedForTimebase(c.reading.shownHz, c.timebasePpm));
     }},
    {"timebase_ppm", [](const CsvRecord& c) { return Number("%.10g", c.timebasePpm); }},
};

}  // namespace

std::string CsvHeader() {
    std::string header;
    for (const CsvColumn& column : kColumns) {
        if (!header.empty()) header += ',';
        header += column.name;
    }
    return header;
}

std::string CsvRow(const CsvRecord& record) {
    std::string row;
    bool first = true;
    for (const CsvColumn& column : kColumns) {
        if (!first) row += ',';
        first = false;
        row += column.value(record);
    }
    return row;
}

}  // namespace cli
