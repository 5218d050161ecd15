#!/bin/sh
# The driver in a folder whose path is over 260 characters: Ostrevan.exe,
# the simulated board's TOLVANIO.dll and show_tests.exe copied there, the
# program started from the Unix side as `wine` starts it (Wine cannot start
# a program with such a path from a Windows process), and show_tests.exe's
# LongPath test, run from that folder, finding the program beside it and
# working it.
#
#   long_path_test.sh BIN
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "$1" && pwd)
base="$(dirname "$bin")/test-results/driver-long-path"
rm -rf "$base"
long=$base
for level in 1 2 3 4 5; do
  long="$long/level$level-dddddddddddddddddddddddddddddddddddddddddddソ表"
done
mkdir -p "$long"
cp "$bin/Ostrevan.exe" "$bin/TOLVANIO.dll" "$bin/show_tests.exe" "$long/"
echo "the folder: $(printf '%s' "$long" | wc -m) characters"

TOLVANIO_SIM=freq=1000,duty=25 "$root/scripts/wine/wine-run" "$long/Ostrevan.exe" &
program=$!
status=0
OSTREVAN_LONG_PATH_RUN=1 "$root/scripts/wine/wine-run" "$long/show_tests.exe" \
  --gtest_filter='LongPath.*' || status=$?
# The test ends the program; one it left running ends here.
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
rm -rf "$base"
exit "$status"
