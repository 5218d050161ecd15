/*
 * The shared Windows helpers (platform/win32.h): the code-page conversions
 * with what they do to a character the code page lacks, an environment
 * value longer than the first guess, a system error's line, appends of
 * two writers to one file that never fall into each other, a path made
 * whole, and the folders of PATH a library's dependencies may come from.
 */
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/library_search.h"

namespace {

TEST(Win32Text, CodePagesBothWays) {
    const std::wstring japanese = L"\u6E2C\u5B9A\u30BD";  // ソ's second byte is 0x5C
    const std::string sjis = platform::NarrowTo(japanese, 932);
    EXPECT_EQ(sjis, "\x91\xaa\x92\xe8\x83\x5c");
    EXPECT_EQ(platform::WideFrom(sjis, 932), japanese);

    const std::wstring hangul = L"a\uD55Cb";
    EXPECT_EQ(platform::NarrowTo(hangul, 932), "a?b");  // never a look-alike
    EXPECT_EQ(platform::NarrowTo(hangul, CP_UTF8),
              "a\xed\x95\x9c"
              "b");
    EXPECT_EQ(platform::WideFrom("a\xed\x95\x9c"
                                 "b",
                                 CP_UTF8),
              hangul);
    // Best fit, as the system's A functions: an accent dropped, not a '?'.
    EXPECT_EQ(platform::NarrowTo(L"\u0100", 1252, platform::Unmappable::kBestFit), "A");
    EXPECT_EQ(platform::NarrowTo(L"\u0100", 1252), "?");

    EXPECT_EQ(platform::WideFrom("", CP_UTF8), L"");
    EXPECT_EQ(platform::NarrowTo(L"", 932), "");
}

TEST(Win32Environment, ValuesOfAnyLengthAndUnset) {
    const std::wstring longValue = std::wstring(5000, L'v') + L"\uD55C";
    ASSERT_TRUE(SetEnvironmentVariableW(L"OSTREVAN_PLATFORM_TEST", longValue.c_str()));
    EXPECT_EQ(platform::EnvironmentValue(L"OSTREVAN_PLATFORM_TEST"), longValue);
    ASSERT_TRUE(SetEnvironmentVariableW(L"OSTREVAN_PLATFORM_TEST", nullptr));
    EXPECT_EQ(platform::EnvironmentValue(L"OSTREVAN_PLATFORM_TEST"), L"");

    const std::wstring self = platform::ModulePath(nullptr);
    EXPECT_EQ(self.substr(self.size() - 18), L"platform_tests.exe");
}

TEST(Win32Errors, TheSystemsWordsAndTheCode) {
    const std::wstring said = platform::SystemErrorText(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(said.substr(said.size() - 10), L" (error 2)");
    EXPECT_GT(said.size(), 10u);  // the system's words before it
    EXPECT_NE(said[said.size() - 11], L'.');
    EXPECT_EQ(platform::SystemErrorText(0x2FFFFFFF), L"(error 805306367)");
}

// Two writers with handles of their own append lines at once; every line
// reaches the file whole.
TEST(Win32Append, TwoWritersNeverFallIntoEachOther) {
    const std::string path = "platform_append_test.txt";
    std::remove(path.c_str());
    constexpr int kLines = 400;
    const auto writer = [&](char mark) {
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        for (int i = 0; i < kLines; ++i) {
            const std::string line = std::string(200, mark) + "\r\n";
            std::size_t written = 0;
            const text::Outcome<> appended = platform::AppendToFile(file, line, written);
            EXPECT_TRUE(appended) << appended.Why();
            EXPECT_EQ(written, line.size());
        }
        CloseHandle(file);
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    a.join();
    b.join();

    std::ifstream in(path, std::ios::binary);
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines)
        EXPECT_TRUE(line == std::string(200, 'a') + "\r" || line == std::string(200, 'b') + "\r")
            << line.substr(0, 40);
    EXPECT_EQ(lines, 2 * kLines);
    in.close();
    std::remove(path.c_str());
}

// Slashes become backslashes, so that the loader's LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR
// finds the library's folder; "." and ".." go.
TEST(Win32Paths, MadeWholeAndBackslashed) {
    EXPECT_EQ(platform::FullPath(L"C:/Board/TOLVANIO.dll"), L"C:\\Board\\TOLVANIO.dll");
    EXPECT_EQ(platform::FullPath(L"C:\\Board\\.\\x\\..\\TOLVANIO.dll"), L"C:\\Board\\TOLVANIO.dll");
    wchar_t here[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, here);
    EXPECT_EQ(platform::FullPath(L"TOLVANIO.dll"), std::wstring(here) + L"\\TOLVANIO.dll");
}

TEST(Win32Paths, TheWholeFoldersOfPath) {
    EXPECT_EQ(
        platform::SearchFoldersOf(L"C:\\Windows\\system32;;.;bin;\"C:\\Program Files\\Maker\";C:\\;"
                                  L"\\\\server\\share\\dlls;..\\up;C:rel;\\root;D:/tools"),
        (std::vector<std::wstring>{L"C:\\Windows\\system32", L"C:\\Program Files\\Maker", L"C:\\",
                                   L"\\\\server\\share\\dlls", L"D:/tools"}));
    EXPECT_TRUE(platform::SearchFoldersOf(L"").empty());
    EXPECT_TRUE(platform::SearchFoldersOf(L";;").empty());
}

}  // namespace
