/*
 * The driver's texts and UTF-16: a text of the ANSI code page, as the
 * driver reads a window's text or a path, to the UTF-16 that the system's
 * W calls take, and back.
 */
#ifndef OSTREVAN_SHOW_ANSI_TEXT_H
#define OSTREVAN_SHOW_ANSI_TEXT_H

#include <string>

namespace show {

/* A text of the ANSI code page as UTF-16. */
std::wstring Wide(const std::string& text);
/* UTF-16 in the ANSI code page, as a window shows it to WM_GETTEXT. */
std::string Narrow(const std::wstring& text);

}  // namespace show

#endif
