#!/bin/sh
# Installs, as root and only when something is missing, the Debian packages
# a command of the project needs. `install-deps.sh run`: what building and
# running the counter needs (the run command's): the native toolchain,
# GoogleTest's sources and Python (the build configures the tests too), the i686
# MinGW-w64 cross compiler, 32-bit Wine on the i386 architecture, a virtual
# X server, the Japanese locale and fonts that the window's texts need,
# Wine's own fonts, whose Marlett draws the caption buttons, and the tools
# that turn a screen grab into a PNG. With no argument, all that and what
# the tests and the package need besides: the static checks' clang-format,
# clang-tidy and shellcheck; the office suite's headless spreadsheet and the
# PDF renderer that draw the guide's picture of a CSV opened in a
# spreadsheet, and the SVG renderer that draws its wiring picture; for the
# package, pandoc (the guide's HTML and text) and
# Chromium (the HTML guide tried in a browser); for the run's SVG picture
# xmllint, and libpng to read its screenshot back.
# Safe to run again: it does nothing when all is present.
set -eu

packages="cmake ninja-build g++ make googletest python3
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32:i386
  xvfb x11-utils xdotool netpbm locales-all fonts-ipafont-gothic fonts-ipafont-mincho fonts-wine"
case "${1:-all}" in
  run) ;;
  all)
    packages="$packages libgtest-dev
  clang-format clang-tidy shellcheck pandoc chromium
  libreoffice-calc-nogui poppler-utils librsvg2-bin libxml2-utils libpng-dev"
    ;;
  *)
    echo "usage: $0 [run]" >&2
    exit 2
    ;;
esac

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" != 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    exec sudo "$0" "$@"
  fi
  echo "install-deps: missing packages:$missing; run this script as root" >&2
  exit 1
fi

case " $(dpkg --print-foreign-architectures | tr '\n' ' ') " in
  *" i386 "*) ;;
  *) dpkg --add-architecture i386 ;;
esac
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
# shellcheck disable=SC2086
apt-get install -y -q --no-install-recommends $missing
