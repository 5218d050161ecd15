/*
 * TOLVANIO_SIM parsing: strict, so that a typing error in a test's or a
 * user's setting is reported rather than silently measured with defaults.
 */
#include "board/sim_config.h"

#include <algorithm>
#include <string_view>

#include "text/message_quote.h"
#include "text/number.h"

namespace board {
namespace {

using text::QuoteForMessage;

constexpr std::string_view kPrefix = device::kNamePrefix;
constexpr double kHighestFrequencyHz = 1.0e9;
constexpr double kHighestDutyPercent = 100.0;
constexpr std::uint64_t kLongestStallMs = 60000;
constexpr double kWidestClockPpm = 100000.0;
constexpr double kWidestDriftPpmPerHour = 1000000.0;
constexpr double kLargestNoisePpm = 100000.0;

std::string KnownKeys() {
    std::string known;
    for (const std::string_view name : SimConfigKeys())
        known += (known.empty() ? "" : ", ") + std::string(name);
    return known;
}

// The shared number readers (text/number.h), under the names the parser
// below uses.
using text::kDecimalForm;
using text::ParseDecimal;
using CountError = text::WholeError;

CountError ParseCount(std::string_view typed, std::uint64_t& value) {
    return text::ParseWhole(typed, value);
}

std::optional<device::Function> ParseFunction(std::string_view name) {
    for (int i = 0; i < device::kFunctionCount; ++i) {
        const device::Function function = static_cast<device::Function>(i);
        const std::string_view full = device::FunctionName(function);
        if (name == full || name == full.substr(kPrefix.size())) return function;
    }
    return std::nullopt;
}

// Each key's reader: it takes the value into the configuration, or says
// what it expected (the complaint's words after the key's name).
using Reader = text::Outcome<> (*)(std::string_view value, SimConfig& config);

text::Outcome<> ReadFrequency(std::string_view value, SimConfig& config) {
    const std::optional<double> hz = ParseDecimal(value);
    if (!hz)
        return text::Failure{std::string("expected a frequency in hertz from 0 to 1000000000, ") +
                             kDecimalForm};
    if (*hz > kHighestFrequencyHz)
        return text::Failure{"above 1000000000 hertz, the highest the board simulates"};
    config.frequencyHz = *hz;
    return {};
}

text::Outcome<> ReadDuty(std::string_view value, SimConfig& config) {
    const std::optional<double> percent = ParseDecimal(value);
    if (!percent)
        return text::Failure{std::string("expected a percentage from 0 to 100, ") + kDecimalForm};
    if (*percent > kHighestDutyPercent) return text::Failure{"above 100 percent"};
    config.dutyPercent = *percent;
    return {};
}

// A board's name becomes part of a file's name in the temporary folder, so
// it is held to characters every file system takes alike, in one case,
// since Windows' names ignore it.
bool IsBoardName(std::string_view name) {
    constexpr std::size_t kLongestName = 32;
    if (name.empty() || name.size() > kLongestName) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

text::Outcome<> ReadBoard(std::string_view value, SimConfig& config) {
    if (value == "absent" || value == "present") {
        config.boardPresent = value == "present";
        return {};
    }
    if (!IsBoardName(value))
        return text::Failure{
            "expected absent, present or a board's name, 1 to 32 lower-case letters, digits, "
            "- and _"};
    config.boardName = std::string(value);
    return {};
}

text::Outcome<> ReadUnwired(std::string_view value, SimConfig& config) {
    if (value == "0")
        config.wiring.channel0Capture = false;
    else if (value == "2")
        config.wiring.channel2Clock = false;
    else if (value == "gate")
        config.wiring.gate = false;
    else
        return text::Failure{
            "expected 0 (channel 0's capture input), 2 (channel 2's external clock input) or "
            "gate (channel 2's capture input)"};
    return {};
}

text::Outcome<> ReadUnplug(std::string_view value, SimConfig& config) {
    // Any number of seconds: one too large to come is never.
    const std::optional<double> seconds = ParseDecimal(value);
    if (!seconds) return text::Failure{std::string("expected seconds, ") + kDecimalForm};
    config.unplugAfterSeconds = *seconds;
    return {};
}

text::Outcome<> ReadFail(std::string_view value, SimConfig& config) {
    const std::size_t at = value.find('@');
    FailRule rule;
    const std::optional<device::Function> function = ParseFunction(value.substr(0, at));
    if (!function)
        return text::Failure{
            "expected a function's name, such as Tolvan_TimerStop or TimerStop, then @N for its "
            "Nth call alone"};
    rule.function = *function;
    if (at != std::string_view::npos) {
        std::uint64_t call = 0;
        if (ParseCount(value.substr(at + 1), call) != CountError::kNone || call == 0)
            return text::Failure{
                "expected NAME@N with N a call number from 1 to 18446744073709551615, written "
                "as digits"};
        rule.onlyCall = call;
    }
    config.failures.push_back(rule);
    return {};
}

text::Outcome<> ReadStall(std::string_view value, SimConfig& config) {
    const std::size_t at = value.find('@');
    const std::size_t colon = value.find(':', at == std::string_view::npos ? 0 : at);
    const std::optional<device::Function> function = ParseFunction(value.substr(0, at));
    StallRule rule;
    std::uint64_t late = 0;
    if (!function || at == std::string_view::npos || colon == std::string_view::npos ||
        ParseCount(value.substr(at + 1, colon - at - 1), rule.call) != CountError::kNone ||
        rule.call == 0 || ParseCount(value.substr(colon + 1), late) != CountError::kNone ||
        late > kLongestStallMs)
        return text::Failure{
            "expected NAME@N:MS, a function's name such as TimerReadCaptureCnt, its call "
            "number from 1 and the milliseconds it returns late, 0 to 60000, written as digits"};
    rule.function = *function;
    rule.lateMs = static_cast<std::uint32_t>(late);
    config.stalls.push_back(rule);
    return {};
}

text::Outcome<> ReadTrace(std::string_view value, SimConfig& config) {
    if (value.empty()) return text::Failure{"expected a file path"};
    config.tracePath = std::string(value);
    return {};
}

text::Outcome<> ReadTraceTimes(std::string_view value, SimConfig& config) {
    if (value != "0" && value != "1") return text::Failure{"expected 0 or 1"};
    config.traceTimes = value == "1";
    return {};
}

text::Outcome<> ReadSeed(std::string_view value, SimConfig& config) {
    std::uint64_t seed = 0;
    switch (ParseCount(value, seed)) {
        case CountError::kNone:
            config.seed = seed;
            return {};
        case CountError::kNotDigits:
            return text::Failure{"expected a whole number written as digits"};
        case CountError::kTooLarge:
            return text::Failure{"above 18446744073709551615, the largest seed"};
    }
    return text::Failure{"expected a whole number written as digits"};
}

// A ppm from -limit (or 0 where no minus sign is taken) to limit, into
// `ppm`; `range` says the range in the complaint's words.
text::Outcome<> ReadPpm(std::string_view value, double limit, text::Sign sign,
                        std::string_view range, double& ppm) {
    const std::optional<double> read = ParseDecimal(value, sign);
    if (!read || !(*read >= -limit && *read <= limit))
        return text::Failure{"expected ppm " + std::string(range) + ", " + kDecimalForm};
    ppm = *read;
    return {};
}

text::Outcome<> ReadClockPpm(std::string_view value, SimConfig& config) {
    return ReadPpm(value, kWidestClockPpm, text::Sign::kMinusAllowed,
                   "from -100000 to 100000, a minus sign allowed", config.clockPpm);
}

text::Outcome<> ReadDrift(std::string_view value, SimConfig& config) {
    return ReadPpm(value, kWidestDriftPpmPerHour, text::Sign::kMinusAllowed,
                   "an hour from -1000000 to 1000000, a minus sign allowed",
                   config.noise.driftPpmPerHour);
}

text::Outcome<> ReadWhiteFm(std::string_view value, SimConfig& config) {
    return ReadPpm(value, kLargestNoisePpm, text::Sign::kNone, "from 0 to 100000",
                   config.noise.whiteFmPpm);
}

text::Outcome<> ReadRandomWalkFm(std::string_view value, SimConfig& config) {
    return ReadPpm(value, kLargestNoisePpm, text::Sign::kNone, "from 0 to 100000",
                   config.noise.rwFmPpm);
}

// The keys, one row each: its name, whether it may be given more than once,
// and its reader. The complaint's list of known keys, README's table and
// the guides' follow this order.
struct KeyInfo {
    std::string_view name;
    bool repeatable;
    Reader read;
};

constexpr KeyInfo kKeys[] = {
    {"freq", false, ReadFrequency},
    {"duty", false, ReadDuty},
    {"board", false, ReadBoard},
    {"unwired", true, ReadUnwired},
    {"unplug", false, ReadUnplug},
    {"fail", true, ReadFail},
    {"stall", true, ReadStall},
    {"trace", false, ReadTrace},
    {"trace_times", false, ReadTraceTimes},
    {"seed", false, ReadSeed},
    {"clock_ppm", false, ReadClockPpm},
    {"drift_ppm_per_hour", false, ReadDrift},
    {"white_fm_ppm", false, ReadWhiteFm},
    {"rw_fm_ppm", false, ReadRandomWalkFm},
};

const KeyInfo* FindKey(std::string_view name) {
    for (const KeyInfo& info : kKeys)
        if (info.name == name) return &info;
    return nullptr;
}

}  // namespace

std::uint64_t SimConfig::StallMs(device::Function function, std::uint64_t callNumber) const {
    std::uint64_t ms = 0;
    for (const StallRule& rule : stalls)
        if (rule.function == function && rule.call == callNumber) ms += rule.lateMs;
    return ms;
}

std::vector<std::string_view> SimConfigKeys() {
    std::vector<std::string_view> names;
    for (const KeyInfo& info : kKeys) names.push_back(info.name);
    return names;
}

bool SimConfig::Fails(device::Function function, std::uint64_t callNumber) const {
    for (const FailRule& rule : failures)
        if (rule.function == function && (rule.onlyCall == 0 || rule.onlyCall == callNumber))
            return true;
    return false;
}

text::Outcome<SimConfig> ParseSimConfig(const char* text) {
    SimConfig config;
    if (text == nullptr) return config;
    const auto fail = [](const std::string& message) {
        return text::Failure{"TOLVANIO_SIM: " + message};
    };

    std::vector<const KeyInfo*> given;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        if (item.empty()) return fail("empty entry in " + QuoteForMessage(text));
        if (comma != std::string_view::npos && rest.empty())
            return fail("empty entry at the end of " + QuoteForMessage(text));
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            return fail(QuoteForMessage(item) + " is not key=value");
        const std::string_view name = item.substr(0, equals);
        const std::string_view value = item.substr(equals + 1);

        const KeyInfo* info = FindKey(name);
        if (info == nullptr)
            return fail("unknown key " + QuoteForMessage(name) + " (known: " + KnownKeys() + ")");
        if (!info->repeatable) {
            if (std::find(given.begin(), given.end(), info) != given.end())
                return fail(std::string(info->name) + " given twice");
            given.push_back(info);
        }
        if (const text::Outcome<> read = info->read(value, config); !read)
            return fail("bad value " + QuoteForMessage(value) + " for " + std::string(info->name) +
                        ": " + read.Why());
    }
    return config;
}

}  // namespace board
