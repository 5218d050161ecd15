/*
 * The trace read line by line. A line longer than any the formatter makes
 * is not a trace line, so no line is held beyond that length, whatever the
 * file holds.
 */
#include "replay/trace_stream.h"

#include <cerrno>
#include <cstring>

#include "text/message_quote.h"

namespace replay {
namespace {

// The longest call line with every number at its widest, a process and a
// time in front, is under 200 characters; notes are longer, and are cut.
constexpr std::size_t kLongestLine = 4096;
// How many processes' open notes are kept before the session's open.
constexpr std::size_t kMostProcesses = 16;

bool TakeNumber(std::string_view& text, std::size_t digits, int& value) {
    if (text.size() < digits) return false;
    value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    text.remove_prefix(digits);
    return true;
}

bool TakeChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian
// calendar (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

// The time of the recorder's open note of `process`
// ("2026-12-22T05:31:07.250Z: Tolvan_Open in process 1234"), in
// milliseconds since 1970; nothing for any other note.
std::optional<std::int64_t> OpenNoteTime(std::string_view note, std::uint32_t process) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    if (!TakeNumber(note, 4, year) || !TakeChar(note, '-') || !TakeNumber(note, 2, month) ||
        !TakeChar(note, '-') || !TakeNumber(note, 2, day) || !TakeChar(note, 'T') ||
        !TakeNumber(note, 2, hour) || !TakeChar(note, ':') || !TakeNumber(note, 2, minute) ||
        !TakeChar(note, ':') || !TakeNumber(note, 2, second) || !TakeChar(note, '.') ||
        !TakeNumber(note, 3, ms))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    if (note != "Z: Tolvan_Open in process " + std::to_string(process)) return std::nullopt;
    return ((DaysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60000LL +
           second * 1000LL + ms;
}

}  // namespace

std::string TraceStream::Open(const std::string& path) {
    path_ = path;
    errno = 0;
    file_.reset(std::fopen(path.c_str(), "rb"));
    if (!file_)
        return "cannot read the trace " + text::QuoteForMessage(path) + ": " +
               std::strerror(errno != 0 ? errno : ENOENT);
    return {};
}

void TraceStream::Adopt(std::FILE* file, const std::string& name) {
    path_ = name;
    file_.reset(file);
}

TraceStream::LineRead TraceStream::ReadLine() {
    // Up to the line's end, from a block read ahead; a line longer than any
    // trace line is read to its end and no further kept.
    line_.clear();
    bool tooLong = false;
    for (;;) {
        if (next_ == filled_) {
            filled_ = std::fread(block_, 1, sizeof block_, file_.get());
            next_ = 0;
            if (filled_ == 0) {
                if (line_.empty() && !tooLong) return LineRead::kEnd;
                ++lineNumber_;
                return tooLong ? LineRead::kTooLong : LineRead::kTorn;
            }
        }
        const char* from = block_ + next_;
        const char* end = static_cast<const char*>(std::memchr(from, '\n', filled_ - next_));
        const std::size_t length =
            end != nullptr ? static_cast<std::size_t>(end - from) : filled_ - next_;
        if (line_.size() + length <= kLongestLine)
            line_.append(from, length);
        else
            tooLong = true;
        next_ += length;
        if (end != nullptr) {
            ++next_;
            break;
        }
    }
    ++lineNumber_;
    if (tooLong) return LineRead::kTooLong;
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    return LineRead::kLine;
}

void TraceStream::NoteOpen(std::uint32_t process, std::int64_t unixMs) {
    for (auto& [known, at] : openNotes_)
        if (known == process) {
            at = unixMs;
            return;
        }
    // More processes than share a trace in earnest: the oldest is dropped.
    if (openNotes_.size() == kMostProcesses) openNotes_.erase(openNotes_.begin());
    openNotes_.emplace_back(process, unixMs);
}

TracedStep TraceStream::Bad(std::string problem) {
    TracedStep step;
    step.kind = TracedStep::Kind::kBad;
    step.lineNumber = lineNumber_;
    step.problem = std::move(problem);
    final_ = step;
    return step;
}

TracedStep TraceStream::Next() {
    if (final_) return *final_;
    for (;;) {
        const LineRead read = ReadLine();
        // What names the file and the line, made only for a complaint.
        const auto where = [&] { return "the trace " + text::QuoteForMessage(path_); };
        const auto at = [&] { return where() + ", line " + std::to_string(lineNumber_); };
        if (read == LineRead::kEnd) {
            if (!anyTraceLine_) return Bad(where() + " is empty");
            if (!opened_) return Bad(where() + " holds no Tolvan_Open to replay");
            TracedStep end;
            end.lineNumber = lineNumber_;
            final_ = end;
            return end;
        }
        if (read == LineRead::kTorn)
            return Bad(at() + ": the last line is cut off (the trace was truncated)");
        if (read == LineRead::kTooLong)
            return Bad(anyTraceLine_ ? at() + ": not a trace line (too long)"
                                     : where() + " is not a trace of the board's calls");
        if (line_.empty()) continue;
        const std::optional<TraceLine> parsed = ParseTraceLine(line_);
        if (!parsed)
            return Bad(anyTraceLine_ ? at() + ": not a trace line: " + text::QuoteForMessage(line_)
                                     : where() + " is not a trace of the board's calls (line " +
                                           std::to_string(lineNumber_) + ": " +
                                           text::QuoteForMessage(line_) + ")");
        anyTraceLine_ = true;
        if (parsed->note) {
            if (!opened_ && parsed->processId) {
                const auto noted = OpenNoteTime(parsed->noteText, *parsed->processId);
                if (noted) NoteOpen(*parsed->processId, *noted);
            }
            continue;
        }
        if (!parsed->sinceOpenUs)
            return Bad(at() +
                       ": the call has no time; a trace to replay is the call "
                       "recorder's, or the simulated board's with trace_times=1");
        if (!opened_) {
            // The session is the first open's; calls before it are the end
            // of an earlier one.
            if (parsed->call.function != device::Function::kOpen) continue;
            opened_ = true;
            process_ = parsed->processId;
            for (const auto& [process, noted] : openNotes_)
                if (process_ && process == *process_) openedUnixMs_ = noted;
            openNotes_.clear();
        } else if (parsed->processId != process_) {
            continue;
        }
        TracedStep step;
        step.kind = TracedStep::Kind::kCall;
        step.call = parsed->call;
        step.sinceOpenUs = *parsed->sinceOpenUs;
        step.lineNumber = lineNumber_;
        return step;
    }
}

}  // namespace replay
