#!/bin/sh
# Runs the counter: installs what is missing (as root), builds the Windows
# program and the simulated board's TOLVANIO.dll, and starts Ostrevan.exe
# under Wine. With a display it opens the window there for you to use.
# Without one it runs the program on a virtual X server, presses connect,
# waits for live readings, saves a screenshot PNG of the window, prints its
# path and the reading shown, and ends the program.
#
# TOLVANIO_SIM chooses the simulated signal (for example freq=60,duty=25).
# OSTREVAN_DEVICE_LIBRARY=PATH runs the program on that TOLVANIO.dll (the
# board maker's library) in place of the simulated board.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/win32"

"$root/scripts/lib/install-deps.sh" run
"$root/scripts/lib/build-win32.sh" Ostrevan TOLVANIO ostrevan-show >/dev/null

# The program and its device library, in a folder of their own: Windows
# loads the TOLVANIO.dll that lies beside the executable.
run="$build/run"
mkdir -p "$run"
cp "$build/bin/Ostrevan.exe" "$build/bin/ostrevan-show.exe" "$run/"
cp "${OSTREVAN_DEVICE_LIBRARY:-$build/bin/TOLVANIO.dll}" "$run/TOLVANIO.dll"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$root/scripts/wine/wine-run" "$run/Ostrevan.exe"
fi

shot="$build/run-results/counter.png"
mkdir -p "$(dirname "$shot")"
rm -f "$shot"
windows_path() { "$root/scripts/wine/windows-path.sh" "$1"; }
status=0
"$root/scripts/wine/with-display" "$root/scripts/wine/wine-session" \
  "$root/scripts/wine/wine-run" "$run/ostrevan-show.exe" \
  --exe "$(windows_path "$run/Ostrevan.exe")" --screenshot "$(windows_path "$shot")" \
  >"$build/run-results/show.txt" || status=$?
# What the program showed is in its code page, 932.
iconv -f CP932 -t UTF-8 "$build/run-results/show.txt" | grep -v '^screenshot:\|^fields:' || true
[ -f "$shot" ] && echo "screenshot: $shot"
exit "$status"
