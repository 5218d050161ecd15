/*
 * The capture: a settle of the window's thread, a forced paint, and screen
 * grabs of the window's rectangle until two agree.
 */
#include "show/screenshot.h"

#include "show/png.h"
#include "show/process.h"
#include "show/wait.h"
#include "show/window_reading.h"

namespace show {

namespace {

constexpr int kAttempts = 50;
// Long enough for Wine to hand a finished paint to the X server.
constexpr DWORD kAgreeMs = 60;

/* What a picture must not change under: the texts and check states of the
 * window and all its children. */
std::string WindowState(HWND window) {
    std::string state = Text(window);
    for (HWND child : Children(window)) {
        state += '\n' + Text(child);
        DWORD_PTR check = 0;
        if (ClassName(child) == "Button" &&
            ::SendMessageTimeoutA(child, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &check)) {
            state += check == BST_CHECKED ? "[x]" : "[ ]";
        }
    }
    return state;
}

Picture Grab(const RECT& rect) {
    Picture picture;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return picture;

    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr) {
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        if (::BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY)) {
            ::GdiFlush();
            const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
            const auto* first = static_cast<const std::uint8_t*>(bits);
            picture.dib.assign(first, first + stride * static_cast<std::size_t>(height));
            picture.width = width;
            picture.height = height;
        }
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
    }
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return picture;
}

bool Same(const Picture& a, const Picture& b) {
    return a.width == b.width && a.height == b.height && a.dib == b.dib;
}

}  // namespace

std::uint32_t Picture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    const std::size_t at =
        static_cast<std::size_t>(height - 1 - y) * stride + static_cast<std::size_t>(x) * 3;
    return static_cast<std::uint32_t>(dib[at + 2]) << 16 |
           static_cast<std::uint32_t>(dib[at + 1]) << 8 | dib[at];
}

bool SettleWindow(HWND window) {
    // A message sent to another thread is taken only when that thread asks
    // for messages again, so the answer means that whatever it was doing
    // (a tick writing the readout, say) is over.
    DWORD_PTR ignored = 0;
    if (!::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &ignored)) {
        return false;
    }
    // Paint everything now, frame and children included; the paint
    // messages go to the window's own thread and are answered before this
    // returns.
    ::RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return ::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &ignored) !=
           0;
}

Picture CaptureWindow(HWND window) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string before = WindowState(window);
        if (!SettleWindow(window)) return {};
        Picture previous = Grab(ScreenRect(window));
        for (int shot = 0; shot < 10 && !previous.dib.empty(); ++shot) {
            ::Sleep(kAgreeMs);
            Picture next = Grab(ScreenRect(window));
            if (Same(previous, next)) {
                if (WindowState(window) == before) return next;
                break;  // the window changed meanwhile: start again
            }
            previous = std::move(next);
        }
    }
    return {};
}

std::string SavePicture(const Picture& picture, const std::string& fileName) {
    if (picture.dib.empty()) return "";
    const std::string path =
        fileName.find(':') != std::string::npos ? fileName : ResultsFolder() + fileName;
    return WritePng(path, picture.width, picture.height, picture.dib) ? path : "";
}

std::string SaveScreenshot(HWND window, const std::string& fileName) {
    return SavePicture(CaptureWindow(window), fileName);
}

}  // namespace show
