/*
 * The CSV's header and rows, without a board: every column's name in its
 * place, the readout texts quoted with their spaces, the numbers each in the
 * precision it is printed with, and the cells left empty that mean nothing
 * for a reading; and the reader of --from-csv, which must give back
 * exactly what the summary took of each row and refuse, naming the line,
 * whatever the program did not write.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cli/csv.h"
#include "tests/common/readings.h"
#include "tests/common/test_name.h"

namespace {

// 2026-12-22T05:31:07.250Z.
constexpr std::int64_t kAt = 1797917467250;

cli::CsvRecord Record(std::int64_t at, std::int32_t offset, double elapsed,
                      const measure::Reading& r, double timebasePpm = 0.0) {
    cli::CsvRecord record;
    record.timebasePpm = timebasePpm;
    record.unixMilliseconds = at;
    record.localOffsetMinutes = offset;
    record.elapsedSeconds = elapsed;
    record.reading = r;
    return record;
}

measure::Reading Measured(std::int32_t countHz, double period, double high, double shown,
                          std::optional<double> duty, const commontest::ShownTexts& texts,
                          bool out) {
    measure::Reading r = commontest::MakeReading(texts, out, countHz, period, high);
    r.shownHz = shown;
    r.dutyPercent = duty;
    return r;
}

TEST(CliCsv, HeaderNamesEveryColumnInItsPlace) {
    // The first eight stand where the first releases put them.
    EXPECT_EQ(cli::CsvHeader(),
              "time,elapsed_s,frequency_hz,period_s,high_time_s,display,duty,out_of_range,"
              "shown_hz,duty_percent,local_time,corrected_hz,timebase_ppm,step_hz,step_of");
}

TEST(CliCsv, RowsGiveEveryColumnAsItIsPrinted) {
    struct RowCase {
        const char* what;
        cli::CsvRecord record;
        const char* row;
    };
    const RowCase cases[] = {
        {"1 kHz, half high, in Japan",
         Record(kAt, 540, 1.5,
                Measured(1000, 0.001, 0.0005, 1000.0, 50.0, {" ", "  1", "000.0", " 50.0"}, false)),
         "2026-12-22T05:31:07.250Z,1.500000,1000,0.001,0.0005,\"   1000.0\",\" 50.0\",0,1000,50,"
         "2026-12-22 14:31:07.250,1000,0,200,count 1"},
        // Without a measured period the high time and the duty mean
        // nothing: left empty.
        {"no signal, west of UTC across midnight",
         Record(kAt, -360, 0.0,
                Measured(0, -1.0, 0.0000003, 0.0, std::nullopt, {" ", "   ", "  0.0", ""}, true)),
         "2026-12-22T05:31:07.250Z,0.000000,0,-1,,\"      0.0\",\"\",1,0,,2026-12-21 "
         "23:31:07.250,0,0,0,"},
        {"4 MHz, no capture",
         Record(kAt + 1, 0, 0.0,
                Measured(4000000, 0.0, 0.0, 4000000.0, std::nullopt, {"4", "000", "000.0", ""},
                         false)),
         "2026-12-22T05:31:07.251Z,0.000000,4000000,0,,\"4000000.0\",\"\",0,4000000,,"
         "2026-12-22 05:31:07.251,4000000,0,200,count 1"},
        // Every number at the precision its column keeps: the elapsed time
        // to the microsecond, the period and high time to nine significant
        // digits, the shown value and the duty exactly, as the summary
        // reads them back, the corrected value to ten; the step is the
        // 5 ms count's 200 Hz.
        {"precision of each number",
         Record(kAt, 0, 12.3456789,
                Measured(60, 0.0166665612345, 0.00416671987654, 60.00038401234567,
                         25.00028123456789, {" ", "   ", " 60.0", " 25.0"}, false)),
         "2026-12-22T05:31:07.250Z,12.345679,60,0.0166665612,0.00416671988,\"     60.0\","
         "\" 25.0\",0,60.00038401234567,25.00028123456789,2026-12-22 05:31:07.250,60.00038401,0,"
         "200,count 1"},
        // A board clock 25 ppm fast reads 25 ppm low: the corrected value
        // is the shown one times 1.000025, the shown one left as it was.
        {"corrected for the board clock",
         Record(
             kAt, 0, 0.0,
             Measured(4000000, 0.0, 0.0, 4000000.0, std::nullopt, {"4", "000", "000.0", ""}, false),
             25.0),
         "2026-12-22T05:31:07.250Z,0.000000,4000000,0,,\"4000000.0\",\"\",0,4000000,,"
         "2026-12-22 05:31:07.250,4000100,25,200,count 1"},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cli::CsvRow(c.record), c.row);
    }
}

// A value that rounds to zero in its column is written without a sign,
// whatever the rounding of the times it was made from: a replay's first
// elapsed time on the x87 can come out a hair below zero.
TEST(CliCsv, NoNegativeZeroInAnyColumn) {
    const cli::CsvRecord record =
        Record(kAt, 0, -0.0000004,
               Measured(0, -0.0, -0.0, -0.0, -1e-12, {" ", "   ", "  0.0", "  0.0"}, false), -0.0);
    EXPECT_EQ(cli::CsvRow(record),
              "2026-12-22T05:31:07.250Z,0.000000,0,0,,\"      0.0\",\"  0.0\",0,0,-1e-12,"
              "2026-12-22 05:31:07.250,0,0,200,count 1");
}

TEST(CliCsv, ATextWithAQuoteStaysOneField) {
    // The readout never makes one; a field stays a field whatever it holds.
    const measure::Reading r =
        Measured(0, 0.0, 0.0, 0.0, std::nullopt, {"\"", "   ", "  0.0", ""}, false);
    const std::string row = cli::CsvRow(Record(kAt, 0, 0.0, r));
    EXPECT_NE(row.find(",\"\"\"     0.0\","), std::string::npos) << row;
}

// Every double comes back from its text as itself, in the plain form the
// columns have always had where one holds it.
TEST(CliCsv, ExactNumbersReadBackAsThemselves) {
    const struct {
        double value;
        const char* text;
    } plain[] = {
        {4000000.0, "4000000"}, {0.0, "0"},       {-0.0, "0"},
        {50.0, "50"},           {1e-12, "1e-12"}, {60.000384002457615, "60.000384002457615"},
        {0.1, "0.1"},           {1e22, "1e+22"}};
    for (const auto& c : plain) EXPECT_EQ(cli::ExactNumber(c.value), c.text) << c.value;
    std::mt19937_64 random(2026);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t bits = random();
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        const std::string text = cli::ExactNumber(value);
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    }
}

// What the summary and the picture take of a row is what they took of
// the reading when the run wrote it, to the last bit.
TEST(CliCsv, RowsReadBackAsTheSummaryTookThem) {
    measure::Reading period = Measured(60, 0.0166665612345, 0.00416671987654, 60.000384002457615,
                                       25.000480003072017, {" ", "   ", " 60.0", " 25.0"}, false);
    period.shownFromPeriod = true;
    period.periodClockCode = 3;
    measure::Reading counted =
        Measured(4000000, 0.0, 0.0, 4000000.0, std::nullopt, {"4", "000", "000.0", ""}, false);
    counted.countClockCode = 2;
    const measure::Reading lost =
        Measured(0, -1.0, 0.0, 0.0, std::nullopt, {" ", "   ", "  0.0", ""}, true);
    const struct {
        const char* what;
        measure::Reading reading;
        double elapsed;
    } cases[] = {{"a count", counted, 0.0},
                 {"a period's reciprocal", period, 12.345678912345},
                 {"out of range", lost, 3600.0 * 24 * 7 + 1.0 / 3.0}};
    cli::CsvReader reader;
    const text::Outcome<std::optional<cli::RunSample>> header = reader.Take(cli::CsvHeader());
    ASSERT_TRUE(header) << header.Why();
    EXPECT_FALSE(header->has_value());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double elapsed = cli::CsvElapsedSeconds(c.elapsed);
        const cli::RunSample wrote = cli::SampleOf(c.reading, elapsed);
        const text::Outcome<std::optional<cli::RunSample>> row =
            reader.Take(cli::CsvRow(Record(kAt, 540, elapsed, c.reading, 3.5)));
        ASSERT_TRUE(row) << row.Why();
        const std::optional<cli::RunSample>& read = *row;
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->elapsedSeconds, wrote.elapsedSeconds);
        EXPECT_EQ(read->outOfRange, wrote.outOfRange);
        EXPECT_EQ(read->shownHz, wrote.shownHz);
        EXPECT_EQ(read->dutyPercent, wrote.dutyPercent);
        EXPECT_EQ(read->stepHz, wrote.stepHz);
        EXPECT_EQ(read->grid.has_value(), wrote.grid.has_value());
        if (read->grid && wrote.grid) {
            EXPECT_TRUE(*read->grid == *wrote.grid);
        }
    }
    EXPECT_TRUE(reader.End());
}

// A file the program did not write is refused at its first line that is
// not the program's, with what was expected there.
TEST(CliCsv, TheReaderRefusesWhatTheProgramDidNotWriteNamingTheLine) {
    const std::string header = cli::CsvHeader();
    const measure::Reading r =
        Measured(1000, 0.001, 0.0005, 1000.0, 50.0, {" ", "  1", "000.0", " 50.0"}, false);
    const std::string row = cli::CsvRow(Record(kAt, 0, 1.5, r));
    const std::string earlier = cli::CsvRow(Record(kAt, 0, 2.0, r));
    // The row with one field in place of its own.
    const auto with = [&row](std::size_t field, const std::string& value) {
        std::size_t from = 0;
        for (std::size_t i = 0; i < field; ++i) from = row.find(',', from) + 1;
        const std::size_t to = row.find(',', from);
        return row.substr(0, from) + value + (to == std::string::npos ? "" : row.substr(to));
    };
    const struct {
        const char* what;
        std::vector<std::string> lines;
        const char* complaint;
    } cases[] = {
        {"another header", {"time,elapsed_s"}, "line 1: expected the header of ostrevan-cli --csv"},
        {"an older release's header",
         {header.substr(0, header.rfind(','))},
         "line 1: expected the header"},
        {"a header in another case", {"TIME" + header.substr(4)}, "line 1: expected the header"},
        {"a field missing",
         {header, row.substr(0, row.rfind(','))},
         "line 2: expected a row of the 15"},
        {"a field too many", {header, row + ",0"}, "line 2: expected a row of the 15"},
        {"an empty line", {header, row, ""}, "line 3: expected a row"},
        {"an unclosed quote", {header, with(5, "\"   1000.0")}, "line 2: expected a row"},
        {"text after a quote", {header, with(5, "\"   1000.0\"x")}, "line 2: expected a row"},
        {"a quote inside a field", {header, with(8, "10\"00")}, "line 2: expected a row"},
        {"out_of_range 2", {header, with(7, "2")}, "line 2: out_of_range wants 0 or 1, not \"2\""},
        {"shown_hz text", {header, with(8, "abc")}, "line 2: shown_hz wants a number, not \"abc\""},
        {"shown_hz nan", {header, with(8, "nan")}, "shown_hz wants a number"},
        {"shown_hz infinite", {header, with(8, "1e999")}, "shown_hz wants a number"},
        {"shown_hz hex", {header, with(8, "0x10")}, "shown_hz wants a number"},
        {"shown_hz empty", {header, with(8, "")}, "shown_hz wants a number"},
        {"shown_hz with a comma as its point", {header, with(8, "\"1000,5\"")}, "shown_hz wants"},
        {"duty_percent text", {header, with(9, "half")}, "duty_percent wants a number or nothing"},
        {"elapsed_s negative", {header, with(1, "-1.000000")}, "elapsed_s wants a time in seconds"},
        {"step_hz negative", {header, with(13, "-200")}, "step_hz wants a step in Hz"},
        {"step_of of no grid", {header, with(14, "count 4")}, "step_of wants count or period"},
        {"step_of missing in range", {header, with(14, "")}, "step_of wants count or period for"},
        {"times going back", {header, earlier, row}, "line 3: elapsed_s goes back, to 1.5 after 2"},
        {"a line longer than any row",
         {header, row + std::string(5000, ' ')},
         "line 2: expected a line of ostrevan-cli --csv, not one of over 4096 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cli::CsvReader reader;
        std::string complaint;
        for (const std::string& line : c.lines) {
            const text::Outcome<std::optional<cli::RunSample>> taken = reader.Take(line);
            complaint = taken.Why();
            if (!taken) break;
        }
        EXPECT_NE(complaint.find(c.complaint), std::string::npos) << complaint;
    }
    EXPECT_EQ(cli::CsvReader().End().Why(), "line 1: expected the header of ostrevan-cli --csv, " +
                                                header + ", not the end of the file");
}

// The file as Windows writes it (CRLF), as a spreadsheet may save it (a
// byte order mark), and without its last line end: every row read, in
// order; reading ends where the caller says.
TEST(CliCsv, AFileIsReadWhateverItsLineEnds) {
    const std::string path = commontest::TestFileName("cli_csv_read_", ".csv");
    const measure::Reading r =
        Measured(1000, 0.001, 0.0005, 1000.0, 50.0, {" ", "  1", "000.0", " 50.0"}, false);
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" << cli::CsvHeader() << "\r\n"
                                          << cli::CsvRow(Record(kAt, 0, 0.0, r)) << "\r\n"
                                          << cli::CsvRow(Record(kAt, 0, 0.5, r)) << "\n"
                                          << cli::CsvRow(Record(kAt, 0, 1.25, r));
    std::vector<double> times;
    const auto take = [&times](const cli::RunSample& s) {
        times.push_back(s.elapsedSeconds);
        return true;
    };
    EXPECT_TRUE(cli::ReadCsvFile(path, take));
    EXPECT_EQ(times, (std::vector<double>{0.0, 0.5, 1.25}));
    times.clear();
    EXPECT_TRUE(cli::ReadCsvFile(path, [&times](const cli::RunSample& s) {
        times.push_back(s.elapsedSeconds);
        return times.size() < 2;
    }));
    EXPECT_EQ(times.size(), 2u);
    std::ofstream(path, std::ios::binary) << "";
    EXPECT_EQ(cli::ReadCsvFile(path, take).Why(),
              "the --from-csv file \"" + path +
                  "\", line 1: expected the header of ostrevan-cli --csv, " + cli::CsvHeader() +
                  ", not the end of the file");
    std::remove(path.c_str());
    EXPECT_EQ(cli::ReadCsvFile(path, take)
                  .Why()
                  .rfind("cannot read the --from-csv file \"" + path + "\": ", 0),
              0u);
}

}  // namespace
