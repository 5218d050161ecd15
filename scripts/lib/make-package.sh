#!/bin/sh
# Makes the Windows package Ostrevan-<version>-win32.zip from a built
# Windows tree, and prints its path. Builds nothing: scripts/package.sh
# builds first and then calls this; the package test calls it on the tree
# the tests were built from.
#
#   make-package.sh BIN_FOLDER OUTPUT_FOLDER [EXTRA...]
#
# BIN_FOLDER is the build tree's bin/, with the programs and the simulated
# board; the call recorder is taken from diagnose/ beside it, where the
# build puts it (recorder/CMakeLists.txt).
#
# The version is the one in Ostrevan.exe's own version record. The package
# is put together in a staging folder, one step at a time; each step is a
# function below named stage_<step>, and `steps` lists them in order, so a
# new folder of the package is one more function and one more name there.
# Each EXTRA, a file or a folder, is added at the top of the package as it
# is, under its own name (a folder of tools, say, built elsewhere).
#
# What Windows sees, and why:
# - Texts for people (the guide, the licence, the notices) are UTF-8 with a
#   byte-order mark and CRLF line ends. A double click opens a .txt file in
#   Notepad: with the mark every Notepad since Windows XP reads UTF-8 (without
#   it, one before Windows 10 1903 reads the system's code page, and Japanese
#   shows garbled on a machine of any other language), and before Windows 10
#   1809 Notepad shows a bare LF as no line break at all.
# - The command files are ASCII with CRLF line ends: cmd.exe reads them in
#   the console's code page and misreads labels and long lines with bare LF.
# - Every name in the package is ASCII: Windows' own unpacking of a ZIP reads
#   names in the system's code page and ignores the UTF-8 mark of the format
#   on many versions, so a Japanese name would arrive garbled elsewhere.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$1
out=$2
shift 2

version=$("$root/scripts/lib/exe-version.sh" "$bin/Ostrevan.exe")
name="Ostrevan-$version-win32"
stage="$out/$name.staging"
zip="$out/$name.zip"
stripped="$out/$name.stripped"
rm -rf "$stage" "$stripped" "$zip"
mkdir -p "$stage" "$stripped"

steps="programs demo diagnose guide licence extras"

# A text file for people: UTF-8 with a byte-order mark, CRLF line ends.
windows_text() {
  printf '\357\273\277'
  sed 's/\r$//; s/$/\r/' "$@"
}

# A command file: ASCII, CRLF line ends; fails on anything else.
windows_command() {
  if LC_ALL=C grep -q '[^ -~]' "$1"; then
    echo "make-package: $1 is not plain ASCII" >&2
    return 1
  fi
  sed 's/\r$//; s/$/\r/' "$1"
}

# The guide as plain text: a picture becomes a line naming its file in the
# package's pictures folder; links keep their text and their target; code
# marks go.
guide_text() {
  sed -e 's/^!\[\(.*\)\](\(.*\))$/[\1: pictures\\\2]/' \
      -e 's/\[\([^]]*\)\](\([^)]*\))/\1 (\2)/g' \
      -e 's/`//g' "$1"
}

# Copies programs into a folder of the package without their debugging
# information, which is the developers' and would double their size; the
# code is the tested build's, byte for byte. Stripping writes the time of
# its run into the file's header, so each program is stripped once, and
# that one copy goes wherever the program goes.
copy_programs() {
  folder=$1
  shift
  for program in "$@"; do
    kept="$stripped/$(printf '%s' "$program" | tr '/' '_')"
    [ -f "$kept" ] || i686-w64-mingw32-strip --strip-debug -o "$kept" "$program"
    cp "$kept" "$folder/$(basename "$program")"
  done
}

# Ostrevan.exe and ostrevan-cli.exe at the top, with no TOLVANIO.dll: the
# board maker's library goes beside them (the guide says so).
stage_programs() {
  copy_programs "$stage" "$bin/Ostrevan.exe" "$bin/ostrevan-cli.exe"
}

