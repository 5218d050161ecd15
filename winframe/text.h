/*
 * The window layer's string: a narrow text in the program's code page that
 * converts to and from a plain C string implicitly, as the framework's
 * string does, and loads itself from the program's string table.
 */
#ifndef OSTREVAN_WINFRAME_TEXT_H
#define OSTREVAN_WINFRAME_TEXT_H

#include <windows.h>

#include <string>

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
