/*
 * The run's picture read back as the writer puts it, an element a line:
 * its name, attributes and text, for the tests that check where things
 * are drawn (in process and from the real program's file).
 */
#ifndef OSTREVAN_TESTS_CLI_SVG_ELEMENTS_H
#define OSTREVAN_TESTS_CLI_SVG_ELEMENTS_H

#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace clitest {

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    double Number(const std::string& attribute) const {
        const auto at = attributes.find(attribute);
        return at == attributes.end() ? std::nan("") : std::stod(at->second);
    }
    std::string Attribute(const std::string& attribute) const {
        const auto at = attributes.find(attribute);
        return at == attributes.end() ? std::string() : at->second;
    }
};

inline std::vector<Element> ElementsOf(const std::string& svg) {
    std::vector<Element> elements;
    const std::regex element(R"re(^<(\w+)((?:\s+[\w-]+="[^"]*")*)\s*/?>(?:([^<]*)</\w+>)?$)re");
    const std::regex attribute(R"re(([\w-]+)="([^"]*)")re");
    std::istringstream lines(svg);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, element)) continue;
        Element e;
        e.name = m[1];
        e.text = m[3];
        const std::string attributes = m[2];
        for (std::sregex_iterator a(attributes.begin(), attributes.end(), attribute), end; a != end;
             ++a)
            e.attributes[(*a)[1]] = (*a)[2];
        elements.push_back(e);
    }
    return elements;
}

// The texts drawn at the left edge `x` between two baselines, in order,
// joined by spaces: a line of the summary the picture wrapped.
inline std::string JoinedTexts(const std::vector<Element>& elements, double x, double fromY,
                               double toY) {
    std::string joined;
    for (const Element& e : elements) {
        if (e.name != "text" || std::fabs(e.Number("x") - x) > 0.06) continue;
        if (e.Number("y") <= fromY || e.Number("y") >= toY) continue;
        joined += (joined.empty() ? "" : " ") + e.text;
    }
    return joined;
}

}  // namespace clitest

#endif
