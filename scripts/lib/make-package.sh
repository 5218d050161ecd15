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
# The version is the one in Ostrevan.exe's own version record. Every file
# lies in one top-level folder, Ostrevan-<version>/, so that "extract here"
# scatters nothing. The package is put together in a staging folder, one
# step at a time; each step is a function below named stage_<step>, and
# `steps` lists them in order, so a new folder of the package is one more
# function and one more name there. Each EXTRA, a file or a folder, is
# added to the top folder as it is, under its own name (a folder of tools,
# say, built elsewhere).
#
# The same source gives the same ZIP, byte for byte: every time in it is
# the last commit's (SOURCE_DATE_EPOCH, when set, instead), which the strip
# step also writes into the programs' headers, the link writes none
# (CMakeLists.txt), and package/zip.py writes nothing of the machine or the
# moment. SHA256SUMS.txt lists every other file's checksum.
#
# What Windows sees, and why:
# - Texts for people (the guide, the licence, the notices) are UTF-8 with a
#   byte-order mark and CRLF line ends. A double click opens a .txt file in
#   Notepad: with the mark every Notepad since Windows XP reads UTF-8 (without
#   it, one before Windows 10 1903 reads the system's code page, and Japanese
#   shows garbled on a machine of any other language), and before Windows 10
#   1809 Notepad shows a bare LF as no line break at all.
# - The guide is also HTML, one self-contained file per language with its
#   pictures inside, which a double click opens in the browser.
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
staging="$out/$name.staging"
stage="$staging/Ostrevan-$version"
zip="$out/$name.zip"
stripped="$out/$name.stripped"
rm -rf "$staging" "$stripped" "$zip"
mkdir -p "$stage" "$stripped"

SOURCE_DATE_EPOCH=$("$root/scripts/lib/source-date.sh")
export SOURCE_DATE_EPOCH

steps="programs demo diagnose guide readme licence extras sums"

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

# The guide's Markdown, as pandoc reads it: a line break between two
# Japanese characters is no space, and no typographic replacement (smart),
# which would turn the "--" of an option or an address into a dash and its
# quotes into curly ones that a command copied from the guide no longer
# takes.
guide_markdown=markdown+east_asian_line_breaks-smart

# The guide as plain text for Notepad (guide/plain.lua and guide/wrap.py
# say how): no markup, tables as lists, lines of at most 76 columns, a
# picture named by its file in pictures\. LANGUAGE names the word for a
# picture.
guide_text() {
  case $2 in
    ja) word=図 ;;
    *) word=Picture ;;
  esac
  pandoc -f "$guide_markdown" -t plain --wrap=none -L "$root/scripts/lib/guide/plain.lua" \
    -M picture-word="$word" "$1" | python3 "$root/scripts/lib/guide/wrap.py" 76
}

# The guide as one HTML file with its pictures inside it (data: addresses),
# so that it opens whole from wherever it is copied; its first heading is
# the page's title.
guide_html() {
  case $2 in
    ja) font="'Yu Gothic UI', Meiryo, 'MS PGothic', sans-serif" ;;
    *) font="'Segoe UI', Arial, sans-serif" ;;
  esac
  pandoc -f "$guide_markdown" -t html5 -s --self-contained --shift-heading-level-by=-1 \
    --resource-path="$(dirname "$1")" -V lang="$2" -V mainfont="$font" -V maxwidth=50em \
    "$1" -o "$3"
}

# Copies programs into a folder of the package without their symbols and
# debugging information, which are the developers' and would double their
# size; the code is the tested build's, byte for byte. Stripping writes a
# time into the file's header, SOURCE_DATE_EPOCH's; each program is still
# stripped once, and that one copy goes wherever the program goes.
copy_programs() {
  folder=$1
  shift
  for program in "$@"; do
    kept="$stripped/$(printf '%s' "$program" | tr '/' '_')"
    [ -f "$kept" ] || i686-w64-mingw32-strip --strip-all -o "$kept" "$program"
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

# The guide in each language, as HTML and as text, and its pictures, which
# the text names.
stage_guide() {
  mkdir -p "$stage/pictures"
  cp "$root"/docs/*.png "$stage/pictures/"
  for language in ja en; do
    guide_html "$root/docs/guide-$language.md" "$language" "$stage/GUIDE-$language.html"
    guide_text "$root/docs/guide-$language.md" "$language" | windows_text >"$stage/GUIDE-$language.txt"
  done
}

# The read-me-first and the list of changes, at the top; the read-me names
# the version.
stage_readme() {
  sed "s/@VERSION@/$version/" "$root/scripts/lib/package/README.txt" | windows_text >"$stage/README.txt"
  windows_text "$root/scripts/lib/package/CHANGES.txt" >"$stage/CHANGES.txt"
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
  # The notices give the licences they refer to by a path on Debian
  # (/usr/share/common-licenses/GPL-3 and others); each text named goes
  # with them, under its own name. (The GCC Runtime Library Exception in
  # GCC's notice is what lets a program link the libraries in.)
  {
    echo
    echo "The licences these notices name by a path under /usr/share/common-licenses/"
    echo "are in this folder, each under its name there with .txt added:"
  } >>"$stage/notices/README.tmp"
  licences=$(grep -ho '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+-]' \
    "$stage"/notices/*.txt | sort -u)
  for licence in $licences; do
    [ -f "$licence" ] || { echo "make-package: a notice names $licence, not here" >&2; return 1; }
    windows_text "$licence" >"$stage/notices/$(basename "$licence").txt"
    target=$(basename "$(readlink -f "$licence")")
    if [ "$target" = "$(basename "$licence")" ]; then
      echo "  $(basename "$licence").txt" >>"$stage/notices/README.tmp"
    else
      echo "  $(basename "$licence").txt (the same text as $target)" >>"$stage/notices/README.tmp"
    fi
  done
  windows_text "$stage/notices/README.tmp" >"$stage/notices/README.txt"
  rm "$stage/notices/README.tmp"
}

stage_extras() {
  for extra in "$@"; do
    cp -R "$extra" "$stage/"
  done
}

# The checksum of every other file, in the form sha256sum -c reads (with
# "/" between folders, as Windows' own tools accept too), ASCII and CRLF.
stage_sums() {
  (cd "$stage" && LC_ALL=C find . -type f ! -name SHA256SUMS.txt | sed 's|^\./||' | LC_ALL=C sort |
    while IFS= read -r file; do sha256sum -- "$file"; done) | sed 's/$/\r/' >"$stage/SHA256SUMS.txt"
}

for step in $steps; do
  "stage_$step" "$@"
done

python3 "$root/scripts/lib/package/zip.py" "$zip" "$SOURCE_DATE_EPOCH" "$stage"
rm -rf "$staging" "$stripped"
echo "$zip"
