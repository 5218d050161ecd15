#!/bin/sh
# Draws docs/run-plot.png, the guide's picture of ostrevan-cli --plot: a
# real run of the native ostrevan-cli on the simulated board (a 1 kHz
# crystal's divided signal 12 ppm off its nominal, judged against a
# tolerance of 20 ppm, with read failures that make readings out of
# range), written as an SVG and turned
# into a PNG. Needs the native build (scripts/test.sh makes it); run it
# again whenever the picture's drawing changes.
#
#   scripts/lib/plot-picture.sh
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cli="$root/build/native/bin/ostrevan-cli"
[ -x "$cli" ] || { echo "plot-picture: build the native tree first ($cli)" >&2; exit 1; }

"$root/scripts/lib/install-deps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Both counts of readings 101, 201, 202 and 301 fail (the first two of
# each cycle's three starts), which leaves them out of range.
fail=fail=TimerStartA
sim="freq=1000.012,duty=25,seed=7,$fail@301,$fail@302,$fail@601,$fail@602,$fail@604,$fail@605"
sim="$sim,$fail@901,$fail@902"
TOLVANIO_SIM=$sim "$cli" --interval 0 --count 400 --nominal 1000 --tolerance-ppm 20 --plot "$work/run.svg" \
  >/dev/null 2>"$work/summary.txt"
rsvg-convert --background-color=white "$work/run.svg" | pngtopnm |
  pnmquant 64 2>/dev/null | pnmtopng -compression 9 >"$root/docs/run-plot.png"
echo "plot-picture: wrote $root/docs/run-plot.png from this run:"
cat "$work/summary.txt"
