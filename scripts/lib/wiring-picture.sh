#!/bin/sh
# Draws docs/wiring.png, the user guide's wiring picture, from its source
# docs/wiring.svg, so that the guide shows it as its other pictures are
# shown: inline in the HTML guide and by name in pictures\ beside the text
# guide. Run it again whenever wiring.svg changes.
#
#   scripts/lib/wiring-picture.sh
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)

"$root/scripts/lib/install-deps.sh"
rsvg-convert --background-color=white "$root/docs/wiring.svg" | pngtopnm |
  pnmquant 64 2>/dev/null | pnmtopng -compression 9 >"$root/docs/wiring.png"
echo "wiring-picture: wrote $root/docs/wiring.png"
