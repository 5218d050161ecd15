/*
 * The window layer's pure rules: the message box's default icon, the
 * application's name and help file from the executable's path, the
 * minimised icon's place and the point-size font's height.
 */
#include "winframe/rules.h"

namespace winframe {

UINT AddDefaultIcon(UINT nType) {
    if ((nType & MB_ICONMASK) != 0) return nType;
    switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return nType | MB_ICONWARNING;
        default:
            return nType;
    }
}

// The file's name first: a period in a folder's name (a program "Counter" in "dot.folder")
// is no extension of the program's.
std::wstring AppNameFromPath(const std::wstring& path) {
    const std::wstring::size_type separator = path.find_last_of(L"\\/:");
    std::wstring title = separator == std::wstring::npos ? path : path.substr(separator + 1);
    return title.substr(0, title.rfind(L'.'));
}

std::wstring HelpPathFromPath(const std::wstring& path) {
    return path.substr(0, path.rfind(L'.')) + L".HLP";
}

POINT IconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight) {
    POINT origin;
    origin.x = (clientWidth - iconWidth + 1) / 2;
    origin.y = (clientHeight - iconHeight + 1) / 2;
    return origin;
}

LONG PointHeightToLogical(int pixelsPerInch, LONG tenthsOfPoint) {
    return -(static_cast<LONG>(pixelsPerInch) * tenthsOfPoint / 720);
}

}  // namespace winframe
