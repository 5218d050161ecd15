/*
 * TOLVANIO_SIM parsing: strict, so that a typing error in a test's or a
 * user's setting is reported rather than silently measured with defaults.
 */
#include "board/sim_config.h"

#include <charconv>
#include <string_view>

namespace board {
namespace {

constexpr const char* kNames[kFunctionCount] = {
    "Tolvan_Open",
    "Tolvan_Initialize",
    "Tolvan_Close",
    "Tolvan_PortRead8",
    "Tolvan_PortWrite8",
    "Tolvan_TimerStop",
    "Tolvan_TimerStartA",
    "Tolvan_TimerSetClk",
    "Tolvan_TimerSetLevel",
    "Tolvan_TimerSetCapture",
    "Tolvan_TimerSetCaptureCnt",
    "Tolvan_TimerReadCaptureCnt",
    "Tolvan_TimerSetCnt",
    "Tolvan_TimerSetSinglePulse",
};
constexpr std::string_view kPrefix = "Tolvan_";
constexpr double kHighestFrequencyHz = 1.0e9;

// A plain decimal: digits, optionally a point and more digits. No sign, no
// exponent, nothing the C library's locale could read differently.
std::optional<double> ParseDecimal(std::string_view text) {
    std::size_t digits = 0;
    std::size_t points = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1 || text.front() == '.' || text.back() == '.') return std::nullopt;
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> ParseCount(std::string_view text) {
    if (text.empty()) return std::nullopt;
    for (const char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<Function> ParseFunction(std::string_view name) {
    for (int i = 0; i < kFunctionCount; ++i) {
        const std::string_view full = kNames[i];
        if (name == full || name == full.substr(kPrefix.size())) return static_cast<Function>(i);
    }
    return std::nullopt;
}

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

const char* FunctionName(Function function) { return kNames[static_cast<int>(function)]; }

bool SimConfig::Fails(Function function, std::uint64_t callNumber) const {
    for (const FailRule& rule : failures)
        if (rule.function == function && (rule.onlyCall == 0 || rule.onlyCall == callNumber))
            return true;
    return false;
}

SimConfigResult ParseSimConfig(const char* text) {
    SimConfigResult result;
    SimConfig config;
    if (text == nullptr) {
        result.config = config;
        return result;
    }
    const auto fail = [&result](std::string message) {
        result.error = "TOLVANIO_SIM: " + std::move(message);
        return result;
    };

    bool seen[6] = {};  // freq, duty, board, unplug, trace, seed: at most once each
    const auto once = [&seen](int key) {
        const bool first = !seen[key];
        seen[key] = true;
        return first;
    };
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        if (item.empty()) return fail("empty entry in " + Quote(text));
        if (comma != std::string_view::npos && rest.empty())
            return fail("empty entry at the end of " + Quote(text));
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) return fail(Quote(item) + " is not key=value");
        const std::string_view key = item.substr(0, equals);
        const std::string_view value = item.substr(equals + 1);
        const auto bad = [&](const char* expected) {
            return fail("bad value " + Quote(value) + " for " + std::string(key) + ": expected " +
                        expected);
        };

        if (key == "freq") {
            if (!once(0)) return fail("freq given twice");
            const std::optional<double> hz = ParseDecimal(value);
            if (!hz || *hz > kHighestFrequencyHz)
                return bad("a decimal number of hertz from 0 to 1000000000");
            config.frequencyHz = *hz;
        } else if (key == "duty") {
            if (!once(1)) return fail("duty given twice");
            const std::optional<double> percent = ParseDecimal(value);
            if (!percent || *percent > 100.0) return bad("a decimal percentage from 0 to 100");
            config.dutyPercent = *percent;
        } else if (key == "board") {
            if (!once(2)) return fail("board given twice");
            if (value == "absent")
                config.boardPresent = false;
            else if (value == "present")
                config.boardPresent = true;
            else
                return bad("absent or present");
        } else if (key == "unplug") {
            if (!once(3)) return fail("unplug given twice");
            const std::optional<double> seconds = ParseDecimal(value);
            if (!seconds) return bad("a decimal number of seconds");
            config.unplugAfterSeconds = *seconds;
        } else if (key == "fail") {
            const std::size_t at = value.find('@');
            FailRule rule;
            const std::optional<Function> function = ParseFunction(value.substr(0, at));
            if (!function) return bad("a function's name, such as Tolvan_TimerStop, or NAME@N");
            rule.function = *function;
            if (at != std::string_view::npos) {
                const std::optional<std::uint64_t> n = ParseCount(value.substr(at + 1));
                if (!n || *n == 0) return bad("NAME@N with N a call number from 1");
                rule.onlyCall = *n;
            }
            config.failures.push_back(rule);
        } else if (key == "trace") {
            if (!once(4)) return fail("trace given twice");
            if (value.empty()) return bad("a file path");
            config.tracePath = std::string(value);
        } else if (key == "seed") {
            if (!once(5)) return fail("seed given twice");
            const std::optional<std::uint64_t> seed = ParseCount(value);
            if (!seed) return bad("an unsigned whole number");
            config.seed = *seed;
        } else {
            return fail("unknown key " + Quote(key) +
                        " (known: freq, duty, board, unplug, fail, trace, seed)");
        }
    }
    result.config = config;
    return result;
}

}  // namespace board
