#!/bin/sh
# The program on displays other than the tests' own, in a Wine prefix of
# this test's (build/wineprefix-display), so that the other tests' prefix
# keeps its settings:
# - at 96, 120 and 144 dpi (125 % and 150 %): the window and its readout
#   fields grow with the DPI, every text fits its control, the readout font
#   is sized from the DPI and made anew when the DPI changes (the window
#   tests' checks, run at each), and a picture of each is kept in the test
#   results;
# - without the prefix's font settings, as a Windows without the Japanese
#   supplemental fonts has no font of the templates' and the readout's face
#   names: the readout's digits still lie whole in their fields, at the
#   display's DPI and after a change of it, and the face the font mapper
#   gives the readout instead is kept in the test results
#   (package-readout-face.txt). The labels follow the substitute's metrics,
#   which the guides tell of.
# Wine draws a program that does not declare DPI awareness as it draws one
# that does; Windows stretches the bitmap of the first ("High DPI Desktop
# Application Development on Windows", https://learn.microsoft.com/windows/
# win32/hidpi/high-dpi-desktop-application-development-on-windows), which
# Ostrevan.exe's manifest avoids, and Wine never changes a window's DPI
# while it runs. So the manifest's effect is Windows' own; what is shown
# here is that the window scales itself and its texts fit, and what it does
# with the DPI-change message when the window tests send it.
#
#   display_test.sh BIN
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "$1" && pwd)
results="$(dirname "$bin")/test-results"
mkdir -p "$results"
WINEPREFIX="$(dirname "$bin")/wineprefix-display"
export WINEPREFIX
"$root/scripts/wine/wine-prefix.sh"
failures=0
fail() { printf 'FAIL %s\n' "$*"; failures=$((failures + 1)); }
ok() { printf 'ok   %s\n' "$*"; }
wine_run() { "$root/scripts/wine/wine-run" "$@" </dev/null; }
in_session() { "$root/scripts/wine/with-display" "$root/scripts/wine/wine-session" "$@"; }

# The display's DPI as Wine reads it, for the next Wine session.
set_dpi() {
  wine_run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
  wine_run reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
  wineserver -w
}

# The picture's width and height, from its netpbm header.
picture_size() { pngtopnm "$1" | head -c 32 | tr -s ' \n' '  ' | cut -d' ' -f2,3; }

# A field's width from ostrevan-show's "fields:" line (name=left,top,right,bottom).
field_width() {
  printf '%s\n' "$2" | tr ' ' '\n' | sed -n "s/^$1=\\([0-9]*\\),[0-9]*,\\([0-9]*\\),.*/\\2 \\1/p" |
    { read -r right left && echo $((right - left)); }
}

# Whether MEASURED / BASE is DPI / 96 within -10 % and +15 % (the dialog's
# units round to whole pixels, the caption does not scale with its font).
scaled() { [ $(($1 * 96 * 100)) -ge $(($2 * $3 * 90)) ] && [ $(($1 * 96 * 100)) -le $(($2 * $3 * 115)) ]; }

for dpi in 96 120 144; do
  set_dpi "$dpi"
  picture="$results/package-dpi-$dpi.png"
  rm -f "$picture"
  said=$(TOLVANIO_SIM=freq=1000,duty=25,seed=1 in_session "$root/scripts/wine/wine-run" \
    "$bin/ostrevan-show.exe" --screenshot "$("$root/scripts/wine/windows-path.sh" "$picture")" \
    </dev/null | tr -d '\r') || true
  fields=$(printf '%s\n' "$said" | sed -n 's/^fields: //p')
  if [ ! -s "$picture" ] || [ -z "$fields" ]; then
    fail "$dpi dpi: no picture of the counter: $said"
    continue
  fi
  size=$(picture_size "$picture")
  width=${size% *} height=${size#* }
  units=$(field_width units "$fields")
  if [ "$dpi" = 96 ]; then
    base_width=$width base_height=$height base_units=$units
  elif scaled "$width" "$base_width" "$dpi" && scaled "$height" "$base_height" "$dpi" &&
    scaled "$units" "$base_units" "$dpi"; then
    ok "$dpi dpi: the window is ${width}x$height, the Hz field $units pixels wide (96 dpi: ${base_width}x$base_height, $base_units)"
  else
    fail "$dpi dpi: the window is ${width}x$height, the Hz field $units wide; at 96 dpi ${base_width}x$base_height, $base_units"
  fi
  if in_session "$root/scripts/wine/wine-run" "$bin/ui_window_tests.exe" \
    --gtest_filter='CounterWindow.EveryTextFits*:CounterWindow.ReadoutFields*:CounterWindow.Takes*' </dev/null \
    >"$results/package-dpi-$dpi.txt" 2>&1; then
    ok "$dpi dpi: every text fits, the readout font is sized from the DPI"
  else fail "$dpi dpi: the window tests fail: $(grep -A2 Failure "$results/package-dpi-$dpi.txt" | head -n 6)"; fi
done
set_dpi 96

# Without the aliases of the face names that the prefix's settings give.
face_result="$results/package-readout-face.txt"
key='HKCU\Software\Wine\Fonts\Replacements'
wine_run reg delete "$key" /f >/dev/null 2>&1 || true
if wine_run reg query "$key" >/dev/null 2>&1; then
  fail "the aliases of the face names could not be removed"
else
  wineserver -w
  in_session "$root/scripts/wine/wine-run" "$bin/ui_window_tests.exe" \
    --gtest_filter='CounterWindow.ReadoutGets*:CounterWindow.Takes*' \
    </dev/null >"$face_result" 2>&1 && status=0 || status=$?
  face=$(tr -d '\r' <"$face_result" | sed -n 's/^readout face: //p')
  if [ "$status" = 0 ] && [ -n "$face" ]; then
    ok "with no font settings the readout's digits lie whole in their fields, in: $face"
  else fail "with no font settings: $(grep -A2 Failure "$face_result" | head -n 6)"; fi
fi
# The next run starts from the settings again.
rm -f "$WINEPREFIX/.ostrevan-ready"

[ "$failures" -eq 0 ] || { echo "display: $failures failures"; exit 1; }
echo "display: all checks passed"
