/*
 * The window layer's pure rules, taken as the functions they are: the
 * application's name and help file from the executable's path, the message
 * box's default icon, the minimised icon's place and the point-size font's
 * height.
 */
#include "winframe/rules.h"

#include <gtest/gtest.h>

#include <utility>

namespace winframe {
namespace {

TEST(WindowLayerRules, ApplicationNameAndHelpFileFromTheExecutablePath) {
    struct Case {
        const char* path;
        const char* name;
        const char* help;
    };
    // "ソ" is 0x83 0x5C in code page 932: its second byte is no backslash.
    for (const Case& c : {Case{"C:\\Program Files\\Ostrevan\\Ostrevan.exe", "Ostrevan",
                               "C:\\Program Files\\Ostrevan\\Ostrevan.HLP"},
                          Case{"C:\\tools.v2\\Counter.EXE", "Counter", "C:\\tools.v2\\Counter.HLP"},
                          Case{"D:/bin/a.b.exe", "a.b", "D:/bin/a.b.HLP"},
                          Case{"C:\\ソフト\\ソ.exe", "ソ", "C:\\ソフト\\ソ.HLP"},
                          Case{"C:Prog.exe", "Prog", "C:Prog.HLP"}}) {
        EXPECT_EQ(AppNameFromPath(c.path), c.name) << c.path;
        EXPECT_EQ(HelpPathFromPath(c.path), c.help) << c.path;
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
