/*
 * The connected counter end to end: the real Ostrevan.exe beside the
 * simulated board's TOLVANIO.dll, worked from outside as a user works it,
 * and watched through its controls and the board's trace of every call.
 * Each test waits for what it expects with a time-out that only a failure
 * reaches; where a test shows that something does not happen, it gives the
 * 500 ms timer well over two periods to prove it wrong.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/resource.h"
#include "show/show.h"
#include "tests/common/board_trace.h"
#include "tests/common/own_board.h"
#include "tests/ui/program_fixture.h"

namespace {

// The driver, the trace's readers and the program's fixture.
using namespace show;
using namespace commontest;
using namespace uitest;

const std::vector<std::string> k1kHz50 = {" ", "  1", "000.0", " 50.0"};

// Longer than two periods of the measurement timer.
constexpr DWORD kQuietMs = 1300;

/* Every gate-time count starts with this call, and every cycle makes one
 * or two counts: the trace's pulse of the cycle. */
const char kGateCall[] = "Tolvan_TimerSetSinglePulse(";

/* The pixels of a window as the screen shows them, 32 bits each. */
std::vector<DWORD> ScreenPixels(const RECT& area, HICON drawnOver = nullptr) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    if (drawnOver != nullptr) {
        // The icon drawn over the control's own background colour.
        const COLORREF background = ::GetPixel(memory, 0, 0);
        HBRUSH brush = ::CreateSolidBrush(background);
        const RECT all{0, 0, width, height};
        ::FillRect(memory, &all, brush);
        ::DeleteObject(brush);
        ::DrawIconEx(memory, 0, 0, drawnOver, 0, 0, 0, nullptr, DI_NORMAL);
    }
    ::SelectObject(memory, old);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

/* Whether an icon control of another process shows the system icon `id`:
 * its handle means nothing here, so its picture is compared instead. */
bool IconControlShows(HWND control, LPCSTR id) {
    const RECT area = ScreenRect(control);
    return ScreenPixels(area) == ScreenPixels(area, ::LoadIconA(nullptr, id));
}

class Connection : public ProgramTest {
protected:
    void StartWith(const std::string& sim, const std::string& traceName) {
        trace = FreshTrace(traceName);
        ProgramTest::StartWith(sim.empty() ? "trace=" + trace : sim + ",trace=" + trace);
    }
    void TearDown() override {
        if (program.Running() && counter != nullptr) {
            Click(Control(counter, IDCANCEL));
            program.WaitForExit();
        }
    }

    HWND Button() const { return Control(counter, IDC_CONNECT); }
    HWND Indicator() const { return Control(counter, IDC_OUT_OF_RANGE); }
    bool WaitForReadout(const std::vector<std::string>& texts) const {
        return WaitFor([&] { return Readout() == texts; });
    }
    void Press(const char* expectedText) {
        Click(Button());
        ASSERT_TRUE(WaitForText(Button(), expectedText));
    }
    /* Types over a readout field as a user could, from outside. */
    void Overwrite(int id, const char* text) const { SetText(Control(counter, id), text); }
    int Lines(const char* prefix) const { return CountStartingWith(ReadTraceLines(trace), prefix); }

    std::string trace;
};

TEST_F(Connection, ShowsTheSignalFromTheFirstTickAndKeepsUpdating) {
    StartWith("freq=1000,duty=50", "connect-1khz");
    Click(Button());
    std::vector<std::string> atConnect;
    ASSERT_TRUE(WaitFor([&] {
        if (Text(Button()) != "切断") return false;
        atConnect = Readout();
        return true;
    }));
    EXPECT_EQ(atConnect, kStartTexts) << "a reading before the first tick";
    EXPECT_EQ(Lines(kGateCall), 0) << "a measurement on connecting";

    ASSERT_TRUE(WaitForReadout(k1kHz50)) << Readout()[2];
    EXPECT_FALSE(IsChecked(Indicator()));

    // Each tick rewrites every field and the indicator, whatever the user
    // left in them: the fields typed over and the indicator clicked come
    // back with the reading, tick after tick.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Overwrite(IDC_MEGA, "x");
        Overwrite(IDC_DUTY, "99.9");
        Click(Indicator());
        ASSERT_TRUE(WaitFor([&] { return IsChecked(Indicator()); }));
        EXPECT_TRUE(WaitFor([&] { return Readout() == k1kHz50 && !IsChecked(Indicator()); }));
    }

    // The ticks come every 500 ms: over a measured stretch, one or two
    // gate counts each, and never more ticks than the stretch holds.
    const int gatesBefore = Lines(kGateCall);
    const DWORD from = ::GetTickCount();
    ::Sleep(2600);
    const int gates = Lines(kGateCall) - gatesBefore;
    const DWORD elapsed = ::GetTickCount() - from;
    const int ticks = gates / 2;  // 1 kHz takes the 5 ms and the 20 ms gate
    EXPECT_GE(ticks, 2) << gates << " gate counts in " << elapsed << " ms";
    EXPECT_LE(ticks, static_cast<int>(elapsed / 500) + 1)
        << gates << " gate counts in " << elapsed << " ms";
    EXPECT_NE(SaveScreenshot(counter, "counter-live.png"), "");
}

