/*
 * The window layer's pure rules, apart from any window: the application's
 * name and its help file from the executable's path, the icon a message
 * box gets when it names none, where a minimised window draws its icon,
 * and a point size as a font height at each resolution.
 */
#include <gtest/gtest.h>

#include <utility>

#include "winframe/winframe.h"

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
        EXPECT_EQ(winframe::AppNameFromPath(c.path), c.name) << c.path;
        EXPECT_EQ(winframe::HelpPathFromPath(c.path), c.help) << c.path;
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
    for (const auto& [given, shown] : cases) EXPECT_EQ(winframe::AddDefaultIcon(given), shown);
}

TEST(WindowLayerRules, MinimisedIconOriginTruncatesTowardZero) {
    EXPECT_EQ(winframe::IconOrigin(36, 36, 32, 32).x, 2);
    EXPECT_EQ(winframe::IconOrigin(36, 36, 32, 32).y, 2);
    EXPECT_EQ(winframe::IconOrigin(0, 0, 32, 32).x, -15);
    EXPECT_EQ(winframe::IconOrigin(0, 0, 32, 32).y, -15);
    EXPECT_EQ(winframe::IconOrigin(37, 20, 32, 16).x, 3);
}

TEST(WindowLayerRules, PointFontHeightAtEachResolution) {
    for (const auto& [dpi, height] : {std::pair{96, -32}, {120, -40}, {144, -48}, {100, -33}}) {
        EXPECT_EQ(winframe::PointHeightToLogical(dpi, 240), height) << dpi;
    }
}

}  // namespace
