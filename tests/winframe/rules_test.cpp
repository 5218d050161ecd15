/*
 * The window layer's pure rules, taken as the functions they are: the
 * application's name and help file from the executable's path, the message
 * box's default icon, the minimised icon's place and the point-size font's
 * height.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "winframe/winframe.h"

namespace winframe {
namespace {

TEST(WindowLayerRules, ApplicationNameAndHelpFileFromTheExecutablePath) {
    struct Case {
        std::wstring path;
        std::wstring name;
        std::wstring help;
    };
    // "ソ" is 0x83 0x5C in code page 932: its second byte, read as a byte,
    // would be a backslash. A folder longer than MAX_PATH is a path like any
    // other here.
    const std::wstring deep = L"C:\\" + std::wstring(300, L'd') + L"\\";
    for (const Case& c :
         {Case{L"C:\\Program Files\\Ostrevan\\Ostrevan.exe", L"Ostrevan",
               L"C:\\Program Files\\Ostrevan\\Ostrevan.HLP"},
          Case{L"C:\\tools.v2\\Counter.EXE", L"Counter", L"C:\\tools.v2\\Counter.HLP"},
          Case{L"D:/bin/a.b.exe", L"a.b", L"D:/bin/a.b.HLP"},
          Case{L"C:\\ソフト\\ソ.exe", L"ソ", L"C:\\ソフト\\ソ.HLP"},
          Case{L"C:\\한글 폴더\\Ostrevan.exe", L"Ostrevan", L"C:\\한글 폴더\\Ostrevan.HLP"},
          Case{L"C:\\Φάκελος.δύο\\Ostrevan.exe", L"Ostrevan", L"C:\\Φάκελος.δύο\\Ostrevan.HLP"},
          Case{deep + L"Ostrevan.exe", L"Ostrevan", deep + L"Ostrevan.HLP"},
          Case{L"C:Prog.exe", L"Prog", L"C:Prog.HLP"},
          // No extension, a period in the folder's name: the name is the
          // file's whole name; the help file's rule cuts the path as it is.
          Case{L"C:\\tools\\dot.folder\\Counter", L"Counter", L"C:\\tools\\dot.HLP"}}) {
        EXPECT_EQ(AppNameFromPath(c.path), c.name);
        EXPECT_EQ(HelpPathFromPath(c.path), c.help);
    }
}

TEST(WindowLayerRules, MessageBoxesWithoutAnIconGetTheWarningIcon) {
    const std::pair<UINT, UINT> cases[] = {
        {MB_OK, MB_OK | MB_ICONWARNING},
        {MB_OKCANCEL, MB_OKCANCEL | MB_ICONWARNING},
        {MB_YESNO, MB_YESNO | MB_ICONWARNING},
        {MB_YESNOCANCEL, MB_YESNOCANCEL | MB_ICONWARNING},
        {MB_RETRYCANCEL, MB_RETRYCANCEL},
        {MB_ABORTRETRYIGNORE, MB_ABORTRETRYIGNORE},
        {MB_OK | MB_ICONINFORMATION, MB_OK | MB_ICONINFORMATION},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2},
    };
    for (const auto& [given, shown] : cases) EXPECT_EQ(AddDefaultIcon(given), shown);
}

TEST(WindowLayerRules, MinimisedIconOriginTruncatesTowardZero) {
    EXPECT_EQ(IconOrigin(36, 36, 32, 32).x, 2);
    EXPECT_EQ(IconOrigin(36, 36, 32, 32).y, 2);
    EXPECT_EQ(IconOrigin(0, 0, 32, 32).x, -15);
    EXPECT_EQ(IconOrigin(0, 0, 32, 32).y, -15);
    EXPECT_EQ(IconOrigin(37, 20, 32, 16).x, 3);
}

TEST(WindowLayerRules, PointFontHeightAtEachResolution) {
    for (const auto& [dpi, height] : {std::pair{96, -32}, {120, -40}, {144, -48}, {100, -33}}) {
        EXPECT_EQ(PointHeightToLogical(dpi, 240), height) << dpi;
    }
}

}  // namespace
}  // namespace winframe
