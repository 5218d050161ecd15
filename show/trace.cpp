/*
 * Trace files: made fresh in the results folder and read back by line.
 */
#include "show/trace.h"

#include <fstream>

#include "show/process.h"

namespace uidriver {

std::string FreshTrace(const std::string& name) {
    const std::string path = ResultsFolder() + name + ".trace";
    ::DeleteFileA(path.c_str());
    return path;
}

std::vector<std::string> TraceLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    int count = 0;
    for (const std::string& line : lines) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

}  // namespace uidriver
