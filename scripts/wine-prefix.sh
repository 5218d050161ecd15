#!/bin/sh
# Makes the project's 32-bit Wine prefix once, under a lock so that tests
# starting in parallel wait for it: wineboot, then the settings the tests
# rely on (see the .reg file), then waits for the server to settle.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:=$(cd "$here/.." && pwd)/build/wineprefix}"
export WINEPREFIX WINEARCH=win32
: "${WINEDEBUG:=-all}"
export WINEDEBUG
export LANG=ja_JP.UTF-8
unset LC_ALL LC_CTYPE LC_MESSAGES

[ -f "$WINEPREFIX/.ostrevan-ready" ] && exit 0
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
[ -f "$WINEPREFIX/.ostrevan-ready" ] && exit 0

# No display is needed to make the prefix; keep wineboot from opening one.
DISPLAY= wineboot --init >/dev/null 2>&1
if [ -f "$here/wine-settings.reg" ]; then
  DISPLAY= wine regedit /S "$(winepath -w "$here/wine-settings.reg" 2>/dev/null)" >/dev/null 2>&1
fi
wineserver -w
touch "$WINEPREFIX/.ostrevan-ready"
