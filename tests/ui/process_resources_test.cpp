/*
 * The soak command's counts of what a process holds, shown to see what is
 * made and deleted on purpose. The process counted is this one, opened
 * again by its id with the access the soak asks of the program's, so that
 * the reads go the way they go for another process. Under Wine, where
 * GetGuiResources answers 0, the GDI count is the process's handle table.
 */
#include "show/process_resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using show::CountGdiObjects;
using show::CountWindows;
using show::SampleProcess;

class ProcessResources : public ::testing::Test {
protected:
    void SetUp() override {
        self = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE,
                             ::GetCurrentProcessId());
        ASSERT_NE(self, nullptr);
    }
    void TearDown() override { ::CloseHandle(self); }
    HANDLE self = nullptr;
};

/* Brushes, pens, fonts and bitmaps, ten of each, and three memory DCs:
 * the kinds a window makes when it paints. */
struct GdiBatch {
    std::vector<HGDIOBJ> objects;
    std::vector<HDC> dcs;
    GdiBatch() {
        HDC screen = ::GetDC(nullptr);
        for (int i = 0; i < 10; ++i) {
            objects.push_back(::CreateSolidBrush(RGB(i, 0, 0)));
            objects.push_back(::CreatePen(PS_SOLID, 1, RGB(0, i, 0)));
            objects.push_back(::CreateFontA(-12 - i, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                                            0, 0, 0, 0, "Arial"));
            objects.push_back(::CreateCompatibleBitmap(screen, 8 + i, 8));
        }
        ::ReleaseDC(nullptr, screen);
        for (int i = 0; i < 3; ++i) dcs.push_back(::CreateCompatibleDC(nullptr));
    }
    bool Made() const {
        for (HGDIOBJ object : objects)
            if (object == nullptr) return false;
        for (HDC dc : dcs)
            if (dc == nullptr) return false;
        return true;
    }
    void DeleteSome(std::size_t n) {
        for (std::size_t i = 0; i < n && !objects.empty(); ++i) {
            ::DeleteObject(objects.back());
            objects.pop_back();
        }
    }
    void DeleteAll() {
        DeleteSome(objects.size());
        for (HDC dc : dcs) ::DeleteDC(dc);
        dcs.clear();
    }
};

TEST_F(ProcessResources, GdiObjectsMadeAndDeletedAreCountedOneByOne) {
    // The first batch also makes what GDI keeps from its first use (the
    // screen's DC, realised fonts): it is made and deleted once before
    // the counting starts.
    GdiBatch warmUp;
    ASSERT_TRUE(warmUp.Made());
    warmUp.DeleteAll();

    const long before = CountGdiObjects(self);
    ASSERT_GT(before, 0) << "no GDI object counted, not even the stock ones";
    GdiBatch batch;
    ASSERT_TRUE(batch.Made());
    EXPECT_EQ(CountGdiObjects(self), before + 43);
    batch.DeleteSome(20);
    EXPECT_EQ(CountGdiObjects(self), before + 23);
    batch.DeleteAll();
    EXPECT_EQ(CountGdiObjects(self), before);
}

TEST_F(ProcessResources, WindowsOfEveryKindAreCountedHiddenOnesAndChildrenToo) {
    // Wine gives a thread a hidden IME window with its first window and
    // takes it away with its last: a window kept for the whole test keeps
    // it out of the counts.
    HWND anchor = ::CreateWindowExA(0, "Static", "anchor", WS_OVERLAPPED, 0, 0, 5, 5, nullptr,
                                    nullptr, nullptr, nullptr);
    ASSERT_NE(anchor, nullptr);
    const DWORD id = ::GetCurrentProcessId();
    const long before = CountWindows(id);
    HWND top = ::CreateWindowExA(0, "Static", "top", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    HWND child = ::CreateWindowExA(0, "Static", "child", WS_CHILD, 0, 0, 10, 10, top, nullptr,
                                   nullptr, nullptr);
    HWND grandchild = ::CreateWindowExA(0, "Button", "grandchild", WS_CHILD, 0, 0, 5, 5, child,
                                        nullptr, nullptr, nullptr);
    HWND messageOnly = ::CreateWindowExA(0, "Static", "message-only", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                         nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(grandchild, nullptr);
    ASSERT_NE(messageOnly, nullptr);
    EXPECT_EQ(CountWindows(id), before + 4);

    ::DestroyWindow(messageOnly);
    EXPECT_EQ(CountWindows(id), before + 3);
    ::DestroyWindow(top);  // its children with it
    EXPECT_EQ(CountWindows(id), before);
    ::DestroyWindow(anchor);
}

TEST_F(ProcessResources, PrivateMemoryFollowsWhatIsCommitted) {
    const show::ProcessResources before = SampleProcess(self);
    ASSERT_TRUE(before.valid);
    EXPECT_GT(before.workingSetBytes, 0u);
    EXPECT_EQ(before.windows, CountWindows(::GetCurrentProcessId()));
    EXPECT_EQ(before.gdiObjects, CountGdiObjects(self));

    constexpr std::size_t kBytes = 8u << 20;
    void* block = ::VirtualAlloc(nullptr, kBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    ASSERT_NE(block, nullptr);
    // Written to: Wine counts a page once it is in memory (see
    // process_resources.h), as a leak's pages are.
    std::memset(block, 1, kBytes);
    const show::ProcessResources committed = SampleProcess(self);
    ::VirtualFree(block, 0, MEM_RELEASE);
    const show::ProcessResources after = SampleProcess(self);
    EXPECT_GE(committed.privateBytes, before.privateBytes + kBytes);
    EXPECT_LE(after.privateBytes + kBytes, committed.privateBytes);
}

TEST(ProcessResourcesOfNoProcess, AreMarkedInvalid) {
    EXPECT_FALSE(SampleProcess(nullptr).valid);
    EXPECT_EQ(CountGdiObjects(nullptr), -1);
}

}  // namespace
