/*
 * The CSV's header and rows, without a board: every column's name in its
 * place, the readout texts quoted with their spaces, the numbers each in the
 * precision it is printed with, and the cells left empty that mean nothing
 * for a reading.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cli/csv.h"
#include "tests/common/readings.h"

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
              "shown_hz,duty_percent,local_time,corrected_hz,timebase_ppm,step_hz");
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
         "2026-12-22 14:31:07.250,1000,0,200"},
        // Without a measured period the high time and the duty mean
        // nothing: left empty.
        {"no signal, west of UTC across midnight",
         Record(kAt, -360, 0.0,
                Measured(0, -1.0, 0.0000003, 0.0, std::nullopt, {" ", "   ", "  0.0", ""}, true)),
         "2026-12-22T05:31:07.250Z,0.000000,0,-1,,\"      0.0\",\"\",1,0,,2026-12-21 "
         "23:31:07.250,0,0,0"},
        {"4 MHz, no capture",
         Record(kAt + 1, 0, 0.0,
                Measured(4000000, 0.0, 0.0, 4000000.0, std::nullopt, {"4", "000", "000.0", ""},
                         false)),
         "2026-12-22T05:31:07.251Z,0.000000,4000000,0,,\"4000000.0\",\"\",0,4000000,,"
         "2026-12-22 05:31:07.251,4000000,0,200"},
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
         "200"},
        // A board clock 25 ppm fast reads 25 ppm low: the corrected value
        // is the shown one times 1.000025, the shown one left as it was.
        {"corrected for the board clock",
         Record(
             kAt, 0, 0.0,
             Measured(4000000, 0.0, 0.0, 4000000.0, std::nullopt, {"4", "000", "000.0", ""}, false),
             25.0),
         "2026-12-22T05:31:07.250Z,0.000000,4000000,0,,\"4000000.0\",\"\",0,4000000,,"
         "2026-12-22 05:31:07.250,4000100,25,200"},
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
              "2026-12-22 05:31:07.250,0,0,200");
}

TEST(CliCsv, ATextWithAQuoteStaysOneField) {
    // The readout never makes one; a field stays a field whatever it holds.
    const measure::Reading r =
        Measured(0, 0.0, 0.0, 0.0, std::nullopt, {"\"", "   ", "  0.0", ""}, false);
    const std::string row = cli::CsvRow(Record(kAt, 0, 0.0, r));
    EXPECT_NE(row.find(",\"\"\"     0.0\","), std::string::npos) << row;
}

}  // namespace
