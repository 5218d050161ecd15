/*
 * The lists and samples of README.md and the two guides against the code
 * they describe: the CSV's columns (cli/csv.cpp), the simulated board's
 * settings (board/sim_config.cpp), ostrevan-cli's options
 * (cli/options.cpp) and exit statuses (cli/exit_status.h), and the
 * README's sample of --stats (cli/stats.cpp), the guides' samples of
 * --export-frequency's header (cli/frequency_export.cpp); the guides' readings a
 * second against the kept measurement (docs/measurements/rates.txt), and
 * the version the guides and the package's read-me give against the
 * build's (res/version.h, res/ostrevan.rc). Each list is read from the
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
#include "cli/frequency_export.h"
#include "cli/options.h"
#include "cli/stats.h"
#include "res/version.h"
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

// Each row of the Markdown table whose header line holds `marker`, as its
// cells.
std::vector<std::vector<std::string>> TableUnderHeader(const std::string& name,
                                                       const std::string& marker) {
    const std::vector<std::string> lines = Lines(ReadDocument(name));
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].rfind("| ", 0) != 0 || lines[i].find(marker) == std::string::npos ||
            lines[i + 1].rfind("|---", 0) != 0)
            continue;
        std::vector<std::vector<std::string>> rows;
        for (i += 2; i < lines.size() && lines[i].rfind("| ", 0) == 0; ++i) {
            std::vector<std::string> cells;
            for (const std::string& cell : Split(lines[i].substr(2), '|')) {
                const std::size_t first = cell.find_first_not_of(' ');
                if (first == std::string::npos) continue;
                cells.push_back(cell.substr(first, cell.find_last_not_of(' ') + 1 - first));
            }
            rows.push_back(cells);
        }
        return rows;
    }
    ADD_FAILURE() << name << " has no table whose header holds " << marker;
    return {};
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

// Each guide's sample of an --export-frequency file, its indented block
// from the first comment line on: its comments line for line as the
// program writes them, and a number on each line after them.
TEST(Documents, ShowTheExportedFrequencysHeaderAsTheProgramWritesIt) {
    cli::FrequencyExport exported(4000000.0, 0.0);
    cli::RunStats stats;
    for (int i = 0; i < 200; ++i) {
        measure::Reading reading = commontest::MakeReading({"4", "000", "000.0", ""}, false);
        reading.shownHz = 4000000.0 + (i % 3 == 0 ? 50.0 : 0.0);
        exported.Add(cli::SampleOf(reading, 0.025 * i));
        stats.Add(reading, 0.025 * i);
    }
    std::vector<std::string> comments;
    for (const std::string& line : Lines(exported.Text(stats.Summary())))
        if (line.rfind("# ", 0) == 0) comments.push_back(line);
    for (const char* guide : kGuides) {
        std::vector<std::string> sample;
        for (const std::string& line : Lines(ReadDocument(guide))) {
            if (sample.empty() && line.rfind("    # ", 0) != 0) continue;
            if (line.rfind("    ", 0) != 0) break;
            sample.push_back(line.substr(4));
        }
        ASSERT_GT(sample.size(), comments.size()) << guide << " has no sample of the export";
        const std::vector<std::string> lead(sample.begin(),
                                            sample.begin() + static_cast<long>(comments.size()));
        EXPECT_EQ(Shape(lead), Shape(comments)) << guide;
        for (std::size_t i = comments.size(); i < sample.size(); ++i)
            EXPECT_TRUE(sample[i] == "NaN" || Shape({sample[i]}).front() == "#") << sample[i];
    }
}

// One table of docs/measurements/rates.txt: each band's name and its
// readings a second, as bench/rates.sh prints them.
struct MeasuredRate {
    std::string band;
    std::string perSecond;
};

// The tables of the kept measurement, in its order: each starts at a line
// "signal ... readings/s" and runs to the next empty line.
std::vector<std::vector<MeasuredRate>> MeasuredRates() {
    std::vector<std::vector<MeasuredRate>> tables;
    const std::regex row("(.*[^ ])  +([0-9.]+) +[0-9.]+");
    bool in = false;
    for (const std::string& line : Lines(ReadDocument("docs/measurements/rates.txt"))) {
        std::smatch match;
        if (line.rfind("signal ", 0) == 0) {
            tables.emplace_back();
            in = true;
        } else if (in && std::regex_match(line, match, row)) {
            tables.back().push_back({match[1], match[2]});
        } else {
            in = false;
        }
    }
    return tables;
}

// The guides' readings a second by band are the kept measurement's: the
// program under Wine in the second column, the native build in the third,
// a row for each band in its order (the English names it as the bench does).
TEST(Documents, QuoteTheMeasuredRatesBandForBand) {
    const std::vector<std::vector<MeasuredRate>> measured = MeasuredRates();
    ASSERT_EQ(measured.size(), 2U) << "rates.txt holds the native table, then Wine's";
    ASSERT_EQ(measured[0].size(), measured[1].size());
    for (const char* guide : kGuides) {
        const std::vector<std::vector<std::string>> rows = TableUnderHeader(guide, "Wine");
        ASSERT_EQ(rows.size(), measured[0].size()) << "the rates table of " << guide;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(std::string(guide) + ", " + measured[0][i].band);
            ASSERT_GE(rows[i].size(), 3U);
            EXPECT_EQ(measured[1][i].band, measured[0][i].band);
            if (guide == kGuides[0]) {
                EXPECT_EQ(rows[i][0], measured[0][i].band);
            }
            EXPECT_EQ(rows[i][1], measured[1][i].perSecond);
            EXPECT_EQ(rows[i][2], measured[0][i].perSecond);
        }
    }
}

#define DOCUMENTS_STRING2(x) #x
#define DOCUMENTS_STRING(x) DOCUMENTS_STRING2(x)

// The guides and the package's read-me name the package, its folder and the
// version as the build has them: every version number written out is the
// build's, whole ("1.0.0.1") or as the program's record writes it
// ("1, 0, 0, 1"), and the version box's text is the one the window has.
TEST(Documents, GiveTheVersionTheBuildHas) {
    const std::string version = DOCUMENTS_STRING(OSTREVAN_VERSION_MAJOR) "." DOCUMENTS_STRING(
        OSTREVAN_VERSION_MINOR) "." DOCUMENTS_STRING(OSTREVAN_VERSION_PATCH) "." DOCUMENTS_STRING(OSTREVAN_VERSION_BUILD);
    const std::string recordText = std::regex_replace(version, std::regex("\\."), ", ");
    std::smatch box;
    const std::string rc = ReadDocument("res/ostrevan.rc");
    ASSERT_TRUE(std::regex_search(rc, box, std::regex("\"(Ostrevan Version [0-9.]+)\"")));
    const std::regex dotted("[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+");
    const std::regex commas("\\b[0-9]+, [0-9]+, [0-9]+, [0-9]+\\b");
    const std::regex named("Ostrevan-([0-9][0-9.]*[0-9])");
    for (const char* guide : kGuides) {
        const std::string text = ReadDocument(guide);
        for (const std::regex* number : {&dotted, &commas, &named})
            for (std::sregex_iterator i(text.begin(), text.end(), *number), end; i != end; ++i)
                EXPECT_TRUE(i->str() == version || i->str() == recordText ||
                            i->str() == "Ostrevan-" + version)
                    << guide << " names the version " << i->str() << ", the build " << version;
        EXPECT_NE(text.find("`Ostrevan-" + version + "-win32.zip`"), std::string::npos) << guide;
        EXPECT_NE(text.find(recordText), std::string::npos) << guide;
        EXPECT_NE(text.find(box[1].str()), std::string::npos) << guide << " and the version box";
    }
    // The read-me takes the version from the package's build (@VERSION@).
    const std::string readme = ReadDocument("scripts/lib/package/README.txt");
    EXPECT_FALSE(std::regex_search(readme, dotted)) << "README.txt writes a version out";
    EXPECT_NE(readme.find("@VERSION@"), std::string::npos);
}

}  // namespace
