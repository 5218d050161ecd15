#!/usr/bin/env python3
"""Draws the program's icon, res/ostrevan.ico: a square wave over a counter
readout, in two 16-colour images (32 x 32 and 16 x 16). The icon is kept in
the tree; run this again only to change the picture."""
import os
import struct

# The standard 16-colour palette (red, green, blue), stored blue first.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_GREY, GREY, WHITE, GREEN, DARK_GREEN, YELLOW = 0, 8, 7, 15, 10, 2, 11


def picture(size):
    """Pixel colours, top row first, and the transparency of each pixel."""
    px = [[GREY] * size for _ in range(size)]
    clear = [[False] * size for _ in range(size)]
    s = size / 32.0
    # Rounded case: the corners stay transparent.
    for y in range(size):
        for x in range(size):
            if (x in (0, size - 1)) and (y in (0, size - 1)):
                clear[y][x] = True
            elif x in (0, size - 1) or y in (0, size - 1):
                px[y][x] = DARK_GREY
    # The screen.
    top, bottom, left, right = int(3 * s), int(20 * s), int(3 * s), size - 1 - int(3 * s)
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            edge = y in (top, bottom) or x in (left, right)
            px[y][x] = DARK_GREY if edge else BLACK
    # A square wave across the screen.
    high, low = top + max(2, int(4 * s)), bottom - max(2, int(4 * s))
    period = max(4, int(10 * s))
    for x in range(left + 1, right):
        phase = (x - left - 1) % period
        level = high if phase < period // 2 else low
        px[level][x] = GREEN
        if phase in (0, period // 2):
            for y in range(high, low + 1):
                px[y][x] = GREEN
    # Three readout digits under the screen, drawn as bars.
    row = bottom + max(2, int(3 * s))
    digit_w = max(2, int(6 * s))
    for i in range(3):
        x0 = left + 1 + i * (digit_w + max(1, int(3 * s)))
        for x in range(x0, min(x0 + digit_w, right)):
            for y in range(row, min(row + max(2, int(6 * s)), size - 2)):
                px[y][x] = YELLOW if i == 2 else DARK_GREEN
    return px, clear


def image(size):
    px, clear = picture(size)
    xor_stride = ((size * 4 + 31) // 32) * 4
    and_stride = ((size + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(size)):
        row = bytearray(xor_stride)
        bits = bytearray(and_stride)
        for x in range(size):
            colour = 0 if clear[y][x] else px[y][x]
            row[x // 2] |= colour << (4 if x % 2 == 0 else 0)
            if clear[y][x]:
                bits[x // 8] |= 0x80 >> (x % 8)
        xor += row
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(xor) + len(mask),
                         0, 0, 16, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    return header + palette + bytes(xor) + bytes(mask)


def main():
    images = [image(32), image(16)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip((32, 16), images):
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ostrevan.ico")
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
