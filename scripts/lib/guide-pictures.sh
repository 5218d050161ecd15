#!/bin/sh
# Makes the user guide's pictures in docs/ from the real program under
# Wine, through ostrevan-show on the simulated board: the live counter, a
# reading out of range, no signal at all, the version box and the message
# of a board that cannot be opened. Run it again whenever the window
# changes; the guides and the README show these files. It fails when a
# caption's buttons come out as letters (guide/caption_buttons.py).
#
#   scripts/lib/guide-pictures.sh
#   scripts/lib/guide-pictures.sh --check   (only checks the pictures there)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
bin="$root/build/win32/bin"
docs="$root/docs"
# The pictures this makes, each a window with its caption.
pictures="counter-live counter-out-of-range counter-no-signal version-box no-board"

# The caption's buttons drawn with Wine's Marlett, not as letters.
check() {
  for picture in $pictures; do
    set -- "$@" "$docs/$picture.png"
  done
  python3 "$root/scripts/lib/guide/caption_buttons.py" "$@"
}

if [ "${1:-}" = --check ]; then
  check
  exit
fi

if [ "${1:-}" != --inside ]; then
  "$root/scripts/lib/install-deps.sh"
  "$root/scripts/lib/build-win32.sh" Ostrevan TOLVANIO ostrevan-show >/dev/null
  # One virtual display and one Wine session for all the pictures.
  exec "$root/scripts/wine/with-display" "$root/scripts/wine/wine-session" "$0" --inside
fi

windows_path() { "$root/scripts/wine/windows-path.sh" "$1"; }

# shoot NAME SIGNAL [OPTION...]: one picture, docs/NAME.png, of the program
# on the simulated board set up by SIGNAL; prints what ostrevan-show saw.
shoot() {
  name=$1
  signal=$2
  shift 2
  status=0
  said=$(TOLVANIO_SIM=$signal "$root/scripts/wine/wine-run" "$bin/ostrevan-show.exe" \
    --screenshot "$(windows_path "$docs/$name.png")" "$@" | iconv -f CP932 -t UTF-8) || status=$?
  printf '%s: %s\n' "$name" "$(printf '%s\n' "$said" | grep -v '^screenshot:\|^fields:')"
  [ -s "$docs/$name.png" ] || { echo "guide-pictures: no $name.png (status $status)" >&2; exit 1; }
  # The driver writes its PNGs uncompressed; netpbm packs them for the tree.
  pngtopnm "$docs/$name.png" | pnmtopng -compression 9 >"$docs/$name.png.tmp"
  mv "$docs/$name.png.tmp" "$docs/$name.png"
}

for picture in $pictures; do
  rm -f "$docs/$picture.png"
done
shoot counter-live freq=1000,duty=25,seed=1
shoot counter-out-of-range freq=9000000,seed=1
shoot counter-no-signal freq=0
shoot version-box freq=1000,duty=25,seed=1 --version-box --ticks 1
# ostrevan-show ends with status 1 when the board cannot be opened: here
# that is the picture wanted.
shoot no-board board=absent
check
