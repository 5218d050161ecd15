/*
 * The simulated board's trace as the driver reads it: TOLVANIO_SIM's
 * trace=PATH appends one line per device call, so a test sees every call
 * the program made, in order.
 */
#ifndef OSTREVAN_SHOW_TRACE_H
#define OSTREVAN_SHOW_TRACE_H

#include <string>
#include <vector>

namespace uidriver {

/* A trace file for TOLVANIO_SIM=trace=PATH in the results folder, deleted
 * so that the run starts it empty. */
std::string FreshTrace(const std::string& name);
std::vector<std::string> TraceLines(const std::string& path);
/* How many lines start with `prefix` (e.g. "Tolvan_Close("). */
int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix);

}  // namespace uidriver

#endif
