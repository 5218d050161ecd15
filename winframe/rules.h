/*
 * The window layer's pure rules: what the framework decides from plain
 * values, with no window involved. They sit apart so that they can be
 * tested as the functions they are.
 */
#ifndef OSTREVAN_WINFRAME_RULES_H
#define OSTREVAN_WINFRAME_RULES_H

#include <windows.h>

#include <string>

namespace winframe {

/* The icon a message box gets when it names none: the warning, for the
 * OK, OK-Cancel, Yes-No and Yes-No-Cancel buttons. */
UINT AddDefaultIcon(UINT nType);
/* The application's name from the executable's path: its file's name,
 * what follows the last backslash, slash or colon, cut at that name's last
 * period (a period in a folder's name cuts nothing). The path
 * is taken as the platform gives it, in UTF-16, so that no byte of a
 * double-byte character is mistaken for a separator, whatever the folder's
 * script. */
std::wstring AppNameFromPath(const std::wstring& path);
/* The help file: the path with the part from its last period replaced by
 * ".HLP" (or ".HLP" appended when there is no period). */
std::wstring HelpPathFromPath(const std::wstring& path);
/* Top-left corner that centres an icon in a client area, as painted in a
 * minimised window: signed arithmetic truncating toward zero. */
POINT IconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight);
/* Device height of a point size given in tenths of a point: the negative of
 * pixelsPerInch x tenths / 720, truncated. */
LONG PointHeightToLogical(int pixelsPerInch, LONG tenthsOfPoint);

}  // namespace winframe

#endif
