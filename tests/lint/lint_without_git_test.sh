#!/bin/sh
# The static checks without git. First the tree itself, copied without its
# .git and build/: the files the checks list there are the files a checkout
# has, the layout, layers and shellcheck checks pass there, and nothing else
# the test command runs calls git. Then small trees of the checks' own
# scripts and a file or two, on which each check must fail: a fault of its
# kind, and no file at all to check, since a check that passes over nothing
# hides a listing that found nothing. (clang-tidy reads the builds' compile
# commands, not the listing, and is left to the test command's own run.)
#
#   lint_without_git_test.sh SCRATCH
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$1
rm -rf "$scratch"
mkdir -p "$scratch"
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# expect_lint TREE STATUS TEXT CHECK...: lint.sh CHECK... in TREE ends with
# STATUS ("pass" or "fail") and, when TEXT is not empty, prints it.
expect_lint() {
  tree=$1 status=$2 text=$3
  shift 3
  if sh "$tree/scripts/lib/lint.sh" "$@" >"$scratch/out.txt" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$status" ]; then
    fail "lint $* in $tree: $got, expected $status"
    cat "$scratch/out.txt"
  elif [ -n "$text" ] && ! grep -q -F -- "$text" "$scratch/out.txt"; then
    fail "lint $* in $tree did not say: $text"
    cat "$scratch/out.txt"
  fi
}

echo "== the tree, copied without .git and build/"
copy="$scratch/tree"
mkdir -p "$copy"
tar -C "$root" --exclude=./.git --exclude=./build -cf - . | tar -C "$copy" -xf -
[ ! -e "$copy/.git" ] || fail "the copy has a .git"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # What a checkout holds: the tracked files still on disk, and new ones
  # git does not ignore.
  git -C "$root" ls-files --cached --others --exclude-standard | LC_ALL=C sort -u |
    while read -r file; do [ -f "$root/$file" ] && echo "$file"; done >"$scratch/git-files.txt"
  sh "$copy/scripts/lib/tree-files.sh" >"$scratch/copy-files.txt"
  diff "$scratch/git-files.txt" "$scratch/copy-files.txt" ||
    fail "the copy's files, as the checks list them, are not the checkout's"
else
  echo "(the tree is no git checkout; its listing is not compared with git's)"
fi
expect_lint "$copy" pass "lint: no findings" layout layers scripts

# The steps the test command runs, the builds' CMake files and the tests'
# scripts: none may need git (this test alone compares with it, above).
# scripts/lib/source-date.sh uses it where it is there and falls back on the
# files' own times where it is not.
callers=$(grep -n -E '(^|[;&|(`]|\$\(|[[:space:]])git[[:space:]]' \
  "$root/CMakeLists.txt" "$root/cmake"/* "$root"/*/CMakeLists.txt "$root"/tests/*/CMakeLists.txt \
  "$root"/scripts/*.sh "$root"/scripts/lib/*.sh "$root"/scripts/wine/* "$root"/tests/*/*.sh |
  grep -v -E '^[^:]*:[0-9]+:[[:space:]]*#' | grep -v '^[^:]*/tests/lint/' |
  grep -v '^[^:]*/scripts/lib/source-date.sh:' || true)
[ -z "$callers" ] || fail "the test command calls git: $callers"

# A tree of the checks' own files, for the faults below; with "sources",
# also a header, a source and a window of the layers the checks look into.
small_tree() {
  tree="$scratch/$1"
  mkdir -p "$tree/scripts/lib" "$tree/tests"
  cp "$root/.clang-format" "$tree/"
  cp "$root/scripts/lib/lint.sh" "$root/scripts/lib/tree-files.sh" "$root/scripts/lib/layers.txt" \
    "$tree/scripts/lib/"
  if [ "${2:-}" = sources ]; then
    mkdir -p "$tree/device" "$tree/measure" "$tree/ui"
    printf '/* a device */\nint Answer();\n' >"$tree/device/a.h"
    source_file "$tree/measure/a.cpp" device/a.h
    source_file "$tree/ui/a.cpp" winframe/winframe.h
  fi
}
# source_file FILE HEADER: a well laid out source that includes HEADER.
source_file() {
  printf '/* a source */\n#include "%s"\n\nint Answer() { return 42; }\n' "$2" >"$1"
}

echo "== nothing to check"
small_tree empty
expect_lint "$scratch/empty" fail "no C++ files found" layout
expect_lint "$scratch/empty" fail "no C++ files in the map's folders found" layers

echo "== build output and git's data are not the tree's"
small_tree built sources
mkdir -p "$scratch/built/build/native" "$scratch/built/.git" "$scratch/built/out"
for stray in build/native/generated.cpp .git/stray.cpp out/stray.cpp; do
  printf 'int  x ;\n' >"$scratch/built/$stray"
done
printf '/out/\n' >"$scratch/built/.gitignore"
expect_lint "$scratch/built" pass "" layout layers
rm "$scratch/built/.gitignore"
expect_lint "$scratch/built" fail "out/stray.cpp" layout

echo "== a fault of each kind"
small_tree faults sources
expect_lint "$scratch/faults" pass "" layout layers scripts
printf 'int  Badly( ) {return 1;}\n' >"$scratch/faults/measure/badly.cpp"
expect_lint "$scratch/faults" fail "measure/badly.cpp" layout
rm "$scratch/faults/measure/badly.cpp"
source_file "$scratch/faults/measure/up.cpp" ui/window.h
expect_lint "$scratch/faults" fail "measure/up.cpp includes ui/, which measure/ may not use" layers
rm "$scratch/faults/measure/up.cpp"
printf '#include <windows.h>\n' >"$scratch/faults/device/windowed.h"
expect_lint "$scratch/faults" fail "device/windowed.h" layers
rm "$scratch/faults/device/windowed.h"
source_file "$scratch/faults/ui/inner.cpp" winframe/window.h
expect_lint "$scratch/faults" fail "ui/inner.cpp" layers
rm "$scratch/faults/ui/inner.cpp"
# shellcheck disable=SC2016 # the script written must hold the $1 unquoted
printf '#!/bin/sh\n# unquoted\necho $1\n' >"$scratch/faults/tests/unquoted.sh"
expect_lint "$scratch/faults" fail "unquoted.sh" scripts

[ "$failures" = 0 ] && echo "lint without git: all passed"
[ "$failures" = 0 ]
