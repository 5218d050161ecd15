/*
 * --export-frequency's file without a board: y from the corrected
 * frequency, a reading out of range kept in its place, and the header's
 * tau0 and nominal, which the analysis needs and the values do not show.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/crystal.h"
#include "cli/frequency_export.h"
#include "cli/stats.h"
#include "tests/cli/output_text.h"

namespace {

cli::RunSample Sample(double elapsed, double hz, bool out = false) {
    cli::RunSample s;
    s.elapsedSeconds = elapsed;
    s.shownHz = hz;
    s.outOfRange = out;
    s.stepHz = out ? 0.0 : 200.0;
    return s;
}

struct Exported {
    std::vector<std::string> comments;
    std::vector<std::string> values;
};

Exported Export(double nominal, double timebasePpm, const std::vector<cli::RunSample>& samples) {
    cli::FrequencyExport exported(nominal, timebasePpm);
    cli::RunStats stats(timebasePpm);
    for (const cli::RunSample& s : samples) {
        exported.Add(s);
        stats.Add(s);
    }
    Exported e;
    for (const std::string& line : clitest::SplitLines(exported.Text(stats.Summary())))
        (line.rfind("# ", 0) == 0 ? e.comments : e.values).push_back(line);
    return e;
}

TEST(CliFrequencyExport, GivesYAReadingALineAfterItsTauAndNominal) {
    const Exported e = Export(4000000.0, 0.0,
                              {Sample(0.0, 4000000.0), Sample(0.25, 4000200.0),
                               Sample(0.5, 0.0, true), Sample(0.75, 3999800.0)});
    EXPECT_EQ(e.values, (std::vector<std::string>{"0", "5e-05", "NaN", "-5e-05"}));
    ASSERT_EQ(e.comments.size(), 4u);
    EXPECT_EQ(e.comments[1], "# tau0 0.25 s: the readings' mean spacing");
    EXPECT_EQ(e.comments[2], "# f0 4000000 Hz");
    EXPECT_EQ(e.comments[3], "# 4 readings, 1 out of range, written as NaN");
}

// A board clock 10 ppm fast reads 10 ppm low: y is of the corrected value,
// as the summary's offset is, and the header says the correction.
TEST(CliFrequencyExport, IsOfTheCorrectedFrequency) {
    const double shown = 3999960.0;
    const Exported e = Export(4000000.0, 10.0, {Sample(0.0, shown), Sample(0.1, shown)});
    ASSERT_EQ(e.values.size(), 2u);
    EXPECT_EQ(std::strtod(e.values[0].c_str(), nullptr),
              (cli::CorrectedForTimebase(shown, 10.0) - 4000000.0) / 4000000.0);
    EXPECT_NEAR(std::strtod(e.values[0].c_str(), nullptr), 0.0, 1e-9);
    EXPECT_EQ(e.comments.at(3), "# f corrected for a board clock 10 ppm off");
}

// Without two readings there is no spacing: the header says so, not 0.
TEST(CliFrequencyExport, SaysWhenThereIsNoTau) {
    EXPECT_EQ(Export(1000.0, 0.0, {Sample(0.0, 1000.0)}).comments.at(1),
              "# tau0 - s: the readings' mean spacing (fewer than two readings)");
    EXPECT_EQ(Export(1000.0, 0.0, {}).values.size(), 0u);
}

}  // namespace
