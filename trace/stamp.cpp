/*
 * The stamped trace line's two leading fields, written and read back.
 */
#include "trace/stamp.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace trace {
namespace {

// The width of the time's column, which a wider time passes.
constexpr std::size_t kTimeColumn = 10;

// Digits at the front of `text` as the formatter writes a number, without
// a leading zero, or nothing for none, for a leading zero or for more than
// `limit`; `text` then starts after them.
std::optional<std::uint64_t> TakeNumber(std::string_view& text, std::uint64_t limit) {
    std::size_t i = 0;
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        if (value > (limit - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (i == 0 || (i > 1 && text[0] == '0')) return std::nullopt;
    text.remove_prefix(i);
    return value;
}

bool Take(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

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

std::string StampedNote(unsigned long processId, std::string_view note) {
    std::string line = std::to_string(processId) + " # ";
    if (line.size() + note.size() <= kLongestLine) return line.append(note);
    // The mark is made as wide as the note's whole length would make it,
    // so that the count it shows never widens it past the room kept.
    const auto mark = [](std::size_t leftOut) {
        return "[... " + std::to_string(leftOut) + " bytes left out ...]";
    };
    const std::size_t room = kLongestLine - line.size() - mark(note.size()).size();
    std::size_t head = room / 2;
    std::size_t tail = note.size() - (room - head);
    while (head > 0 && IsContinuationByte(note[head])) --head;
    while (tail < note.size() && IsContinuationByte(note[tail])) ++tail;
    return line.append(note.substr(0, head)).append(mark(tail - head)).append(note.substr(tail));
}

std::optional<StampedLine> ReadStampedLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    StampedLine read;
    const std::optional<std::uint64_t> process = TakeNumber(line, 0xFFFFFFFFu);
    if (!process || !Take(line, " ")) return std::nullopt;
    read.processId = static_cast<unsigned long>(*process);
    if (Take(line, "# ")) {
        read.note = true;
        read.text = line;
        return read;
    }
    // The time right-aligned in its column: as many spaces as it lacks.
    const std::size_t padding = line.find_first_not_of(' ');
    if (padding == std::string_view::npos) return std::nullopt;
    std::string_view time = line.substr(padding);
    const std::size_t width = time.find(' ');
    if (width == std::string_view::npos ||
        padding != (width < kTimeColumn ? kTimeColumn - width : 0))
        return std::nullopt;
    read.text = time.substr(width + 1);
    time = time.substr(0, width);
    // Milliseconds, a point and exactly three digits of microseconds.
    const bool before = Take(time, "-");
    const std::optional<std::uint64_t> ms =
        TakeNumber(time, static_cast<std::uint64_t>(kFurthestSinceOpenUs / 1000));
    if (!ms || !Take(time, ".") || time.size() != 3) return std::nullopt;
    std::uint64_t us = 0;
    for (const char c : time) {
        if (c < '0' || c > '9') return std::nullopt;
        us = us * 10 + static_cast<std::uint64_t>(c - '0');
    }
    const std::uint64_t magnitude = *ms * 1000 + us;
    if (magnitude > static_cast<std::uint64_t>(kFurthestSinceOpenUs) || read.text.empty())
        return std::nullopt;
    read.sinceOpenUs =
        before ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return read;
}

}  // namespace trace
