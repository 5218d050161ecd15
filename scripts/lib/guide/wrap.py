#!/usr/bin/env python3
"""Wraps the guide's plain text, as pandoc writes it with --wrap=none and
plain.lua's marks, to lines that Notepad shows whole at its usual size.

pandoc breaks lines only at spaces, and Japanese puts none between words,
so its own wrapping left Japanese paragraphs as lines of hundreds of
columns. Here a line may break at a space or between two wide characters,
but not before closing punctuation (、。」) and the like) nor after an
opening one, as Japanese typesetting has it. Widths are counted as a
console or Notepad's fixed-width font draws them: a wide (East Asian)
character takes two columns.

A line's leading spaces, and a list's marker after them ("-   ", "1.  "),
make the indent of the lines it wraps into. A word longer than a line, a
web address, is broken after a "/" (or, with none, a "-"). A code line
(marked U+E000) is left whole, since a command broken in two is a
different command, and so is an inline command or option (between U+E003
and U+E004); a heading (U+E001, U+E002) is underlined.

    wrap.py COLUMNS < pandoc-output > text
"""

import sys
import unicodedata

CODE, HEADING, SUBHEADING = "\ue000", "\ue001", "\ue002"
WHOLE_START, WHOLE_END = "\ue003", "\ue004"
NO_LINE_START = set("、。，．,.:;!?)]}」』）］｝〉》】ー・：；！？ぁぃぅぇぉっゃゅょァィゥェォッャュョ%")
NO_LINE_END = set("([{「『（［｛〈《【")


def width(text):
    return sum(
        0 if c in (WHOLE_START, WHOLE_END) else 2 if unicodedata.east_asian_width(c) in "WF" else 1
        for c in text)


def is_wide(c):
    return unicodedata.east_asian_width(c) in "WF"


def break_points(text):
    """Indices where text may be broken: before a space that follows a
    non-space, or between two characters of which one is wide."""
    points = []
    whole = False
    for i in range(1, len(text)):
        before, after = text[i - 1], text[i]
        if before == WHOLE_START:
            whole = True
        elif before == WHOLE_END:
            whole = False
        if whole or after == WHOLE_END:
            continue
        if after == " " and before != " ":
            points.append(i)
        elif before != " " and after != " " and (is_wide(before) or is_wide(after)):
            if after in NO_LINE_START or before in NO_LINE_END:
                continue
            # A run of ASCII (a number, a name) stays whole.
            if not is_wide(before) and before.isalnum() and not is_wide(after):
                continue
            points.append(i)
    return points


def hanging_indent(line):
    stripped = line.lstrip(" ")
    indent = len(line) - len(stripped)
    for marker_end in range(1, 6):
        marker = stripped[:marker_end]
        rest = stripped[marker_end:]
        if rest.startswith("   ") or rest.startswith("  ") and marker[:-1].isdigit():
            if marker == "-" or (marker.endswith(".") and marker[:-1].isdigit()):
                return indent + len(marker) + len(rest) - len(rest.lstrip(" "))
    return indent


def wrap(line, columns):
    if width(line) <= columns:
        return [line]
    indent = hanging_indent(line)
    lines = []
    first = True
    while width(line) > columns:
        points = [p for p in break_points(line) if p > indent or first]
        fitting = [p for p in points if width(line[:p].rstrip(" ")) <= columns]
        if not fitting:
            # A word longer than the line (an address): broken after a "/"
            # or a "-" in it, where a reader sees that it goes on.
            for breaks in "/", "-":
                fitting = [
                    i + 1 for i, c in enumerate(line[:-1])
                    if c == breaks and i + 1 > indent and width(line[:i + 1]) <= columns
                ]
                if fitting:
                    break
        if fitting:
            cut = fitting[-1]
        elif points:
            cut = points[0]  # nothing to break at: the word stands alone
        else:
            break
        lines.append(line[:cut].rstrip(" "))
        line = " " * indent + line[cut:].lstrip(" ")
        first = False
    lines.append(line)
    return lines


def main():
    columns = int(sys.argv[1])
    out = []
    for raw in sys.stdin.read().split("\n"):
        line = raw.rstrip(" ")
        if CODE in line:
            out.append(line.replace(CODE, ""))
        elif HEADING in line or SUBHEADING in line:
            text = line.replace(HEADING, "").replace(SUBHEADING, "")
            out.append(text)
            out.append(("=" if HEADING in line else "-") * width(text))
        else:
            out.extend(wrap(line, columns))
    text = "\n".join(out).replace(WHOLE_START, "").replace(WHOLE_END, "")
    sys.stdout.write(text.rstrip("\n") + "\n")


if __name__ == "__main__":
    main()
