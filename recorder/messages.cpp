/*
 * The call recorder's words.
 */
#include "recorder/messages.h"

#include "recorder/paths.h"
#include "text/message_quote.h"

namespace recorder {
namespace {

// The loader's errors that name a step of its own (winerror.h's values).
constexpr unsigned long kAccessDenied = 5;
constexpr unsigned long kModuleNotFound = 126;
constexpr unsigned long kBadExeFormat = 193;
constexpr unsigned long kCrashedInStartUp = 998;  // ERROR_NOACCESS
constexpr unsigned long kStartUpFailed = 1114;    // ERROR_DLL_INIT_FAILED

// Encodes one code point in one to four bytes: the lead byte holds the top bits, and each byte
// after it holds six more under 0x80. U+20AC, for instance, takes the third branch and becomes E2
// 82 AC. Nothing is checked here, so the caller must pass no surrogate and nothing above 0x10FFFF.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Only exactly one takes the singular, so zero reads "0 lines".
std::string Plural(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string Utf8(std::wstring_view text) {
    std::string out;
    // One byte per unit is enough for plain ASCII; other text makes the string grow.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // wchar_t is 16 bits on Windows and 32 natively; either way a value
        // is taken as one UTF-16 unit or, natively, as a whole character.
        const auto unit = static_cast<char32_t>(text[i]);
        // The length test keeps a high surrogate that ends the text from reading past it; it then
        // falls through to the replacement below.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
            const auto low = static_cast<char32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half gives ten bits: D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                // The low half is used up here; left for the next round, it would add a U+FFFD of
                // its own.
                ++i;
                continue;
            }
        }
        // Where wchar_t is a signed 32-bit type, a negative value turns into a huge one in the
        // cast, and the upper bound catches it.
        const bool valid = (unit < 0xD800 || unit > 0xDFFF) && unit <= 0x10FFFF;
        AppendUtf8(out, valid ? unit : 0xFFFD);
    }
    return out;
}

std::string Quoted(std::wstring_view text) { return text::QuoteForMessage(Utf8(text)); }

std::string QuotedPath(std::wstring_view path) {
    // 32,767 UTF-16 units, each at most three bytes of UTF-8.
    constexpr std::size_t kLongestPathBytes = std::size_t{3} * 32767;
    // Three bytes a unit is enough for pairs too, since a pair's four bytes come from two units.
    return text::QuoteForMessage(Utf8(path), kLongestPathBytes);
}

std::string LoadFailure(std::wstring_view path, unsigned long error, std::string_view systemText,
                        bool fileExists, bool named) {
    std::string said = "cannot load the board maker's library " + QuotedPath(path) + ": " +
                       std::string(systemText);
    // This comes before the error code because Windows reports 126 both for a missing file and for
    // a missing dependency. Past this point, 126 can be put down to a dependency.
    if (!fileExists) {
        if (named) return said + "; the file is not there: TOLVANIO_VENDOR must name it";
        return said + "; the file is not there: rename the board maker's TOLVANIO.dll to " +
               Utf8(kVendorFileName) + " beside the recorder, or name it with TOLVANIO_VENDOR";
    }
    said += "; the file is there, but ";
    switch (error) {
        case kModuleNotFound:
            return said +
                   "a library it needs was not found (in its own folder, the program's, the "
                   "system's or a folder on PATH): check that the board maker's software is "
                   "installed, or put the libraries it came with beside it";
        case kStartUpFailed:
            return said +
                   "its start-up failed: check that the board maker's driver is installed and "
                   "the board is connected";
        case kCrashedInStartUp:
            return said +
                   "it crashed in its start-up: check that it is the board maker's library for "
                   "this Windows, or ask the board maker";
        // A 32-bit process also gets this error for a sound 64-bit DLL, hence the words about 32
        // bits.
        case kBadExeFormat:
            return said +
                   "it is no 32-bit Windows library: use the board maker's 32-bit TOLVANIO.dll";
        case kAccessDenied:
            return said + "it cannot be read: check the file's permissions";
        default:
            return said + "the system would not load it";
    }
}

// One line of 80 bytes with the cause "disk full" gives "1 line (80 bytes) lost here: the trace
// file did not take them (disk full)". The cause goes in as given, unquoted.
std::string HoleNote(std::uint64_t lines, std::uint64_t bytes, bool lineBeforeCut,
                     std::string_view cause) {
    std::string note = Plural(lines, "line", "lines") + " (" + Plural(bytes, "byte", "bytes") +
                       ") lost here: the trace file did not take them (" + std::string(cause) + ")";
    if (lineBeforeCut) note += "; the line before this one is cut short";
    return note;
}

}  // namespace recorder
