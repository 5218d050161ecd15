/*
 * The window layer's texts: the framework's string, a narrow text in the
 * program's code page that converts to and from a plain C string
 * implicitly and loads itself from the program's string table; and the
 * conversions at the layer's boundary between the program's texts and the
 * UTF-16 that the platform takes.
 *
 * The program's texts are Shift-JIS: code page 932 is named here, never
 * the system's code page, so that they read the same on a system of any
 * language.
 */
#ifndef OSTREVAN_WINFRAME_TEXT_H
#define OSTREVAN_WINFRAME_TEXT_H

#include <windows.h>

#include <string>

namespace winframe {

constexpr UINT kProgramCodePage = 932;

/* A text of the program (Shift-JIS) as UTF-16. A byte sequence that is no
 * Shift-JIS becomes the code page's replacement character. */
std::wstring ToUtf16(const std::string& text);
/* UTF-16 as a text of the program. A character with no Shift-JIS form
 * becomes '?': the program's texts cannot hold it. */
std::string ToProgramText(const std::wstring& text);

}  // namespace winframe

class CString {
public:
    CString() = default;
    CString(LPCSTR text) : m_text(text != nullptr ? text : "") {}
    /* Loads a string of the program's resources; a missing one gives the
     * empty text and FALSE. */
    BOOL LoadString(UINT nID);
    BOOL IsEmpty() const { return m_text.empty() ? TRUE : FALSE; }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    operator LPCSTR() const { return m_text.c_str(); }

private:
    std::string m_text;
};

#endif
