/*
 * The export's text. Each y is written exactly (cli/csv.h's ExactNumber),
 * so that nothing is lost between the readings and the analysis; the
 * header's figures are for people and are rounded as the summary's are.
 */
#include "cli/frequency_export.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "cli/crystal.h"
#include "cli/csv.h"

namespace cli {
namespace {

std::string Figure(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

}  // namespace

FrequencyExport::FrequencyExport(double nominalHz, double timebasePpm)
    : nominalHz_(nominalHz), timebasePpm_(timebasePpm) {}

void FrequencyExport::Add(const RunSample& sample) {
    values_.push_back(sample.outOfRange
                          ? std::numeric_limits<double>::quiet_NaN()
                          : (CorrectedForTimebase(sample.shownHz, timebasePpm_) - nominalHz_) /
                                nominalHz_);
}

std::string FrequencyExport::Text(const RunSummary& summary) const {
    const SeriesFigures& spacing = summary.spacingSeconds;
    std::string text = "# fractional frequency y = (f - f0) / f0, one reading a line, in order\n";
    text += "# tau0 " + (spacing.count > 0 ? Figure(spacing.mean) : std::string("-")) +
            " s: the readings' mean spacing" +
            (spacing.count == 0       ? " (fewer than two readings)"
             : !summary.spacingSteady ? " (uneven: sd over a tenth of it)"
                                      : "") +
            "\n";
    text += "# f0 " + Figure(nominalHz_) + " Hz\n";
    if (timebasePpm_ != 0.0)
        text += "# f corrected for a board clock " + Figure(timebasePpm_) + " ppm off\n";
    text += "# " + std::to_string(values_.size()) + " readings, " +
            std::to_string(summary.outOfRange) + " out of range, written as NaN\n";
    for (const double y : values_) text += std::isnan(y) ? "NaN\n" : ExactNumber(y) + "\n";
    return text;
}

}  // namespace cli
