/*
 * A small PNG writer for screenshots: 24-bit truecolour rows in stored
 * deflate blocks, so that no compression library is needed. Free of any
 * window code.
 */
#ifndef OSTREVAN_SHOW_PNG_H
#define OSTREVAN_SHOW_PNG_H

#include <cstdint>
#include <string>
#include <vector>

namespace show {

/* Writes rows of 24-bit pixels (blue, green, red, bottom row first, each row
 * padded to 4 bytes as in a DIB) as a PNG. */
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& dib);

}  // namespace show

#endif
