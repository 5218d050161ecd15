#!/bin/sh
# Configures and builds the 32-bit Windows tree in build/win32 with the
# MinGW-w64 toolchain: everything, or the targets given.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cmake -S "$root" -B "$root/build/win32" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
if [ "$#" -gt 0 ]; then
  cmake --build "$root/build/win32" -j "$(nproc 2>/dev/null || echo 2)" --target "$@"
else
  cmake --build "$root/build/win32" -j "$(nproc 2>/dev/null || echo 2)"
fi
