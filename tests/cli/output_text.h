/*
 * What ostrevan-cli printed, taken apart as its tests read it: the lines of
 * its output and the fields of a CSV row (whose texts hold no comma).
 */
#ifndef OSTREVAN_TESTS_CLI_OUTPUT_TEXT_H
#define OSTREVAN_TESTS_CLI_OUTPUT_TEXT_H

#include <sstream>
#include <string>
#include <vector>

namespace clitest {

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/* A row's fields; a row that ends with a comma has an empty last one. */
inline std::vector<std::string> SplitFields(const std::string& row) {
    std::vector<std::string> fields;
    std::istringstream in(row);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    if (!row.empty() && row.back() == ',') fields.emplace_back();
    return fields;
}

}  // namespace clitest

#endif