# The same two programs beside the simulated board, with a command file
# each that feeds it a 1 kHz signal, 25 % high.
stage_demo() {
  mkdir -p "$stage/demo"
  copy_programs "$stage/demo" "$bin/Ostrevan.exe" "$bin/ostrevan-cli.exe" "$bin/TOLVANIO.dll"
  for command in "$root"/scripts/lib/demo/*.cmd; do
    windows_command "$command" >"$stage/demo/$(basename "$command")"
  done
}

# The call recorder alone in a folder of its own: it has the board
# library's name, so it can stand nowhere else, and the user copies it
# beside the programs only to record a real board's calls (the guide says
# how). Only the library itself: its import library and the test stand-ins
# are the developers'.
stage_diagnose() {
  mkdir -p "$stage/diagnose"
  copy_programs "$stage/diagnose" "$bin/../diagnose/TOLVANIO.dll"
}

stage_guide() {
  mkdir -p "$stage/pictures"
  cp "$root"/docs/*.png "$stage/pictures/"
  guide_text "$root/docs/guide-ja.md" | windows_text >"$stage/GUIDE-ja.txt"
  guide_text "$root/docs/guide-en.md" | windows_text >"$stage/GUIDE-en.txt"
}

# The program's licence, and the notices of the run-time libraries linked
# statically into every executable (-static in CMakeLists.txt): GCC's
# libstdc++ and libgcc, and MinGW-w64's C run-time start-up, libmingwex and
# winpthreads. Each notice is the copyright file of the Debian package that
# installed the library, found by asking the compiler where the library is.
stage_licence() {
  windows_text "$root/LICENSE" >"$stage/LICENSE.txt"
  mkdir -p "$stage/notices"
  compiler=i686-w64-mingw32-g++-posix
  {
    echo "Every program of this package (Ostrevan.exe, ostrevan-cli.exe, the"
    printf '%s\n' "demo's TOLVANIO.dll and the recorder's diagnose\\TOLVANIO.dll) carries,"
    echo "linked in statically, these run-time libraries of the compiler; their"
    echo "notices follow in this folder."
    echo
  } >"$stage/notices/README.tmp"
  for library in libstdc++.a libgcc.a libgcc_eh.a libwinpthread.a libmingwex.a libmingw32.a \
    crt2.o; do
    file=$(readlink -f "$($compiler -print-file-name=$library)")
    package=$(dpkg -S "$file" | head -n 1 | cut -d: -f1)
    copyright="/usr/share/doc/$package/copyright"
    [ -f "$copyright" ] || { echo "make-package: no $copyright for $library" >&2; return 1; }
    # One notice per distinct text: GCC's packages share theirs.
    notice="$stage/notices/$package.txt"
    for known in "$stage"/notices/*.txt; do
      [ -f "$known" ] && windows_text "$copyright" | cmp -s - "$known" && notice=$known
    done
    [ -f "$notice" ] || windows_text "$copyright" >"$notice"
    echo "  $library (Debian package $package): $(basename "$notice")" >>"$stage/notices/README.tmp"
  done
  # The compiler's notice gives its licence, the GPL version 3, by a path
  # on Debian; the text goes with it. (The GCC Runtime Library Exception
  # in that notice is what lets a program link the libraries in.)
  windows_text /usr/share/common-licenses/GPL-3 >"$stage/notices/GPL-3.txt"
  echo "  GPL-3.txt: the GNU General Public License, version 3, named there" >>"$stage/notices/README.tmp"
  windows_text "$stage/notices/README.tmp" >"$stage/notices/README.txt"
  rm "$stage/notices/README.tmp"
}

stage_extras() {
  for extra in "$@"; do
    cp -R "$extra" "$stage/"
  done
}

for step in $steps; do
  "stage_$step" "$@"
done

# cmake's own archiver: nothing more to install for the ZIP.
(cd "$stage" && cmake -E tar cf "$zip" --format=zip -- *)
rm -rf "$stage" "$stripped"
echo "$zip"
