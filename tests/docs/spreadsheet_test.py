#!/usr/bin/env python3
"""What the guides' section 8 says LibreOffice Calc makes of ostrevan-cli's
CSV, checked against Calc itself, headless.

A short run of the native ostrevan-cli on the simulated board (60 Hz at
25 %, then a 10 MHz reading) is opened by Calc with its Text Import box's
settings as the guides give them (comma-separated, UTF-8, "Detect special
numbers" off as in a fresh profile, on when the guides say to tick it, and
display and duty set to Text), and saved as a flat OpenDocument sheet, whose
cells say what Calc took each for. The same readings written as Windows
PowerShell 5.1's > writes them (UTF-16 with a byte-order mark) are opened
the same way. Each conversion has a profile of its own, so that no user's
settings and no running office change what Calc does.

    spreadsheet_test.py OSTREVAN-CLI WORK-FOLDER
"""

import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

TABLE = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
OFFICE = "{urn:oasis:names:tc:opendocument:xmlns:office:1.0}"

# Calc's CSV filter options, as its Text Import box sets them: the field
# separator (44, a comma), the text delimiter (34, a double quote), the
# character set (76 is UTF-8), the first line, the column types (column/type
# pairs, 2 is Text), the language, quoted fields as text, and "Detect
# special numbers".
PLAIN = "44,34,76,1,,,false,false"
SPECIAL_NUMBERS = "44,34,76,1,,,false,true"
DISPLAY_AS_TEXT = "44,34,76,1,6/2/7/2,,false,false"

failures = []


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message)
    if not condition:
        failures.append(message)


def readings(cli, work):
    """The CSV of three readings: two of 60 Hz at 25 %, one of 10 MHz."""

    def run(setting, count):
        env = dict(os.environ, TOLVANIO_SIM=setting)
        args = [cli, "--csv", "--interval", "0", "--count", str(count)]
        return subprocess.run(args, env=env, check=True, capture_output=True, text=True).stdout

    low = run("freq=60,duty=25", 2).splitlines()
    high = run("freq=10000000", 1).splitlines()
    return "\n".join(low + high[1:]) + "\n"


def opened(work, name, data, options):
    """Each row of the file as Calc opens it with these options, a
    (type, shown text, value) for each cell."""
    folder = os.path.join(work, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    path = os.path.join(folder, "readings.csv")
    with open(path, "wb") as out:
        out.write(data)
    subprocess.run(
        ["soffice", "--headless", "-env:UserInstallation=file://" + os.path.join(folder, "profile"),
         "--infilter=CSV:" + options, "--convert-to", "fods", "--outdir", folder, path],
        env=dict(os.environ, HOME=folder), check=True, capture_output=True, timeout=240)
    rows = []
    for row in ElementTree.parse(os.path.join(folder, "readings.fods")).iter(TABLE + "table-row"):
        cells = []
        for cell in row.findall(TABLE + "table-cell"):
            repeated = min(int(cell.get(TABLE + "number-columns-repeated", "1")), 64)
            text = " ".join("".join(cell.itertext()).split())
            kind = cell.get(OFFICE + "value-type") or ""
            value = cell.get(OFFICE + "value") or cell.get(OFFICE + "date-value") or ""
            cells += [(kind, text, value)] * repeated
        rows.append(cells)
    return rows


def main():
    cli, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    csv = readings(cli, work)
    header = csv.splitlines()[0].split(",")
    column = {name: i for i, name in enumerate(header)}
    utf8 = csv.encode("utf-8")

    # "Separated by" Comma, and nothing else changed in the box.
    rows = opened(work, "plain", utf8, PLAIN)
    check([cell[1] for cell in rows[0][:len(header)]] == header, "Calc: the first row names the columns")
    low, high = rows[1], rows[3]
    for name in ("local_time", "time"):
        check(low[column[name]][0] == "string", "Calc: %s stays text (%s)" % (name, low[column[name]]))
    check(low[column["display"]][:1] + (low[column["display"]][2],) == ("float", "60"),
          "Calc: display \"     60.0\" becomes the number 60 (%s)" % (low[column["display"]],))
    check(high[column["display"]][0] == "float" and high[column["display"]][2] == "1000000",
          "Calc: a 10 MHz row's display \"1000000.0\" becomes a million (%s)" % (high[column["display"]],))
    check(low[column["duty"]][0] == "float", "Calc: duty becomes a number (%s)" % (low[column["duty"]],))
    others = [name for name in header if name not in ("time", "display", "duty", "local_time", "step_of")]
    check(all(low[column[name]][0] == "float" for name in others),
          "Calc: the other columns are numbers (%s)" % ", ".join(
              "%s %s" % (name, low[column[name]][0]) for name in others))
    check(all(low[column[name]][0] == "float" for name in ("shown_hz", "duty_percent")) and
          high[column["shown_hz"]][0] == "float",
          "Calc: shown_hz and duty_percent, the columns to plot, are numbers")

    # "Detect special numbers" ticked: local_time becomes a date and time,
    # its milliseconds kept (the value Calc holds, shown as the file has it).
    rows = opened(work, "special", utf8, SPECIAL_NUMBERS)
    local = rows[1][column["local_time"]]
    written = csv.splitlines()[1].split(",")[column["local_time"]]
    check(local[0] == "date" and local[1] == written,
          "Calc, special numbers detected: local_time a date and time shown as %s (%s)" % (written, local))
    check(rows[1][column["time"]][0] == "string", "Calc, special numbers detected: time stays text")

    # display and duty set to Text in the box keep the window's texts.
    rows = opened(work, "as-text", utf8, DISPLAY_AS_TEXT)
    check(rows[1][column["display"]][:2] == ("string", "60.0") and
          rows[3][column["display"]][:2] == ("string", "1000000.0") and
          rows[1][column["duty"]][:2] == ("string", "25.0"),
          "Calc, display and duty as Text: the window's texts (%s, %s)" % (
              rows[1][column["display"]], rows[1][column["duty"]]))

    # Written by PowerShell 5.1's >: UTF-16 with a byte-order mark and CRLF.
    # Opened as UTF-8, as the box has it for the program's own files, the
    # columns come right but the first cell holds stray characters.
    utf16 = b"\xff\xfe" + csv.replace("\n", "\r\n").encode("utf-16-le")
    rows = opened(work, "utf-16", utf16, PLAIN)
    first = rows[0][0][1]
    check(first != header[0] and first.endswith(header[0]),
          "Calc, a UTF-16 file: stray characters in the first cell (%r)" % first)
    check([cell[1] for cell in rows[0][1:len(header)]] == header[1:],
          "Calc, a UTF-16 file: the other columns named as written")

    if failures:
        print("spreadsheet: %d failures" % len(failures))
        return 1
    print("spreadsheet: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
