/*
 * The window layer's boundary between the program's Shift-JIS texts and
 * the platform's UTF-16: the conversions themselves, a window's text set
 * and read back, a menu item, a string of the program's string table, and
 * a font's face name made and read back. CTest runs
 * these under the Japanese and under a German locale, so that a
 * conversion through the system's code page instead of 932 shows.
 *
 * The narrow literals here are Shift-JIS, as in the program.
 */
#include <gtest/gtest.h>

#include <string>

#include "res/resource.h"
#include "winframe/winframe.h"

namespace winframe {
namespace {

TEST(WindowLayerText, ShiftJisAndUtf16BothWays) {
    struct Case {
        std::string sjis;
        std::wstring wide;
    };
    // "ソ" and "表" end in 0x5C, a backslash when read byte by byte; the
    // half-width kana are single bytes.
    for (const Case& c :
         {Case{"", L""}, Case{"Ostrevan", L"Ostrevan"}, Case{"切断", L"切断"},
          Case{"ﾊﾞｰｼﾞｮﾝ情報(&A)...", L"ﾊﾞｰｼﾞｮﾝ情報(&A)..."}, Case{"ソ表\\", L"ソ表\\"},
          Case{"47～8.333MHz",
               L"47\xFF5E"
               L"8.333MHz"},
          Case{"ΦΩ", L"ΦΩ"}}) {
        EXPECT_EQ(ToUtf16(c.sjis), c.wide);
        EXPECT_EQ(ToProgramText(c.wide), c.sjis);
    }
}

TEST(WindowLayerText, WhatShiftJisCannotHoldBecomesAQuestionMark) {
    // No best fit either: "é" does not turn into an "e" that reads as
    // something else. (The wide texts stand outside the macros, which would
    // spell them in the narrow code page.)
    const std::wstring hangul = L"한글";
    const std::wstring accented = L"café";
    const std::wstring mixed = L"切断\xD55C";
    EXPECT_EQ(ToProgramText(hangul), "??");
    EXPECT_EQ(ToProgramText(accented), "caf?");
    EXPECT_EQ(ToProgramText(mixed), "切断?");
}

class WindowLayerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        HWND hWnd = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
        ASSERT_NE(hWnd, nullptr);
        window.Attach(hWnd);
    }
    void TearDown() override { ::DestroyWindow(window.Detach()); }

    CWnd window;
};

TEST_F(WindowLayerWindow, TextGoesInAsUtf16AndComesBackAsShiftJis) {
    window.SetWindowText("切断");
    wchar_t shown[16] = {};
    ::GetWindowTextW(window.m_hWnd, shown, 16);
    const std::wstring expected = L"切断";
    EXPECT_EQ(shown, expected);

    const std::wstring hangul = L"接続 한";
    ::SetWindowTextW(window.m_hWnd, hangul.c_str());
    CString text;
    window.GetWindowText(text);
    EXPECT_STREQ(text, "接続 ?");
}

TEST(WindowLayerText, MenuItemGoesInAsUtf16) {
    CMenu menu;
    menu.m_hMenu = ::CreatePopupMenu();
    ASSERT_NE(menu.m_hMenu, nullptr);
    EXPECT_TRUE(menu.AppendMenu(MF_SEPARATOR));
    EXPECT_TRUE(menu.AppendMenu(MF_STRING, 0x10, "Ostrevan のﾊﾞｰｼﾞｮﾝ情報(&A)..."));
    wchar_t shown[64] = {};
    ::GetMenuStringW(menu.m_hMenu, 0x10, shown, 64, MF_BYCOMMAND);
    const std::wstring expected = L"Ostrevan のﾊﾞｰｼﾞｮﾝ情報(&A)...";
    EXPECT_EQ(shown, expected);
    ::DestroyMenu(menu.m_hMenu);
}

TEST(WindowLayerText, StringTableTextComesBackAsShiftJis) {
    CString text;
    ASSERT_TRUE(text.LoadString(IDS_VERSION_MENU));
    EXPECT_STREQ(text, "Ostrevan のﾊﾞｰｼﾞｮﾝ情報(&A)...");
    CString missing;
    EXPECT_FALSE(missing.LoadString(0x7FFF));
    EXPECT_TRUE(missing.IsEmpty());
}

TEST(WindowLayerFont, FaceNameGoesInAsUtf16AndComesBackAsShiftJis) {
    LOGFONTA given{};
    given.lfHeight = -32;
    static constexpr char kFace[] = "MS ゴシック";
    static_assert(sizeof kFace <= LF_FACESIZE, "the face name fits with its zero");
    std::copy(kFace, kFace + sizeof kFace, given.lfFaceName);
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&given));

    LOGFONTW made{};
    ASSERT_EQ(::GetObjectW(static_cast<HFONT>(font), sizeof made, &made),
              static_cast<int>(sizeof made));
    const std::wstring face = L"MS ゴシック";
    EXPECT_EQ(made.lfFaceName, face);

    LOGFONTA read{};
    ASSERT_EQ(font.GetLogFont(&read), static_cast<int>(sizeof read));
    EXPECT_STREQ(read.lfFaceName, kFace);
    EXPECT_EQ(read.lfHeight, made.lfHeight);
    EXPECT_EQ(made.lfHeight, -32);
}

}  // namespace
}  // namespace winframe
