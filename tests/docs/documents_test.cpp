/*
 * The lists and samples of README.md and the two guides against the code
 * they describe: the CSV's columns (cli/csv.cpp), the simulated board's
 * settings (board/sim_config.cpp), ostrevan-cli's options
 * (cli/options.cpp) and exit statuses (cli/exit_status.h), and the
 * README's sample of --stats (cli/stats.cpp). Each list is read from the
 * code, so a column, key, option or status added there fails here until
 * the documents give it, and a test needs no change for it. The documents
 * are found in the source tree; the descriptions beside each name are the
 * documents' own, in their own language.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "board/sim_config.h"
#include "cli/csv.h"
#include "cli/exit_status.h"
#include "cli/options.h"
#include "cli/stats.h"
#include "tests/common/readings.h"

namespace {

const char* const kReadme = "README.md";
const char* const kGuides[] = {"docs/guide-en.md", "docs/guide-ja.md"};

std::string ReadDocument(const std::string& name) {
    std::ifstream in(std::string(OSTREVAN_SOURCE_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

// The texts in backticks in a piece of Markdown.
std::vector<std::string> CodeSpans(const std::string& text) {
    std::vector<std::string> spans;
    const std::regex span("`([^`]+)`");
    for (std::sregex_iterator i(text.begin(), text.end(), span), end; i != end; ++i)
        spans.push_back((*i)[1]);
    return spans;
}

// Each table of a Markdown document as the first cells of its rows below
// the header.
std::vector<std::vector<std::string>> TablesFirstCells(const std::string& document) {
    std::vector<std::vector<std::string>> tables;
    const std::vector<std::string> lines = Lines(document);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].rfind("| ", 0) != 0 || lines[i + 1].rfind("|---", 0) != 0) continue;
        std::vector<std::string> cells;
        for (i += 2; i < lines.size() && lines[i].rfind("| ", 0) == 0; ++i)
            cells.push_back(lines[i].substr(2, lines[i].find(" |", 2) - 2));
        tables.push_back(cells);
    }
    return tables;
}

// The table whose first row's first cell starts with `start`: where a
// document lists what the code calls first.
std::vector<std::string> TableStartingWith(const std::string& name, const std::string& start) {
    for (const std::vector<std::string>& table : TablesFirstCells(ReadDocument(name)))
        if (!table.empty() && table.front().rfind(start, 0) == 0) return table;
    ADD_FAILURE() << name << " has no table whose first row starts with " << start;
    return {};
}

TEST(Documents, GiveTheCsvColumnsInTheProgramsOrder) {
    const std::string header = cli::CsvHeader();
    const std::vector<std::string> columns = Split(header, ',');
    // The README shows the header line itself.
    const std::vector<std::string> readme = Lines(ReadDocument(kReadme));
    EXPECT_TRUE(std::find(readme.begin(), readme.end(), "    " + header) != readme.end())
        << "README.md does not show the CSV's header line\n    " << header;
    for (const char* guide : kGuides) {
        std::vector<std::string> listed;
        for (const std::string& cell : TableStartingWith(guide, "`" + columns.front() + "`"))
            listed.push_back(CodeSpans(cell).at(0));
        EXPECT_EQ(listed, columns) << "the table of CSV columns in " << guide;
    }
}

TEST(Documents, GiveTheSimulatedBoardsSettingsInTheParsersOrder) {
    std::vector<std::string> keys;
    for (const std::string_view key : board::SimConfigKeys()) keys.emplace_back(key);
    ASSERT_FALSE(keys.empty());
    // A row may show a key in more than one form (`fail=NAME`, `fail=NAME@N`).
    for (const char* document : {kReadme, kGuides[0], kGuides[1]}) {
        std::vector<std::string> listed;
        for (const std::string& cell : TableStartingWith(document, "`" + keys.front() + "="))
            for (const std::string& span : CodeSpans(cell)) {
                const std::string key = span.substr(0, span.find('='));
                if (listed.empty() || listed.back() != key) listed.push_back(key);
            }
        EXPECT_EQ(listed, keys) << "the table of TOLVANIO_SIM's keys in " << document;
    }
}

// The long options a text names, as `--name` with no more letters after.
std::set<std::string> OptionsNamed(const std::string& text) {
    std::set<std::string> named;
    const std::regex option("--[a-z][a-z0-9-]*[a-z0-9]");
    for (std::sregex_iterator i(text.begin(), text.end(), option), end; i != end; ++i)
        named.insert(i->str());
    return named;
}

TEST(Documents, NameEveryOptionAndTheGuidesNoOther) {
    std::set<std::string> options;
    for (const std::string_view name : cli::OptionNames())
        if (name.rfind("--", 0) == 0) options.emplace(name);
    ASSERT_FALSE(options.empty());
    const std::set<std::string> help = OptionsNamed(cli::HelpText());
    const std::set<std::string> readme = OptionsNamed(ReadDocument(kReadme));
    for (const std::string& option : options) {
        EXPECT_TRUE(help.count(option)) << "--help does not name " << option;
        EXPECT_TRUE(readme.count(option)) << "README.md does not name " << option;
    }
    // The guides name nothing but the program's options, the README build
    // commands' too.
    for (const char* guide : kGuides)
        EXPECT_EQ(OptionsNamed(ReadDocument(guide)), options)
            << "the options " << guide << " names";
}

TEST(Documents, GiveEveryExitStatusInTheGuidesTables) {
    std::set<int> statuses(std::begin(cli::exit_status::kExitStatuses),
                           std::end(cli::exit_status::kExitStatuses));
    for (const char* guide : kGuides) {
        std::set<int> listed;
        for (const std::string& cell : TableStartingWith(guide, "0"))
            listed.insert(std::stoi(cell));
        EXPECT_EQ(listed, statuses) << "the table of exit statuses in " << guide;
    }
}

// The lines of the README's sample of --stats, from its first after the
// command to the end of the indented block.
std::vector<std::string> StatsSample() {
    std::vector<std::string> sample;
    bool in = false;
    for (const std::string& line : Lines(ReadDocument(kReadme))) {
        if (!in) {
            in = line.rfind("    $ ", 0) == 0 && line.find("--stats") != std::string::npos &&
                 line.find("--nominal") == std::string::npos;
        } else if (line.rfind("    ", 0) == 0) {
            sample.push_back(line.substr(4));
        } else {
            break;
        }
    }
    return sample;
}

// A summary's lines with each number as #: what stays is what the code
// writes whatever the readings.
std::vector<std::string> Shape(const std::vector<std::string>& lines) {
    std::vector<std::string> shape;
    shape.reserve(lines.size());
    const std::regex number("[-+]?[0-9]+(\\.[0-9]+)?(e[-+]?[0-9]+)?");
    for (const std::string& line : lines) shape.push_back(std::regex_replace(line, number, "#"));
    return shape;
}

TEST(Documents, ShowTheSummaryLineForLineAsTheProgramPrintsIt) {
    const std::vector<std::string> sample = StatsSample();
    ASSERT_FALSE(sample.empty()) << "README.md has no sample of --stats";
    // As many readings as the sample, in range and a little apart, as the
    // sample's run on the simulated board.
    std::smatch count;
    ASSERT_TRUE(std::regex_search(sample.front(), count, std::regex("([0-9]+) readings")));
    cli::RunStats stats;
    for (int i = 0; i < std::stoi(count[1]); ++i) {
        measure::Reading reading = commontest::MakeReading({"", "1", "250.0", "25.0"}, false);
        reading.shownHz = i % 2 == 0 ? 1250.0 : 1249.9375;
        reading.dutyPercent = i % 3 == 0 ? 25.0 : 25.005;
        stats.Add(reading, 0.2 * i + (i % 2 == 0 ? 0.0 : 0.0005));
    }
    EXPECT_EQ(Shape(sample), Shape(Lines(cli::SummaryText(stats.Summary()))))
        << "README.md's sample of --stats";
}

}  // namespace
