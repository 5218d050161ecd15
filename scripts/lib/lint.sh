#!/bin/sh
# The tree's static checks, run by the test command after both builds have
# configured (their compile commands are what clang-tidy reads): the layout
# of every C++ file against .clang-format, the layers' include rule of
# scripts/lib/layers.txt, shellcheck over every shell script, and
# clang-tidy's checks of .clang-tidy over the native and the Windows build.
# Any finding fails the run, and so does a check that finds nothing to
# check. The files are those on disk (scripts/lib/tree-files.sh), so a copy
# of the tree without git is checked as a checkout is.
#
#   lint.sh [CHECK...]    CHECK: layout, layers, scripts, tidy (default: all)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
cd "$root"
checks=${*:-layout layers scripts tidy}

files=$(mktemp)
trap 'rm -f "$files"' EXIT
"$root/scripts/lib/tree-files.sh" "$root" >"$files"

# Fails the run when a check's list of files is empty: a check that
# silently passes over nothing hides a broken listing.
some() {
  if [ -z "$2" ]; then
    echo "lint: no $1 found to check in $root" >&2
    exit 1
  fi
}

# Runs a command over the lines of its standard input as arguments.
each_line() { tr '\n' '\0' | xargs -0 "$@"; }

# The map's folders, one a line, then those separated by "|" for a regex.
map="$root/scripts/lib/layers.txt"
folders=$(sed -n 's/^\([a-z0-9_]*\):.*/\1/p' "$map")
some "folders in $map" "$folders"
folder_regex=$(echo "$folders" | paste -s -d '|' -)

for check in $checks; do
  case $check in
  layout)
    echo "== layout (clang-format)"
    sources=$(grep -E '\.(cpp|h)$' "$files" || true)
    some "C++ files" "$sources"
    echo "$sources" | each_line clang-format --dry-run --Werror
    ;;
  layers)
    echo "== layers (which folder may include which, $map)"
    bad=0
    layered=$(grep -E "^($folder_regex)/.*\.(cpp|h)$" "$files" || true)
    some "C++ files in the map's folders" "$layered"
    for folder in $folders; do
      allowed=$(sed -n "s/^$folder:[[:space:]]*//p" "$map")
      [ "$allowed" = "*" ] && continue
      allowed=",$(echo "$allowed" | tr -s ' \t' ','),$folder,"
      crossings=$(echo "$layered" | grep "^$folder/" | while read -r file; do
        sed -n 's/^#include "\([^/"]*\)\/.*/\1/p' "$file" | sort -u | while read -r used; do
          case "$allowed" in
          *",$used,"*) ;;
          *) echo "$file includes $used/, which $folder/ may not use" ;;
          esac
        done
      done)
      if [ -n "$crossings" ]; then
        echo "$crossings"
        bad=1
      fi
    done
    # The portable core stays off the platform's headers.
    core=$(grep -E '^(device|measure)/.*\.(cpp|h)$' "$files" || true)
    some "C++ files in device/ and measure/" "$core"
    if echo "$core" | each_line grep -n -i '#include <windows.h>'; then bad=1; fi
    # The program's windows reach the window layer through its one header.
    program=$(grep -E '^ui/.*\.(cpp|h)$' "$files" || true)
    some "C++ files in ui/" "$program"
    if echo "$program" | each_line grep -n -H '#include "winframe/' | grep -v '"winframe/winframe.h"'; then
      bad=1
    fi
    [ "$bad" = 0 ]
    ;;
  scripts)
    echo "== shell scripts (shellcheck)"
    scripts=$(while read -r file; do
      case "$(head -n 1 "$file" | tr -d '\000')" in '#!/bin/sh'* | '#!/bin/bash'*) echo "$file" ;; esac
    done <"$files")
    some "shell scripts" "$scripts"
    echo "$scripts" | each_line shellcheck --shell=sh --external-sources
    ;;
  tidy)
    echo "== clang-tidy"
    # Our sources in the compile commands (not the .rc file, not
    # googletest's), and findings in our headers alone.
    ours="$root/($folder_regex)/.*\.cpp$"
    headers="$root/($folder_regex)/"
    for build in native win32; do
      commands="$root/build/$build/compile_commands.json"
      [ -f "$commands" ] || { echo "lint: $commands is missing; configure the builds first" >&2; exit 1; }
      grep -q -E "\"file\": \"$root/($folder_regex)/[^\"]*\\.cpp\"" "$commands" || some "sources of ours in $commands" ""
    done
    run-clang-tidy -quiet -j "$jobs" -p "$root/build/native" -header-filter="$headers" "$ours" \
      >"$root/build/tidy-native.txt" 2>&1 ||
      { grep -v '^[0-9]* warnings generated' "$root/build/tidy-native.txt"; exit 1; }

    # The Windows build's commands are MinGW's g++; clang reads them as the
    # same target with MinGW's own C++ headers. Clang has no -fexec-charset
    # other than UTF-8, which changes nothing that the checks look at.
    tidy="$root/build/tidy-win32"
    mkdir -p "$tidy"
    gcc_dir=$(dirname "$(i686-w64-mingw32-g++-posix -print-libgcc-file-name)")
    sed -e 's#"command": "[^ ]*g++-posix #"command": "clang++ --target=i686-w64-mingw32 #' \
      -e 's# -fexec-charset=CP932##g' \
      "$root/build/win32/compile_commands.json" >"$tidy/compile_commands.json"
    run-clang-tidy -quiet -j "$jobs" -p "$tidy" -header-filter="$headers" \
      -extra-arg="-isystem$gcc_dir/include/c++" \
      -extra-arg="-isystem$gcc_dir/include/c++/i686-w64-mingw32" \
      "$ours" >"$root/build/tidy-win32.txt" 2>&1 ||
      { grep -v '^[0-9]* warnings generated' "$root/build/tidy-win32.txt"; exit 1; }
    ;;
  *)
    echo "lint: no check named $check (layout, layers, scripts, tidy)" >&2
    exit 2
    ;;
  esac
done
echo "lint: no findings"
