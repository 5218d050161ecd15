#!/bin/sh
# Makes the Windows package: installs what is missing (as root), builds the
# two programs, the simulated board and the call recorder for 32-bit
# Windows, and puts them, the demo, the recorder, the user guide and the
# licences into
# build/package/Ostrevan-<version>-win32.zip (or into OUTPUT_FOLDER), whose
# path it prints. scripts/lib/make-package.sh says what goes where and why.
#
#   scripts/package.sh [OUTPUT_FOLDER]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/package}

"$root/scripts/lib/install-deps.sh"
"$root/scripts/lib/build-win32.sh" Ostrevan ostrevan-cli TOLVANIO tolvanio_recorder >/dev/null
mkdir -p "$out"
"$root/scripts/lib/make-package.sh" "$root/build/win32/bin" "$(cd "$out" && pwd)"
