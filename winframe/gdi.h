/*
 * The GDI wrappers: fonts (the readout font is made from the dialog's own
 * at a point size) and the paint context of a minimised window's icon.
 */
#ifndef OSTREVAN_WINFRAME_GDI_H
#define OSTREVAN_WINFRAME_GDI_H

#include <windows.h>

class CWnd;

class CGdiObject {
public:
    HGDIOBJ m_hObject = nullptr;
};

class CFont : public CGdiObject {
public:
    CFont() = default;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;
    ~CFont();
    /* Creates a font from a LOGFONTA whose height is in tenths of a point,
     * for the screen (no device context given). */
    BOOL CreatePointFontIndirect(const LOGFONTA* lpLogFont);
    int GetLogFont(LOGFONTA* pLogFont) const;
    BOOL DeleteObject();
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }

    /* A wrapper that does not own the handle; kept for the thread's life. */
    static CFont* FromHandle(HFONT hFont);

private:
    bool m_owned = true;
};

class CDC {
public:
    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, HICON hIcon);
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;
    ~CPaintDC();
    PAINTSTRUCT m_ps{};

private:
    HWND m_hWnd;
};

#endif
