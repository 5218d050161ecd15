/*
 * The stamped trace line's two leading fields, written and read back.
 */
#include "trace/stamp.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace trace {
namespace {

// Digits at the front of `text` as a number, or nothing for none or for
// more than `limit` can hold; `text` then starts after them.
std::optional<std::uint64_t> TakeDigits(std::string_view& text, std::uint64_t limit) {
    std::size_t i = 0;
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        if (value > (limit - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (i == 0) return std::nullopt;
    text.remove_prefix(i);
    return value;
}

bool TakeSpace(std::string_view& text) {
    if (text.empty() || text.front() != ' ') return false;
    text.remove_prefix(1);
    return true;
}

}  // namespace

void AppendCallStamp(CallLine& line, unsigned long processId, std::int64_t sinceOpenNs) {
    // In whole microseconds, so that no rounding of a double can show a
    // time that was not measured; the sign by itself, so that -0.5 ms is
    // not "0.-500".
    const bool before = sinceOpenNs < 0;
    const std::uint64_t magnitude = before ? 0 - static_cast<std::uint64_t>(sinceOpenNs)
                                           : static_cast<std::uint64_t>(sinceOpenNs);
    const std::uint64_t us = magnitude / 1000;
    char ms[32];
    std::snprintf(ms, sizeof ms, "%s%" PRIu64 ".%03" PRIu64, before ? "-" : "", us / 1000,
                  us % 1000);
    line.Append("%lu %10s ", processId, ms);
}

void AppendNoteStamp(CallLine& line, unsigned long processId) { line.Append("%lu # ", processId); }

std::optional<StampedLine> ReadStampedLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    StampedLine read;
    const std::optional<std::uint64_t> process = TakeDigits(line, 0xFFFFFFFFu);
    if (!process || !TakeSpace(line)) return std::nullopt;
    read.processId = static_cast<unsigned long>(*process);
    if (!line.empty() && line.front() == '#') {
        line.remove_prefix(1);
        TakeSpace(line);
        read.note = true;
        read.text = line;
        return read;
    }
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    const bool before = !line.empty() && line.front() == '-';
    if (before) line.remove_prefix(1);
    // Milliseconds, a point and exactly three digits of microseconds.
    const std::optional<std::uint64_t> ms = TakeDigits(line, (INT64_MAX - 999) / 1000);
    if (!ms || line.size() < 4 || line[0] != '.') return std::nullopt;
    line.remove_prefix(1);
    std::string_view fraction = line.substr(0, 3);
    const std::optional<std::uint64_t> us = TakeDigits(fraction, 999);
    if (!us || !fraction.empty()) return std::nullopt;
    line.remove_prefix(3);
    if (!TakeSpace(line) || line.empty()) return std::nullopt;
    const std::uint64_t magnitude = *ms * 1000 + *us;
    read.sinceOpenUs =
        before ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    read.text = line;
    return read;
}

}  // namespace trace
