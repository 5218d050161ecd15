#!/bin/sh
# Runs every test of the project: installs what is missing (as root), then
# builds and tests natively under AddressSanitizer and UBSan, then
# cross-builds for 32-bit Windows and runs the same tests, and the window
# tests, under Wine on a virtual X server; last, the run command itself,
# its picture checked against the reading it prints; and the static checks
# of the layout, the layers' include rule, clang-tidy over both builds and
# the scripts, any finding of which fails the run. A test program that
# hangs is stopped after five minutes, far past the longest one's run, and
# fails.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

"$root/scripts/lib/install-deps.sh"

echo "== native build and tests"
cmake -S "$root" -B "$root/build/native" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$root/build/native" -j "$jobs"
ctest --test-dir "$root/build/native" --output-on-failure -j "$jobs" --timeout 300

echo "== 32-bit Windows build and tests under Wine"
"$root/scripts/lib/build-win32.sh"
"$root/scripts/wine/with-display" "$root/scripts/wine/wine-session" ctest --test-dir "$root/build/win32" --output-on-failure -j "$jobs" --timeout 300

echo "== the run command and its picture"
"$root/tests/run/run_command_test.sh"

echo "== static checks"
"$root/scripts/lib/lint.sh"