TEST_F(Connection, NoBoardLeavesTheWindowDisconnectedWithNoTimer) {
    StartWith("board=absent", "connect-no-board");
    Click(Button());
    HWND box = program.WaitForOwnedBox(counter);
    ASSERT_NE(box, nullptr);
    // The box's text, its one OK button and the counter window disabled
    // behind it and enabled after it are the in-process window tests'.
    // Here: the caption is the program's name, taken from its file, and the
    // icon is the warning's picture (its handle belongs to the program's
    // process and means nothing here).
    EXPECT_EQ(Text(box), "Ostrevan");
    int icons = 0;
    for (HWND child : Children(box)) {
        if (ClassName(child) != "Static" || (Style(child) & SS_TYPEMASK) != SS_ICON) continue;
        ++icons;
        // Once the box has painted itself.
        EXPECT_TRUE(WaitFor([&] { return IconControlShows(child, IDI_EXCLAMATION); }));
        EXPECT_FALSE(IconControlShows(child, IDI_HAND));
        EXPECT_FALSE(IconControlShows(child, IDI_ASTERISK));
    }
    EXPECT_EQ(icons, 1);
    EXPECT_EQ(::GetWindow(box, GW_OWNER), counter);
    EXPECT_NE(SaveScreenshot(box, "no-board.png"), "");

    Click(Control(box, IDOK));
    ASSERT_TRUE(WaitFor([&] { return program.FindOwnedBox(counter) == nullptr; }));
    ::Sleep(kQuietMs);
    EXPECT_EQ(ReadTraceLines(trace), (std::vector<std::string>{"Tolvan_Open(0) -> 0"}));

    // Nothing is retried by itself; the next press asks again.
    Click(Button());
    box = program.WaitForOwnedBox(counter);
    ASSERT_NE(box, nullptr);
    PressKey(box, VK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return program.FindOwnedBox(counter) == nullptr; }));
    EXPECT_EQ(Lines("Tolvan_Open("), 2);
}

// The troubleshooting table's row for a board another program is using:
// while this test holds the named board, 接続 brings the box of a board that
// could not be opened; once the test lets go of it, 接続 connects.
TEST_F(Connection, ABoardAnotherProgramHasOpenIsNotOpenedUntilItLetsGo) {
    const commontest::OwnBoard named("ui-held");
    {
        const commontest::HeldBoard held(named.Setting());
        ASSERT_NE(held.handle(), 0);
        StartWith(named.Setting(), "connect-held");
        Click(Button());
        HWND box = program.WaitForOwnedBox(counter);
        ASSERT_NE(box, nullptr);
        Click(Control(box, IDOK));
        ASSERT_TRUE(WaitFor([&] { return program.FindOwnedBox(counter) == nullptr; }));
        EXPECT_EQ(ReadTraceLines(trace), (std::vector<std::string>{"Tolvan_Open(0) -> 0"}));
        EXPECT_EQ(Text(Button()), "接続");
    }
    Press("切断");
    EXPECT_TRUE(WaitForReadout(k1kHz50)) << Readout()[2];
    // Let go of again before the board's file is removed.
    Press("接続");
}

TEST_F(Connection, DisconnectStopsTheBoardAndReconnectMeasuresAnew) {
    // 9 MHz is above the range: the last reading leaves the indicator set.
    StartWith("freq=9000000", "disconnect");
    Press("切断");
    const std::vector<std::string> reading = {"9", "000", "000.0", ""};
    ASSERT_TRUE(WaitForReadout(reading)) << Readout()[0] << Readout()[1];
    ASSERT_TRUE(IsChecked(Indicator()));

    Press("接続");
    const std::vector<std::string> atDisconnect = ReadTraceLines(trace);
    EXPECT_TRUE(LastCallIsClose(atDisconnect));
    // The timer stopped with the board: nothing more is called. (That the
    // last reading stays shown, the order of the calls and a queued tick
    // are the in-process window tests'.)
    ::Sleep(kQuietMs);
    EXPECT_EQ(ReadTraceLines(trace), atDisconnect) << "device calls after the disconnect";

    // Connect again: measured anew, and closed again.
    Press("切断");
    ASSERT_TRUE(
        WaitFor([&] { return Lines(kGateCall) > CountStartingWith(atDisconnect, kGateCall); }));
    Press("接続");
    EXPECT_EQ(Lines("Tolvan_Open("), 2);
    EXPECT_EQ(Lines("Tolvan_Close("), 2);
    EXPECT_TRUE(LastCallIsClose(ReadTraceLines(trace)));
}

