/*
 * The window layer's texts: the conversions between the program's
 * Shift-JIS and UTF-16, and the string loaded from the string table of the
 * program's resources.
 */
#include "winframe/text.h"

#include "winframe/application.h"

namespace winframe {

std::wstring ToUtf16(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(kProgramCodePage, 0, text.data(), size, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<std::wstring::size_type>(length), L'\0');
    ::MultiByteToWideChar(kProgramCodePage, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string ToProgramText(const std::wstring& text) {
    if (text.empty()) return std::string();
    // No best fit: a character without a Shift-JIS form of its own becomes
    // '?', not a look-alike that would read as something else.
    const int size = static_cast<int>(text.size());
    const int length = ::WideCharToMultiByte(kProgramCodePage, WC_NO_BEST_FIT_CHARS, text.data(),
                                             size, nullptr, 0, "?", nullptr);
    if (length <= 0) return std::string();
    std::string narrow(static_cast<std::string::size_type>(length), '\0');
    ::WideCharToMultiByte(kProgramCodePage, WC_NO_BEST_FIT_CHARS, text.data(), size, narrow.data(),
                          length, "?", nullptr);
    return narrow;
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
