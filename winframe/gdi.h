/*
 * The GDI wrappers: fonts (the readout font is made from the dialog's own at
 * a height for the window's DPI), a window's client-area context that
 * measures text in a font, and the paint context of a minimised window's
 * icon.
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
    /* Creates a font from a LOGFONTA, its height in pixels as the platform
     * takes it (negative: the characters' height without their leading);
     * a font made before is deleted first. */
    BOOL CreateFontIndirect(const LOGFONTA* lpLogFont);
    int GetLogFont(LOGFONTA* pLogFont) const;
    BOOL DeleteObject();
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }

    /* A wrapper that does not own the handle; kept for the thread's life. */
    static CFont* FromHandle(HFONT hFont);

private:
    bool m_owned = true;
};

/* A device context; the two kinds below hold a window's and give it back
 * at the end of their scope, so none is copied. */
class CDC {
public:
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, HICON hIcon);
    /* Selects the font, returning the one it replaces (borrowed). */
    CFont* SelectObject(CFont* pFont);
    /* The advance of a text of the program's (Shift-JIS) in the selected
     * font, in pixels. */
    SIZE GetTextExtent(LPCSTR lpszString) const;
    BOOL GetTextMetrics(TEXTMETRICW* lpMetrics) const;

protected:
    ~CDC() = default;
    HWND m_hWnd = nullptr;  // the window whose context it is
};

/* A window's client-area context, for measuring. */
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC();
};

/* The context of a WM_PAINT, between BeginPaint and EndPaint. */
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC();
    PAINTSTRUCT m_ps{};
};

#endif