// The program held up just after an early poll of each count, in each of
// its first 20 readings (each count reads three times then: the read-back,
// the poll and the read after the wait's limit): what the window shows is
// the signal, within one step, in range.
TEST_F(Connection, HeldUpAfterAnEarlyPollTheReadoutIsStillRight) {
    constexpr int kHeldUpReadings = 20;
    std::string sim = "freq=1000037";
    for (int reading = 0; reading < kHeldUpReadings; ++reading)
        for (const int read : {2, 5})
            sim += ",stall=TimerReadCaptureCnt@" + std::to_string(6 * reading + read) + ":60";
    StartWith(sim, "held-up");
    Click(Button());
    std::vector<std::string> shown;
    // Each field is read on its own, so a tick may come between two of
    // them: waited for until every one of them holds a reading's text.
    ASSERT_TRUE(WaitFor([&] {
        shown = Readout();
        return shown[0] != kStartTexts[0] && shown[1] != kStartTexts[1] &&
               shown[2] != kStartTexts[2];
    }));
    const bool marked = IsChecked(Indicator());
    // Two counts a reading: what was read came from a reading held up.
    EXPECT_LE(Lines(kGateCall), 2 * kHeldUpReadings) << "read too late to tell";
    EXPECT_EQ(shown[0] + shown[1], "1000") << shown[2];
    EXPECT_TRUE(shown[2] == "000.0" || shown[2] == "050.0") << shown[2];
    EXPECT_FALSE(marked);
}

TEST_F(Connection, AnUnpluggedBoardGoesOnBeingMeasuredAsOutOfRange) {
    StartWith("freq=1000,duty=50,unplug=1", "unplugged");
    Press("切断");
    // After the unplug every call fails: no count succeeds, so the reading
    // is 0 Hz with no duty, flagged as outside the range.
    const std::vector<std::string> failed = {" ", "   ", "  0.0", ""};
    ASSERT_TRUE(WaitFor([&] { return Readout() == failed && IsChecked(Indicator()); }))
        << Readout()[2];

    // The ticks go on, each trying its three routines, and the window
    // still answers the user.
    const int stopsBefore = Lines("Tolvan_TimerStop(");
    EXPECT_TRUE(WaitFor([&] { return Lines("Tolvan_TimerStop(") >= stopsBefore + 6; }));
    Click(Indicator());  // a click sets it; nothing a tick shows clears it now
    Overwrite(IDC_UNITS, "x");
    EXPECT_TRUE(WaitForText(Control(counter, IDC_UNITS), "  0.0"));
    Press("接続");
    const std::vector<std::string> lines = ReadTraceLines(trace);
    EXPECT_EQ(CountStartingWith(lines, "Tolvan_Close("), 1);
    EXPECT_TRUE(LastCallIsClose(lines));
}

/* ---- The version box --------------------------------------------------------- */

void CloseBox(const Program& program, HWND counter, HWND box) {
    PressKey(box, VK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return program.FindOwnedBox(counter) == nullptr; }));
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(counter) != FALSE; }));
}

TEST_F(Connection, TheSystemMenuItemOpensTheBoxFromTheKeyboard) {
    StartWith("", "version-menu");
    // Alt+Space opens the system menu; the item is its last, so Up from the
    // top reaches it. (Its mnemonic A is no use under Wine, whose system
    // menu has an item of its own, "About Wine", on the same letter.)
    ASSERT_TRUE(WaitFor([&] {
        ::SetForegroundWindow(counter);
        return ::GetForegroundWindow() == counter;
    }));
    const auto key = [](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        return input;
    };
    INPUT altSpace[] = {key(VK_MENU, false), key(VK_SPACE, false), key(VK_SPACE, true),
                        key(VK_MENU, true)};
    ::SendInput(4, altSpace, sizeof(INPUT));
    // The menu opens in the program's own thread, as a window of its own.
    ASSERT_TRUE(WaitFor([&] {
        for (HWND window : program.Windows())
            if (ClassName(window) == "#32768") return true;
        return false;
    })) << "no system menu";
    INPUT choose[] = {key(VK_UP, false), key(VK_UP, true), key(VK_RETURN, false),
                      key(VK_RETURN, true)};
    ::SendInput(4, choose, sizeof(INPUT));
    HWND box = program.WaitForOwnedBox(counter);
    ASSERT_NE(box, nullptr) << "the menu item did not open the box";
    EXPECT_EQ(Text(box), "Ostrevanのﾊﾞｰｼﾞｮﾝ情報");
    CloseBox(program, counter, box);
}

TEST_F(Connection, TheReadoutKeepsUpdatingBehindTheVersionBox) {
    StartWith("freq=1000,duty=50", "behind-the-box");
    Press("切断");
    ASSERT_TRUE(WaitForReadout(k1kHz50));
    SystemCommand(counter, IDM_VERSIONBOX);
    HWND box = program.WaitForOwnedBox(counter);
    ASSERT_NE(box, nullptr);

    Overwrite(IDC_UNITS, "x");
    EXPECT_TRUE(WaitForText(Control(counter, IDC_UNITS), "000.0"))
        << "no tick while the box was open";
    EXPECT_EQ(program.FindOwnedBox(counter), box);
    EXPECT_NE(SaveScreenshot(box, "version-box-connected.png"), "");
    CloseBox(program, counter, box);
    EXPECT_EQ(Text(Button()), "切断");
    EXPECT_EQ(Readout(), k1kHz50);
}

}  // namespace
