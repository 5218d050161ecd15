/*
 * ostrevan-cli --export-frequency: the readings' fractional frequency,
 * y = (f - nominal) / nominal, one value a line, for the programs that
 * analyse an oscillator's stability from such a file. The lines that start
 * with '#' lead it and say what it holds: the readings' spacing tau0, which
 * those programs need and the file alone does not show, the nominal and
 * the board clock's correction. A reading out of range stays in its place,
 * as NaN, so that every value after it keeps its time. Written at the
 * run's end, once tau0 is known; the values are kept until then, eight
 * bytes a reading.
 */
#ifndef OSTREVAN_CLI_FREQUENCY_EXPORT_H
#define OSTREVAN_CLI_FREQUENCY_EXPORT_H

#include <string>
#include <vector>

#include "cli/stats.h"

namespace cli {

class FrequencyExport {
public:
    /* Each frequency corrected for a board clock `timebasePpm` off first,
     * as the summary corrects it. */
    FrequencyExport(double nominalHz, double timebasePpm);
    void Add(const RunSample& sample);
    /* The file's text, with tau0 from the summary. */
    std::string Text(const RunSummary& summary) const;

private:
    double nominalHz_;
    double timebasePpm_;
    std::vector<double> values_;  // y, NaN for a reading out of range
};

}  // namespace cli

#endif
