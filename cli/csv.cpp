/*
 * The CSV's columns. The first eight are those of the first releases,
 * which users' sheets and scripts read by position: new columns go at the
 * end. The readout texts are quoted so that their spaces are kept; the
 * numbers are plain, in a precision that keeps what the board resolves,
 * and those the summary takes exactly, so that a summary made from the
 * file is the run's own. The reader takes back only those; it checks that
 * every row has the header's columns and that its times never go back.
 */
#include "cli/csv.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "cli/crystal.h"
#include "cli/timestamp.h"
#include "measure/ranging.h"
#include "platform/named_file.h"
#include "text/message_quote.h"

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

// A number as the writer writes one: digits, a point, a sign, an
// exponent; never the C library's infinity, NaN or hex, nor spaces.
std::optional<double> ReadNumber(std::string_view field) {
    if (field.empty() || field.size() > 40 ||
        field.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
        return std::nullopt;
    const std::string text(field);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value))
        return std::nullopt;
    return value;
}

constexpr const char* kNumber = "a number";

// Each returns null when the field was taken, else what it should have
// been.
using ReadField = const char* (*)(std::string_view field, RunSample& sample);

struct CsvColumn {
    const char* name;
    std::string (*value)(const CsvRecord& record);
    ReadField read = nullptr;  // none for a column the summary does not take
};

// The elapsed time to the microsecond.
constexpr const char* kElapsedFormat = "%.6f";

// A grid as the step_of column writes it, and so as it is read back.
std::string StepOfText(const ReadingGrid& grid) {
    return (grid.ofPeriod ? "period " : "count ") + std::to_string(grid.code);
}

// Ten significant digits keep the millihertz of a reciprocal reading up to
// the megahertz, as the summary prints its levels.
const CsvColumn kColumns[] = {
    {"time", [](const CsvRecord& c) { return IsoUtcTime(c.unixMilliseconds); }},
    {"elapsed_s", [](const CsvRecord& c) { return Number(kElapsedFormat, c.elapsedSeconds); },
     [](std::string_view field, RunSample& s) {
         const std::optional<double> seconds = ReadNumber(field);
         if (!seconds || *seconds < 0.0) return "a time in seconds, 0 or more";
         s.elapsedSeconds = *seconds;
         return static_cast<const char*>(nullptr);
     }},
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
     [](const CsvRecord& c) { return std::string(c.reading.outOfRange ? "1" : "0"); },
     [](std::string_view field, RunSample& s) {
         if (field != "0" && field != "1") return "0 or 1";
         s.outOfRange = field == "1";
         return static_cast<const char*>(nullptr);
     }},
    {"shown_hz", [](const CsvRecord& c) { return ExactNumber(c.reading.shownHz); },
     [](std::string_view field, RunSample& s) {
         const std::optional<double> hz = ReadNumber(field);
         if (!hz) return kNumber;
         s.shownHz = *hz;
         return static_cast<const char*>(nullptr);
     }},
    {"duty_percent",
     [](const CsvRecord& c) {
         return c.reading.dutyPercent ? ExactNumber(*c.reading.dutyPercent) : std::string();
     },
     [](std::string_view field, RunSample& s) {
         s.dutyPercent = ReadNumber(field);
         return field.empty() || s.dutyPercent ? nullptr : "a number or nothing";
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
    // The reading's resolution: one count of its gate, or one tick of its
    // period's clock; 0 out of range. The uncertainty's rounding share.
    {"step_hz", [](const CsvRecord& c) { return ExactNumber(ReadingResolutionHz(c.reading)); },
     [](std::string_view field, RunSample& s) {
         const std::optional<double> hz = ReadNumber(field);
         if (!hz || *hz < 0.0) return "a step in Hz, 0 or more";
         s.stepHz = *hz;
         return static_cast<const char*>(nullptr);
     }},
    // What the step is one of, for the picture's bins: "count" or "period"
    // and the clock code of its gate or capture; empty out of range.
    {"step_of",
     [](const CsvRecord& c) {
         const std::optional<ReadingGrid> grid = GridOfReading(c.reading);
         return grid ? StepOfText(*grid) : std::string();
     },
     [](std::string_view field, RunSample& s) {
         s.grid.reset();
         if (field.empty()) return static_cast<const char*>(nullptr);
         for (const bool ofPeriod : {false, true})
             for (ClockCode code = 0; code <= measure::kHighestInternalClockCode; ++code)
                 if (field == StepOfText(ReadingGrid{ofPeriod, code})) {
                     s.grid = ReadingGrid{ofPeriod, code};
                     return static_cast<const char*>(nullptr);
                 }
         return "count or period and a clock code, or nothing";
     }},
};

// The fields of one line, their quotes taken off; none when a quote is
// out of place.
std::optional<std::vector<std::string>> SplitFields(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    bool inField = false;  // a quoted field's closing quote not yet seen
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inField) {
            if (c != '"') {
                fields.back() += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                inField = false;
            }
        } else if (c == ',') {
            fields.emplace_back();
            quoted = false;
        } else if (c == '"') {
            if (quoted || !fields.back().empty()) return std::nullopt;
            quoted = inField = true;
        } else {
            if (quoted) return std::nullopt;  // text after a closing quote
            fields.back() += c;
        }
    }
    if (inField) return std::nullopt;
    return fields;
}

}  // namespace

