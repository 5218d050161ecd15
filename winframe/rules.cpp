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

namespace {

/* Positions of the last period and of the last path separator, read as
 * text of the ANSI code page: in code page 932 the second byte of a
 * double-byte character may be 0x5C, which is no backslash there. */
struct PathMarks {
    std::string::size_type lastPeriod = std::string::npos;
    std::string::size_type lastSeparator = std::string::npos;
};

PathMarks ScanPath(const std::string& path) {
    PathMarks marks;
    for (std::string::size_type i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (c == '.') marks.lastPeriod = i;
        if (c == '\\' || c == '/' || c == ':') marks.lastSeparator = i;
    }
    return marks;
}

}  // namespace

std::string AppNameFromPath(const std::string& path) {
    const PathMarks marks = ScanPath(path);
    std::string title = path.substr(0, marks.lastPeriod);
    const PathMarks cut = ScanPath(title);
    if (cut.lastSeparator != std::string::npos) title.erase(0, cut.lastSeparator + 1);
    return title;
}

std::string HelpPathFromPath(const std::string& path) {
    return path.substr(0, ScanPath(path).lastPeriod) + ".HLP";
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
