/*
 * The two output forms. The readout texts are printed exactly as the
 * window would show them, so their spaces are kept, and in CSV quoted.
 */
#include "cli/output.h"

#include <cstdio>

#include "cli/timestamp.h"
#include "measure/ranging.h"
#include "measure/readout.h"

namespace cli {
namespace {

std::string Number(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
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

}  // namespace

std::string ReadingLine(const Reading& r) {
    // The duty field's text is five characters, or empty with no period:
    // padded so that the columns stay put either way.
    return r.megaText + " M " + r.kiloText + " K " + r.unitsText + " Hz  " +
           PadLeft(r.dutyText, kDutyWidth) + " %  " + (r.outOfRange ? "OUT OF RANGE" : "in range");
}

const char* CsvHeader() {
    return "time,elapsed_s,frequency_hz,period_s,high_time_s,display,duty,out_of_range";
}

std::string CsvRow(std::int64_t unixMilliseconds, double elapsedSeconds, const Reading& r) {
    // The high time means something only with a measured period.
    const std::string high = HasPeriod(r.periodSeconds) ? Number("%.9g", r.highTimeSeconds) : "";
    return IsoUtcTime(unixMilliseconds) + "," + Number("%.3f", elapsedSeconds) + "," +
           std::to_string(r.frequencyHz) + "," + Number("%.9g", r.periodSeconds) + "," + high +
           "," + CsvField(r.megaText + r.kiloText + r.unitsText) + "," + CsvField(r.dutyText) +
           "," + (r.outOfRange ? "1" : "0");
}

}  // namespace cli
