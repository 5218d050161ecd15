/*
 * The window layer's texts: the conversions between the program's
 * Shift-JIS and UTF-16, and the string loaded from the string table of the
 * program's resources.
 */
#include "winframe/text.h"

#include "platform/win32.h"
#include "winframe/application.h"

namespace winframe {

std::wstring ToUtf16(const std::string& text) { return platform::WideFrom(text, kProgramCodePage); }

// A character without a Shift-JIS form of its own becomes '?', not a
// look-alike that would read as something else.
std::string ToProgramText(const std::wstring& text) {
    return platform::NarrowTo(text, kProgramCodePage);
}

}  // namespace winframe

BOOL CString::LoadString(UINT nID) {
    // The string table holds UTF-16; the narrow load would pass it through
    // the system's code page.
    wchar_t buffer[1024];
    const int length = ::LoadStringW(AfxGetResourceHandle(), nID, buffer, 1024);
    m_text = winframe::ToProgramText(
        std::wstring(buffer, static_cast<std::wstring::size_type>(length > 0 ? length : 0)));
    return length > 0 ? TRUE : FALSE;
}
