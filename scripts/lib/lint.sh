#!/bin/sh
# The tree's static checks, run by the test command after both builds have
# configured (their compile commands are what clang-tidy reads): the layout
# of every C++ file against .clang-format, clang-tidy's checks of
# .clang-tidy over the native and the Windows build, and shellcheck over
# every shell script. Any finding fails the run.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
cd "$root"

echo "== layout (clang-format)"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== layers (which folder may include which)"
# Each folder and the folders whose headers it may include besides its own;
# tests/ may include any. HACKING.md explains the map.
layers="device:
platform:device
binding:device
measure:device,platform
text:
board:device,platform,text
recorder:device,board
cli:device,platform,binding,board,measure,text
winframe:
ui:winframe,res,device,platform,binding,measure
res:
show:res
bench:device,platform,measure,board"
bad=0
for entry in $layers; do
  folder=${entry%%:*}
  allowed=",${entry#*:},$folder,"
  for file in $(git ls-files "$folder/*.cpp" "$folder/*.h"); do
    # shellcheck disable=SC2013 # folder names are single words
    for used in $(sed -n 's/^#include "\([^/"]*\)\/.*/\1/p' "$file" | sort -u); do
      case "$allowed" in
        *",$used,"*) ;;
        *) echo "$file includes $used/, which $folder/ may not use"; bad=1 ;;
      esac
    done
  done
done
# The portable core stays off the platform's headers.
if git grep -n -i '#include <windows.h>' -- device measure; then bad=1; fi
# The program's windows reach the window layer through its one header.
if git grep -n '#include "winframe/' -- ui | grep -v '"winframe/winframe.h"'; then bad=1; fi
[ "$bad" = 0 ]

echo "== shell scripts (shellcheck)"
git ls-files scripts .ci | while read -r file; do
  case "$(head -n 1 "$file" | tr -d '\000')" in '#!/bin/sh'*|'#!/bin/bash'*) echo "$file" ;; esac
done | xargs shellcheck --shell=sh --external-sources

echo "== clang-tidy"
ours="$root/(bench|binding|board|cli|device|measure|platform|recorder|show|tests|text|ui|winframe)/"
run-clang-tidy -quiet -j "$jobs" -p "$root/build/native" "$ours" >"$root/build/tidy-native.txt" 2>&1 ||
  { grep -v '^[0-9]* warnings generated' "$root/build/tidy-native.txt"; exit 1; }

# The Windows build's commands are MinGW's g++; clang reads them as the same
# target with MinGW's own C++ headers. Clang has no -fexec-charset other than
# UTF-8, which changes nothing that the checks look at.
tidy="$root/build/tidy-win32"
mkdir -p "$tidy"
gcc_dir=$(dirname "$(i686-w64-mingw32-g++-posix -print-libgcc-file-name)")
sed -e 's#"command": "[^ ]*g++-posix #"command": "clang++ --target=i686-w64-mingw32 #' \
    -e 's# -fexec-charset=CP932##g' \
    "$root/build/win32/compile_commands.json" >"$tidy/compile_commands.json"
run-clang-tidy -quiet -j "$jobs" -p "$tidy" \
  -extra-arg="-isystem$gcc_dir/include/c++" \
  -extra-arg="-isystem$gcc_dir/include/c++/i686-w64-mingw32" \
  "$ours" >"$root/build/tidy-win32.txt" 2>&1 ||
  { grep -v '^[0-9]* warnings generated' "$root/build/tidy-win32.txt"; exit 1; }
echo "lint: no findings"
