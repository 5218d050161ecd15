#!/usr/bin/env python3
"""Checks that a picture of a window shows its caption's close button as a
cross, not as the letter "r" that stands for it: Wine draws the caption's
buttons with its Marlett font, and where that font is missing the font
mapper gives an ordinary one, which draws the letter.

The close button is the rightmost of the caption, at the picture's top
right; its glyph is the black in that corner. A cross is the same mirrored
left to right and top to bottom, which no letter that stands for a button
("r", "0", "1", "2") is.

    caption_buttons.py PICTURE.png...

Exits 1, naming the picture, when a close button is not a cross.
"""

import re
import subprocess
import sys


def read_ppm(path):
    """The picture as (width, height, its pixels' bytes, r g b), by netpbm."""
    data = subprocess.run(["pngtopnm", path], check=True, capture_output=True).stdout
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    if not header:
        raise SystemExit(f"{path}: not an 8-bit colour picture")
    width, height = int(header.group(1)), int(header.group(2))
    return width, height, data[header.end():]


def close_glyph(width, height, pixels):
    """The black pixels of the caption's top-right corner."""
    black = set()
    for y in range(min(height, 26)):
        for x in range(max(0, width - 32), width):
            i = (y * width + x) * 3
            if max(pixels[i:i + 3]) < 48:
                black.add((x, y))
    return black


def is_cross(glyph):
    if len(glyph) < 8:
        return False
    x0, x1 = min(x for x, _ in glyph), max(x for x, _ in glyph)
    y0, y1 = min(y for _, y in glyph), max(y for _, y in glyph)
    mirrored = {(x0 + x1 - x, y) for x, y in glyph}
    flipped = {(x, y0 + y1 - y) for x, y in glyph}
    return mirrored == glyph and flipped == glyph


def main():
    failed = False
    for path in sys.argv[1:]:
        if not is_cross(close_glyph(*read_ppm(path))):
            print(f"{path}: the caption's close button is not drawn as a cross "
                  "(a letter in its place: is Wine's Marlett font installed?)")
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
