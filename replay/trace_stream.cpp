/*
 * The trace read line by line, from a block read ahead. No line is held
 * beyond the longest a writer makes, whatever the file holds.
 */
#include "replay/trace_stream.h"

#include <cerrno>
#include <cstring>

#include "platform/named_file.h"
#include "text/message_quote.h"
#include "trace/stamp.h"

namespace replay {
namespace {

// A line's bytes the stream holds: the longest line's and the CR of its
// line end.
constexpr std::size_t kMostHeld = trace::kLongestLine + 1;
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

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The time of the recorder's open note of `process`
// ("2026-12-22T05:31:07.250Z: Tolvan_Open in process 1234"), in
// milliseconds since 1970; nothing for any other note. The recorder writes
// the system's UTC time as Windows gives it, a date that exists from 1601
// on and a second from 0 to 59 (SYSTEMTIME, learn.microsoft.com/windows/
// win32/api/minwinbase/ns-minwinbase-systemtime); it writes the year in
// four digits.
std::optional<std::int64_t> OpenNoteTime(std::string_view note, std::uint32_t process) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    if (!TakeNumber(note, 4, year) || !TakeChar(note, '-') || !TakeNumber(note, 2, month) ||
        !TakeChar(note, '-') || !TakeNumber(note, 2, day) || !TakeChar(note, 'T') ||
        !TakeNumber(note, 2, hour) || !TakeChar(note, ':') || !TakeNumber(note, 2, minute) ||
        !TakeChar(note, ':') || !TakeNumber(note, 2, second) || !TakeChar(note, '.') ||
        !TakeNumber(note, 3, ms))
        return std::nullopt;
    if (year < 1601 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    if (note != "Z: Tolvan_Open in process " + std::to_string(process)) return std::nullopt;
    return ((DaysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60000LL +
           second * 1000LL + ms;
}

}  // namespace

text::Outcome<> TraceStream::Open(const std::string& path) {
    path_ = path;
    // Natively a folder opens and then fails to read; on Windows it does
    // not open, for want of access: either way it is said for what it is.
    if (platform::IsFolder(path))
        return text::Failure{"the trace " + text::QuoteForMessage(path) + " is a folder"};
    errno = 0;
    file_.reset(platform::OpenFile(path, "rb"));
    if (!file_)
        return text::Failure{"cannot read the trace " + text::QuoteForMessage(path) + ": " +
                             std::strerror(errno != 0 ? errno : ENOENT)};
    return {};
}

void TraceStream::Adopt(std::FILE* file, const std::string& name) {
    path_ = name;
    file_.reset(file);
}

bool TraceStream::Fill() {
    errno = 0;
    filled_ = std::fread(block_, 1, sizeof block_, file_.get());
    next_ = 0;
    if (filled_ == 0) {
        if (std::ferror(file_.get())) readError_ = errno != 0 ? errno : EIO;
        return false;
    }
    if (!started_) {
        started_ = true;
        // A byte-order mark: UTF-8's is passed over, UTF-16's (either way
        // round) ends the reading.
        const auto starts = [&](std::string_view mark) {
            return filled_ >= mark.size() && std::memcmp(block_, mark.data(), mark.size()) == 0;
        };
        if (starts("\xEF\xBB\xBF")) next_ = 3;
        utf16_ = starts("\xFF\xFE") || starts("\xFE\xFF");
    }
    return true;
}

TraceStream::LineRead TraceStream::ReadLine() {
    line_.clear();
    unended_ = false;
    for (;;) {
        if (next_ == filled_ && !Fill()) {
            if (readError_ != 0) return LineRead::kUnreadable;
            if (line_.empty()) return LineRead::kEnd;
            unended_ = true;
            break;
        }
        if (utf16_) return LineRead::kUtf16;
        const char* from = block_ + next_;
        const char* end = static_cast<const char*>(std::memchr(from, '\n', filled_ - next_));
        const std::size_t length =
            end != nullptr ? static_cast<std::size_t>(end - from) : filled_ - next_;
        // Past what a line may hold it is no trace line, and nothing more
        // of it is read: an endless one (a device, say) ends here.
        if (line_.size() + length > kMostHeld) {
            ++lineNumber_;
            return LineRead::kTooLong;
        }
        line_.append(from, length);
        next_ += length;
        if (end != nullptr) {
            ++next_;
            break;
        }
    }
    ++lineNumber_;
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    return line_.size() > trace::kLongestLine ? LineRead::kTooLong : LineRead::kLine;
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

TracedStep TraceStream::Ended() {
    if (!opened_ && firstOpen_) {
        // No open gave a handle: the first session is replayed, and its
        // open says so.
        opened_ = true;
        sessions_ = 1;
        passedOver_ = false;
        process_ = firstProcess_;
        openedUnixMs_ = firstOpenedUnixMs_;
        return *firstOpen_;
    }
    TracedStep end;
    end.lineNumber = lineNumber_;
    final_ = end;
    return end;
}

void TraceStream::Enter(const TraceLine& open) {
    opened_ = true;
    process_ = open.processId;
    for (const auto& [process, noted] : openNotes_)
        if (process_ && process == *process_) openedUnixMs_ = noted;
    openNotes_.clear();
}

TracedStep TraceStream::Next() {
    if (final_) return *final_;
    for (;;) {
        const LineRead read = ReadLine();
        // What names the file and the line, made only for a complaint.
        const auto where = [&] { return "the trace " + text::QuoteForMessage(path_); };
        const auto at = [&] { return where() + ", line " + std::to_string(lineNumber_); };
        switch (read) {
            case LineRead::kEnd:
                if (!anyTraceLine_) return Bad(where() + " is empty");
                if (!opened_ && wanted_ && sessions_ > 0)
                    return Bad(where() + " holds " + std::to_string(sessions_) +
                               (sessions_ == 1 ? " session" : " sessions") +
                               " (a Tolvan_Open each), not " + std::to_string(*wanted_));
                if (!opened_ && !firstOpen_)
                    return Bad(where() + " holds no Tolvan_Open to replay");
                return Ended();
            case LineRead::kUnreadable:
                return Bad("cannot read " + where() + " after line " + std::to_string(lineNumber_) +
                           ": " + std::strerror(readError_));
            case LineRead::kUtf16:
                return Bad(where() +
                           " is in UTF-16 (saved as \"Unicode\"): a trace is UTF-8, as the "
                           "recorder writes it; save it as UTF-8, or send the recorder's own file");
            case LineRead::kTooLong: {
                const std::string longest = std::to_string(trace::kLongestLine);
                return Bad(anyTraceLine_
                               ? at() + ": not a trace line: longer than " + longest +
                                     " bytes, the longest a trace line is; read no further"
                               : where() + " is not a trace of the board's calls (line " +
                                     std::to_string(lineNumber_) + " is longer than " + longest +
                                     " bytes, the longest a trace line is)");
            }
            case LineRead::kLine:
                break;
        }
        if (line_.empty()) continue;
        const std::optional<TraceLine> parsed = ParseTraceLine(line_);
        if (!parsed && unended_)
            return Bad(at() + ": the last line is cut off (the trace was truncated)");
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
        TracedStep step;
        step.kind = TracedStep::Kind::kCall;
        step.call = parsed->call;
        step.sinceOpenUs = *parsed->sinceOpenUs;
        step.lineNumber = lineNumber_;
        if (!opened_) {
            // Calls before the session's open are the end of an earlier
            // session, or another process's.
            if (parsed->call.function != device::Function::kOpen) continue;
            ++sessions_;
            const bool chosen = wanted_ ? sessions_ == *wanted_ : parsed->call.result != 0;
            if (!chosen) {
                if (!wanted_ && !firstOpen_) {
                    firstOpen_ = step;
                    firstProcess_ = parsed->processId;
                    for (const auto& [process, noted] : openNotes_)
                        if (firstProcess_ && process == *firstProcess_) firstOpenedUnixMs_ = noted;
                }
                passedOver_ = !wanted_;
                continue;
            }
            Enter(*parsed);
        } else if (parsed->processId != process_) {
            continue;
        }
        return step;
    }
}

}  // namespace replay
