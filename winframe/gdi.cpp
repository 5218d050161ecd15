/*
 * The GDI wrappers: owning and borrowed fonts, a client area's context that
 * measures text, and painting. The program describes fonts in LOGFONTA with a
 * Shift-JIS face name; the platform is given and gives back LOGFONTW.
 */
#include "winframe/gdi.h"

#include <cstddef>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>

#include "winframe/text.h"
#include "winframe/window.h"

namespace {

/* Borrowed fonts, never destroyed, as the window layer's other handle maps. */
std::map<HFONT, std::unique_ptr<CFont>>& TemporaryFonts() {
    static auto& map = *new std::map<HFONT, std::unique_ptr<CFont>>;
    return map;
}

LOGFONTW ToWide(const LOGFONTA& narrow) {
    LOGFONTW wide{};
    // The fields before the face name are the same in both.
    static_assert(offsetof(LOGFONTA, lfFaceName) == offsetof(LOGFONTW, lfFaceName));
    std::memcpy(&wide, &narrow, offsetof(LOGFONTA, lfFaceName));
    const std::wstring face = winframe::ToUtf16(
        std::string(narrow.lfFaceName, ::strnlen(narrow.lfFaceName, LF_FACESIZE)));
    face.copy(wide.lfFaceName, LF_FACESIZE - 1);
    return wide;
}

LOGFONTA ToNarrow(const LOGFONTW& wide) {
    LOGFONTA narrow{};
    std::memcpy(&narrow, &wide, offsetof(LOGFONTA, lfFaceName));
    const std::string face = winframe::ToProgramText(
        std::wstring(wide.lfFaceName, ::wcsnlen(wide.lfFaceName, LF_FACESIZE)));
    // Cut to the field without splitting a double-byte character.
    std::string::size_type length = 0;
    for (std::string::size_type i = 0; i < face.size();) {
        const std::string::size_type step =
            ::IsDBCSLeadByteEx(winframe::kProgramCodePage, static_cast<BYTE>(face[i])) ? 2 : 1;
        if (i + step > LF_FACESIZE - 1 || i + step > face.size()) break;
        i += step;
        length = i;
    }
    face.copy(narrow.lfFaceName, length);
    return narrow;
}

}  // namespace

CFont::~CFont() {
    if (m_owned) DeleteObject();
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* lpLogFont) {
    const LOGFONTW logFont = ToWide(*lpLogFont);
    if (m_owned) DeleteObject();
    m_hObject = ::CreateFontIndirectW(&logFont);
    return m_hObject != nullptr ? TRUE : FALSE;
}

int CFont::GetLogFont(LOGFONTA* pLogFont) const {
    LOGFONTW logFont{};
    if (::GetObjectW(m_hObject, sizeof logFont, &logFont) != static_cast<int>(sizeof logFont)) {
        return 0;
    }
    *pLogFont = ToNarrow(logFont);
    return static_cast<int>(sizeof *pLogFont);
}

BOOL CFont::DeleteObject() {
    if (m_hObject == nullptr) return FALSE;
    const BOOL deleted = ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return deleted;
}

CFont* CFont::FromHandle(HFONT hFont) {
    if (hFont == nullptr) return nullptr;
    auto& slot = TemporaryFonts()[hFont];
    if (!slot) {
        slot = std::make_unique<CFont>();
        slot->m_hObject = hFont;
        slot->m_owned = false;
    }
    return slot.get();
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

CFont* CDC::SelectObject(CFont* pFont) {
    return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, pFont->m_hObject)));
}

SIZE CDC::GetTextExtent(LPCSTR lpszString) const {
    const std::wstring text = winframe::ToUtf16(lpszString != nullptr ? lpszString : "");
    SIZE size{};
    ::GetTextExtentPoint32W(m_hDC, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

BOOL CDC::GetTextMetrics(TEXTMETRICW* lpMetrics) const {
    return ::GetTextMetricsW(m_hDC, lpMetrics);
}

CClientDC::CClientDC(CWnd* pWnd) {
    m_hWnd = pWnd->m_hWnd;
    m_hDC = ::GetDC(m_hWnd);
}

CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, m_hDC); }

CPaintDC::CPaintDC(CWnd* pWnd) {
    m_hWnd = pWnd->m_hWnd;
    m_hDC = ::BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC() { ::EndPaint(m_hWnd, &m_ps); }
