/*
 * Quoting a piece of outside input inside a one-line message, such as a bad
 * TOLVANIO_SIM value or a bad command-line argument. The input is the
 * user's, so it may hold anything: an escape sequence that would repaint the
 * terminal, a newline that would split the line, bytes that are no text at
 * all, or a hundred kilobytes. The quoted form is safe to print as it is.
 */
#ifndef OSTREVAN_TEXT_MESSAGE_QUOTE_H
#define OSTREVAN_TEXT_MESSAGE_QUOTE_H

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

/* How many bytes of the input a quote shows at most. */
constexpr std::size_t kQuotedBytesShown = 64;

/* The input in double quotes. Printable ASCII and well-formed UTF-8
 * characters stand as they are; control characters (C0, DEL and C1) and
 * every byte that is not part of a well-formed UTF-8 character are written
 * \xNN, in lower-case hex. An input longer than kQuotedBytesShown is cut
 * (or than `shownBytes`, for an input such as a path, which helps only
 * whole) is cut before the character that would pass it, and the quote then reads
 * "shown part"... (N bytes in all). Backslashes and quotes in the input
 * stand as they are: the quote is for a reader, not for a parser. */
std::string QuoteForMessage(std::string_view input, std::size_t shownBytes = kQuotedBytesShown);

}  // namespace text

#endif
