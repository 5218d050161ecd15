/*
 * The GDI wrappers: owning and borrowed fonts, the point-size font for the
 * screen, and painting.
 */
#include "winframe/gdi.h"

#include <map>
#include <memory>

#include "winframe/rules.h"
#include "winframe/window.h"

namespace {

/* Borrowed fonts, never destroyed, as the window layer's other handle maps. */
std::map<HFONT, std::unique_ptr<CFont>>& TemporaryFonts() {
    static auto& map = *new std::map<HFONT, std::unique_ptr<CFont>>;
    return map;
}

}  // namespace

CFont::~CFont() {
    if (m_owned) DeleteObject();
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* lpLogFont) {
    LOGFONTA logFont = *lpLogFont;
    HDC hDC = ::GetDC(nullptr);
    logFont.lfHeight =
        winframe::PointHeightToLogical(::GetDeviceCaps(hDC, LOGPIXELSY), lpLogFont->lfHeight);
    ::ReleaseDC(nullptr, hDC);
    m_hObject = ::CreateFontIndirectA(&logFont);
    return m_hObject != nullptr ? TRUE : FALSE;
}

int CFont::GetLogFont(LOGFONTA* pLogFont) const {
    return ::GetObjectA(m_hObject, sizeof(LOGFONTA), pLogFont);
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

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) { m_hDC = ::BeginPaint(m_hWnd, &m_ps); }

CPaintDC::~CPaintDC() { ::EndPaint(m_hWnd, &m_ps); }
