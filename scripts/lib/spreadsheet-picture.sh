#!/bin/sh
# Makes docs/spreadsheet.png, the user guide's picture of a spreadsheet
# opening ostrevan-cli's CSV: a short real run of the native ostrevan-cli
# on the simulated board (60 Hz at 25 %), opened by headless LibreOffice
# Calc as a user's double click would (comma-separated, UTF-8), printed to
# PDF with Calc's default column widths, and every printed page drawn side
# by side without Calc's page header and footer. Run it again whenever the
# CSV's columns change.
#
#   scripts/lib/spreadsheet-picture.sh
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cli="$root/build/native/bin/ostrevan-cli"
picture="$root/docs/spreadsheet.png"

"$root/scripts/lib/install-deps.sh"
cmake -S "$root" -B "$root/build/native" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$root/build/native" -j 2 --target ostrevan-cli >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

TOLVANIO_SIM=freq=60,duty=25 "$cli" --csv --interval 100 --count 12 >"$work/readings.csv"

# A profile of its own, so that no user setting and no running office
# changes the picture. 44 and 34 are the comma and the double quote, 76 is
# UTF-8, 1 the first line to read.
HOME="$work" soffice --headless "-env:UserInstallation=file://$work/profile" \
  --infilter=CSV:44,34,76,1 --convert-to pdf --outdir "$work" "$work/readings.csv" >/dev/null 2>&1
[ -s "$work/readings.pdf" ] || { echo "spreadsheet-picture: Calc made no PDF" >&2; exit 1; }

pdftoppm -r 100 "$work/readings.pdf" "$work/page"
# Each page cropped to what is printed, then the header line (the sheet's
# name) and the footer line (the page number) cut away and cropped again.
for page in "$work"/page-*.ppm; do
  pnmcrop -white "$page" >"$work/cropped.ppm"
  height=$(pnmfile "$work/cropped.ppm" | sed 's/.* by \([0-9]*\) .*/\1/')
  pnmcut -top 24 -bottom $((height - 30)) "$work/cropped.ppm" | pnmcrop -white |
    pnmpad -white -left 12 -right 12 -top 10 -bottom 10 >"$page.table"
done
# pdftoppm pads the page numbers to one width, so the glob's order is theirs.
pnmcat -white -lr -jtop "$work"/page-*.ppm.table | pnmtopng -compression 9 >"$picture"
echo "spreadsheet-picture: wrote $picture"
