/*
 * What the call recorder says, in UTF-8, the trace's and its messages'
 * text: outside input (a variable's value, a path) quoted so that it
 * cannot repaint a terminal, forge a trace line or run on for pages
 * (text/message_quote.h), the words for a board maker's library that could
 * not be loaded, and the note that marks lines lost from the trace. Plain
 * C++, tested on both builds; the recorder's Windows side turns the text
 * into UTF-16 where the system takes it.
 */
#ifndef OSTREVAN_RECORDER_MESSAGES_H
#define OSTREVAN_RECORDER_MESSAGES_H

#include <cstdint>
#include <string>
#include <string_view>

namespace recorder {

/* UTF-16 as UTF-8; a surrogate without its pair becomes U+FFFD. */
std::string Utf8(std::wstring_view text);

/* Outside input in double quotes, safe to print (text/message_quote.h). */
std::string Quoted(std::wstring_view text);
/* A path so, shown whole up to the longest path Windows has. */
std::string QuotedPath(std::wstring_view path);

/* Why the library at `path` did not load, and what to check, from the
 * loader's error, the system's text for it, whether the file is there at
 * all, and whether TOLVANIO_VENDOR named it. */
std::string LoadFailure(std::wstring_view path, unsigned long error, std::string_view systemText,
                        bool fileExists, bool named);

/* The note, without its stamp, in the place of lines the trace file did
 * not take: how many lines and bytes, why, and whether the line before
 * the note is cut short. */
std::string HoleNote(std::uint64_t lines, std::uint64_t bytes, bool lineBeforeCut,
                     std::string_view cause);

}  // namespace recorder

#endif
