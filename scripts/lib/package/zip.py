#!/usr/bin/env python3
"""Writes a ZIP file whose bytes depend only on the files' names and
contents and on one time: the same folder gives the same ZIP, on any
machine, in any time zone, however often it is made.

Every entry is dated TIME (seconds since 1970, UTC; the package takes the
last commit's, as SOURCE_DATE_EPOCH does), in the entry's DOS fields only,
with no extra fields (which would carry access times, owners and the
builder's time zone); names in byte order, folders before what they hold,
one fixed mode for files and one for folders, deflate at its best.

    zip.py OUTPUT.zip TIME FOLDER

FOLDER's own name is the top-level folder of the ZIP.
"""

import os
import sys
import time
import zipfile


def entry(name, when, is_folder):
    info = zipfile.ZipInfo(name, date_time=when)
    info.create_system = 3  # Unix, so that the mode below is read
    if is_folder:
        info.external_attr = (0o40755 << 16) | 0x10  # and MS-DOS's folder bit
    else:
        info.external_attr = 0o100644 << 16
        info.compress_type = zipfile.ZIP_DEFLATED
    return info


def main():
    output, seconds, folder = sys.argv[1], int(sys.argv[2]), sys.argv[3].rstrip("/")
    # A DOS date starts in 1980.
    when = time.gmtime(max(seconds, 315532800))[:6]
    top = os.path.basename(folder)
    parent = os.path.dirname(folder) or "."
    names = []
    for path, folders, files in os.walk(folder):
        relative = os.path.relpath(path, parent)
        names.append(relative + "/")
        names.extend(os.path.join(relative, f) for f in files)
    names.sort(key=lambda n: n.encode("utf-8"))
    assert names[0] == top + "/"
    with zipfile.ZipFile(output, "w", compresslevel=9) as archive:
        for name in names:
            is_folder = name.endswith("/")
            info = entry(name, when, is_folder)
            if is_folder:
                archive.writestr(info, b"")
            else:
                with open(os.path.join(parent, name), "rb") as f:
                    archive.writestr(info, f.read(), compresslevel=9)


if __name__ == "__main__":
    main()
