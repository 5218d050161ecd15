/*
 * The console's QuickEdit while the readings go to a console, decided on a
 * console of the test's own: which calls are made, with which flags, and
 * what is done when a call fails. Wine's console has no QuickEdit selection
 * to hold a write, so the decision is what can be shown there.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "cli/console_mode_win32.h"

namespace {

// The mode the test's console gives, whether its calls succeed, and what
// was asked of it.
struct FakeConsole {
    DWORD mode = 0;
    BOOL reads = TRUE;
    BOOL sets = TRUE;
    std::vector<std::pair<HANDLE, DWORD>> setModes;
};
FakeConsole g_console;

BOOL WINAPI GetMode(HANDLE, LPDWORD mode) {
    *mode = g_console.mode;
    return g_console.reads;
}

BOOL WINAPI SetMode(HANDLE input, DWORD mode) {
    g_console.setModes.emplace_back(input, mode);
    return g_console.sets;
}

// A console's default input mode: processed, line and echo input, mouse,
// insert, QuickEdit, extended flags, auto position.
constexpr DWORD kDefault = 0x1F7;

TEST(CliConsoleMode, QuickEditIsSwitchedOffAndPutBackOnce) {
    HANDLE input = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x1234));
    const cli::ConsoleModeCalls calls{GetMode, SetMode};
    const struct {
        const char* name;
        DWORD mode;
        BOOL reads;
        BOOL sets;
        bool paused;
        std::vector<DWORD> setModes;  // while running, then at the end
    } cases[] = {
        {"QuickEdit on",
         kDefault,
         TRUE,
         TRUE,
         true,
         {kDefault & ~static_cast<DWORD>(ENABLE_QUICK_EDIT_MODE), kDefault}},
        {"QuickEdit off already",
         kDefault & ~static_cast<DWORD>(ENABLE_QUICK_EDIT_MODE),
         TRUE,
         TRUE,
         false,
         {}},
        {"extended flags not shown",
         ENABLE_PROCESSED_INPUT | ENABLE_QUICK_EDIT_MODE,
         TRUE,
         TRUE,
         false,
         {}},
        {"no console to read", kDefault, FALSE, TRUE, false, {}},
        {"the change refused",
         kDefault,
         TRUE,
         FALSE,
         false,
         {kDefault & ~static_cast<DWORD>(ENABLE_QUICK_EDIT_MODE)}},
    };
    for (const auto& c : cases) {
        g_console = FakeConsole{c.mode, c.reads, c.sets, {}};
        EXPECT_EQ(cli::PauseQuickEdit(input, calls), c.paused) << c.name;
        g_console.sets = TRUE;
        cli::RestoreConsoleMode();
        cli::RestoreConsoleMode();  // once only
        std::vector<DWORD> setModes;
        for (const auto& [handle, mode] : g_console.setModes) {
            EXPECT_EQ(handle, input) << c.name;
            setModes.push_back(mode);
        }
        EXPECT_EQ(setModes, c.setModes) << c.name;
    }
}

}  // namespace
