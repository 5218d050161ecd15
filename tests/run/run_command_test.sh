#!/bin/sh
# The run command's picture against the reading it prints: runs
# scripts/run.sh without a display for a few signals and, in the PNG it
# saved, counts the glyphs of each readout field, the inked runs of columns
# left to right. Each field must show as many as the printed reading has
# characters other than spaces there: digits where it has digits, nothing
# where it is blank. A picture taken before the program painted its tick
# shows a field empty (or as the run command itself left it) and fails.
#
# The pictures are decoded by netpbm, not by the writer's own code.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
results="$root/build/win32/run-results"
failures=0

# Glyphs in the rectangle LEFT,TOP,RIGHT,BOTTOM of a PNG: columns holding a
# pixel darker than mid-grey, counted in runs.
glyphs() {
  IFS=, read -r left top right bottom <<EOF2
$2
EOF2
  pngtopnm "$1" | pamcut -left "$left" -top "$top" -width $((right - left)) \
    -height $((bottom - top)) | ppmtopgm | pnmtoplainpnm |
    awk 'NR == 2 { width = $1; next }
         NR == 3 { next }
         NR > 3 { for (i = 1; i <= NF; i++) { if ($i < 128) ink[n % width] = 1; n++ } }
         END { for (x = 0; x < width; x++) { if (ink[x] && !before) runs++; before = ink[x] }
               print runs + 0 }'
}

characters() { printf '%s' "$1" | tr -d ' ' | wc -c | tr -d ' '; }

for signal in freq=3906.25,duty=25 freq=1000,duty=25 freq=4000000; do
  out=$(env -u DISPLAY TOLVANIO_SIM="$signal" "$root/scripts/run.sh") || {
    echo "FAIL $signal: the run command failed"; failures=$((failures + 1)); continue; }
  reading=$(printf '%s\n' "$out" | grep '^reading: ') || {
    echo "FAIL $signal: no reading printed"; failures=$((failures + 1)); continue; }
  fields=$(grep '^fields: ' "$results/show.txt")
  shot="$results/counter.png"
  # reading: <mega>M <kilo>K <units>Hz <duty>% in range
  texts=$(printf '%s\n' "$reading" |
    sed -n 's/^reading: \([^M]*\)M \([^K]*\)K \([^H]*\)Hz \([^%]*\)% .*$/\1|\2|\3|\4/p')
  [ -n "$texts" ] || { echo "FAIL $signal: cannot read \"$reading\""; failures=$((failures + 1)); continue; }
  for name in mega kilo units duty; do
    case $name in
      mega) text=$(printf '%s' "$texts" | cut -d'|' -f1) ;;
      kilo) text=$(printf '%s' "$texts" | cut -d'|' -f2) ;;
      units) text=$(printf '%s' "$texts" | cut -d'|' -f3) ;;
      duty) text=$(printf '%s' "$texts" | cut -d'|' -f4) ;;
    esac
    rect=$(printf '%s\n' "$fields" | tr ' ' '\n' | sed -n "s/^$name=//p")
    want=$(characters "$text")
    got=$(glyphs "$shot" "$rect")
    if [ "$got" = "$want" ]; then
      echo "ok   $signal $name \"$text\": $got glyphs"
    else
      echo "FAIL $signal $name \"$text\": $want characters printed, $got glyphs in the picture"
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" -eq 0 ] || { echo "run command picture: $failures failures"; exit 1; }
echo "run command picture: all fields agree"