std::string CsvHeader() {
    std::string header;
    for (const CsvColumn& column : kColumns) {
        if (!header.empty()) header += ',';
        header += column.name;
    }
    return header;
}

double CsvElapsedSeconds(double seconds) {
    // Through the column's own text and reader, so that the time is the
    // very one read back: arithmetic rounding would differ from it now and
    // then where the x87 rounds twice.
    return ReadNumber(Number(kElapsedFormat, seconds)).value_or(seconds);
}

std::string ExactNumber(double value) {
    if (value == 0.0) return "0";  // and -0.0, which reads as a time before the first
    char text[64] = "";
    // 17 significant digits hold every double; the fewest that read back
    // are taken.
    int digits = 1;
    for (; digits < 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    // Whole digits are written out, as the columns always wrote them
    // (4000000, not 4e+06): %g keeps a number plain while its exponent is
    // below the digits asked for.
    std::snprintf(text, sizeof text, "%.16e", value);
    const int exponent = std::atoi(std::strchr(text, 'e') + 1);
    std::snprintf(text, sizeof text, "%.*g", std::max(digits, std::min(exponent + 1, 17)), value);
    return text;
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

namespace {

constexpr std::size_t kColumnCount = std::size(kColumns);
// Far longer than any row the program writes: a longer line is no row of
// it, and is not kept whole in memory.
constexpr std::size_t kLongestLine = 4096;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string AtLine(std::uint64_t line, const std::string& problem) {
    return "line " + std::to_string(line) + ": " + problem;
}

}  // namespace

text::Outcome<std::optional<RunSample>> CsvReader::Take(std::string_view line) {
    ++line_;
    if (line.size() > kLongestLine)
        return text::Failure{
            AtLine(line_, "expected a line of ostrevan-cli --csv, not one of over " +
                              std::to_string(kLongestLine) + " bytes")};
    if (line_ == 1) {
        // A spreadsheet that saved the file again may have led it with one.
        if (line.substr(0, kByteOrderMark.size()) == kByteOrderMark)
            line.remove_prefix(kByteOrderMark.size());
        if (line == CsvHeader()) return std::optional<RunSample>();
        return text::Failure{AtLine(line_, "expected the header of ostrevan-cli --csv, " +
                                               CsvHeader() + ", not " +
                                               text::QuoteForMessage(line))};
    }
    const std::optional<std::vector<std::string>> fields = SplitFields(line);
    if (!fields || fields->size() != kColumnCount)
        return text::Failure{AtLine(line_, "expected a row of the " + std::to_string(kColumnCount) +
                                               " columns of the header, not " +
                                               text::QuoteForMessage(line))};
    RunSample taken;
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        const CsvColumn& column = kColumns[i];
        if (column.read == nullptr) continue;
        if (const char* wanted = column.read((*fields)[i], taken))
            return text::Failure{AtLine(line_, std::string(column.name) + " wants " + wanted +
                                                   ", not " + text::QuoteForMessage((*fields)[i]))};
    }
    if (!taken.outOfRange && !taken.grid)
        return text::Failure{AtLine(line_, "step_of wants count or period for a reading in range")};
    if (line_ > 2 && taken.elapsedSeconds < lastElapsedSeconds_)
        return text::Failure{AtLine(line_, "elapsed_s goes back, to " +
                                               ExactNumber(taken.elapsedSeconds) + " after " +
                                               ExactNumber(lastElapsedSeconds_))};
    lastElapsedSeconds_ = taken.elapsedSeconds;
    return std::optional<RunSample>(taken);
}

text::Outcome<> CsvReader::End() const {
    if (line_ == 0)
        return text::Failure{AtLine(1, "expected the header of ostrevan-cli --csv, " + CsvHeader() +
                                           ", not the end of the file")};
    return {};
}

text::Outcome<> ReadCsvFile(const std::string& path,
                            const std::function<bool(const RunSample&)>& take) {
    const std::string named = "the --from-csv file " + text::QuoteForMessage(path);
    const auto cannotRead = [&named](int cause) {
        text::Failure failure = platform::ErrnoFailure(cause);
        failure.why = "cannot read " + named + ": " + failure.why;
        return failure;
    };
    if (platform::IsFolder(path)) return cannotRead(EISDIR);
    errno = 0;
    std::FILE* file = platform::OpenFile(path, "rb");
    if (file == nullptr) return cannotRead(errno);
    CsvReader reader;
    text::Outcome<> problem;
    std::string line;
    bool more = true;
    for (int c = std::getc(file); more && problem; c = std::getc(file)) {
        if (c != EOF && c != '\n') {
            // One byte over the longest is enough for Take to refuse it.
            if (line.size() <= kLongestLine) line += static_cast<char>(c);
            continue;
        }
        if (c == EOF && line.empty()) break;
        if (!line.empty() && line.back() == '\r') line.pop_back();  // the Windows line end
        const text::Outcome<std::optional<RunSample>> row = reader.Take(line);
        if (!row)
            problem = text::Failure{row.Why()};
        else if (*row)
            more = take(**row);
        line.clear();
        if (c == EOF) break;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return cannotRead(EIO);
    if (problem && more) problem = reader.End();
    if (!problem) return text::Failure{named + ", " + problem.Why()};
    return problem;
}

}  // namespace cli
