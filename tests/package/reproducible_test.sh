#!/bin/sh
# The same source gives the same package, byte for byte: the programs are
# built a second time in another folder (a build tree of this test's, with
# no tests; through ccache when the environment asks for it, as the first
# build was), the package is made from each build in a folder of its own,
# and the two ZIP files must be one. The first build is the tested one in
# BIN.
#
#   reproducible_test.sh BIN
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "$1" && pwd)
build=$(dirname "$bin")
again="$build/reproducible"
programs="Ostrevan ostrevan-cli TOLVANIO tolvanio_recorder"

cmake -S "$root" -B "$again/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DOSTREVAN_TESTS=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$again/build" -j 2 --target $programs >/dev/null

rm -rf "$again/first" "$again/second"
mkdir -p "$again/first" "$again/second"
first=$("$root/scripts/lib/make-package.sh" "$bin" "$again/first")
second=$("$root/scripts/lib/make-package.sh" "$again/build/bin" "$again/second")
if cmp -s "$first" "$second"; then
  echo "ok   two builds in two folders, one package: $(sha256sum "$first" | cut -d' ' -f1)"
  echo "reproducible: all checks passed"
else
  for program in bin/Ostrevan.exe bin/ostrevan-cli.exe bin/TOLVANIO.dll diagnose/TOLVANIO.dll; do
    cmp -s "$build/$program" "$again/build/$program" || echo "FAIL $program differs between the builds"
  done
  echo "FAIL the two packages differ: $(cmp "$first" "$second" || true)"
  exit 1
fi
