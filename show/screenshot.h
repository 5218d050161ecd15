/*
 * Screenshots: the one capture that every picture of a window goes
 * through, the tests' and the tools' alike, so that a picture shows the
 * window as it stands once its program has done its work, never half
 * painted.
 *
 * The program paints on its own thread, after whatever it is busy with (a
 * measurement tick blocks it for up to about 150 ms) and only when its
 * queue is otherwise empty; and under Wine what it paints reaches the
 * screen a little later still. So a capture first waits until the window's
 * thread is back in its message loop, has it paint everything at once,
 * and takes pictures until two in a row agree while the window's texts
 * stay as they were.
 */
#ifndef OSTREVAN_SHOW_SCREENSHOT_H
#define OSTREVAN_SHOW_SCREENSHOT_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace show {

/* A window's pixels: 24-bit rows, blue, green, red, bottom row first, each
 * padded to 4 bytes as in a DIB. Empty when the capture failed. */
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> dib;

    /* The pixel at (x, y), counted from the top left, as 0xRRGGBB. */
    std::uint32_t At(int x, int y) const;
};

/* Waits until the thread of `window` has finished what it is doing and
 * painted the window and its children. False on time-out (a hung
 * program). */
bool SettleWindow(HWND window);

/* The window's area of the screen, settled as above: the pictures are
 * taken until two in a row agree and the window's texts and check states
 * are the same after them as before. */
Picture CaptureWindow(HWND window);

/* Writes a picture as a 24-bit PNG; the file name is relative to
 * ResultsFolder() unless absolute. Returns the full path, or "" on
 * failure (an empty picture included). */
std::string SavePicture(const Picture& picture, const std::string& fileName);

/* Captures the window and saves it as SavePicture does. */
std::string SaveScreenshot(HWND window, const std::string& fileName);

}  // namespace show

#endif
