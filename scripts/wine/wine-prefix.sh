#!/bin/sh
# Makes the project's 32-bit Wine prefix once, under a lock so that tests
# starting in parallel wait for it: wineboot, then the settings the tests
# rely on (see the .reg file), then waits for the server to settle.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/wine/wine-env.sh
. "$here/wine-env.sh"

# The marker holds the checksum of the settings imported and the fonts
# added, so that a prefix made with older ones takes the new.
settings="$here/wine-settings.reg"
# Wine's own Marlett (Debian's fonts-wine), with which Wine draws the
# caption's buttons and the check marks; without it they show as the
# letters that stand for them ("r" for the close button). Wine loads it
# from the prefix's Fonts folder.
fonts="/usr/share/wine/fonts/marlett.ttf"
wanted="$(md5sum <"$settings" 2>/dev/null | cut -d' ' -f1) $(basename "$fonts")"
ready="$WINEPREFIX/.ostrevan-ready"
[ "$(cat "$ready" 2>/dev/null)" = "$wanted" ] && exit 0
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
[ "$(cat "$ready" 2>/dev/null)" = "$wanted" ] && exit 0

# No display is needed to make the prefix; keep Wine from opening one, and
# wait for its server to end so that no process of it outlives this
# display-less start.
[ -f "$WINEPREFIX/system.reg" ] || DISPLAY='' wineboot --init >/dev/null 2>&1
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp "$fonts" "$WINEPREFIX/drive_c/windows/Fonts/"
if [ -f "$settings" ]; then
  DISPLAY='' wine regedit /S "$("$here/windows-path.sh" "$settings")" >/dev/null 2>&1
fi
wineserver -w
echo "$wanted" >"$ready"
