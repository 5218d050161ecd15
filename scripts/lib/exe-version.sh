#!/bin/sh
# Prints the file version of a Windows executable as MAJOR.MINOR.PATCH.BUILD,
# read from its version record: the fixed part of the record starts with
# the signature 0xFEEF04BD, and its third and fourth 32-bit words hold the
# version's high and low halves, each two 16-bit numbers, little-endian.
set -eu
exe=$1
offset=$(LC_ALL=C grep -obUaP '\xbd\x04\xef\xfe' "$exe" | head -n 1 | cut -d: -f1)
if [ -z "$offset" ]; then
  echo "exe-version: $exe has no version record" >&2
  exit 1
fi
# shellcheck disable=SC2046
set -- $(od -An -t u2 -j $((offset + 8)) -N 8 "$exe")
echo "$2.$1.$4.$3"
