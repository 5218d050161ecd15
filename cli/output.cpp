/*
 * The plain line. The readout texts are printed exactly as the window
 * would show them, so their spaces are kept.
 */
#include "cli/output.h"

#include "measure/readout.h"

namespace cli {
std::string ReadingLine(const measure::Reading& r) {
    // The duty field's text is five characters, or empty with no period:
    // padded so that the columns stay put either way.
    return r.megaText + " M " + r.kiloText + " K " + r.unitsText + " Hz  " +
           measure::PadLeft(r.dutyText, measure::kDutyWidth) + " %  " +
           (r.outOfRange ? "OUT OF RANGE" : "in range");
}

}  // namespace cli
