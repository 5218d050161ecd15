#!/bin/sh
# Prints the time the package's files take, in seconds since 1970, as
# SOURCE_DATE_EPOCH gives it: SOURCE_DATE_EPOCH itself when set; in a git
# checkout, its last commit's time, so that every clone of one commit makes
# the same bytes; in a tree that is no checkout (a source archive unpacked,
# or no git on the machine), the newest time of the tree's own files, which
# an archive keeps. Git is used when it is there, never needed.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  echo "$SOURCE_DATE_EPOCH"
  exit 0
fi
if command -v git >/dev/null 2>&1 &&
  committed=$(git -C "$root" log -1 --format=%ct 2>/dev/null) && [ -n "$committed" ]; then
  echo "$committed"
  exit 0
fi
newest=$("$root/scripts/lib/tree-files.sh" "$root" | (cd "$root" && tr '\n' '\0' | xargs -0 stat -c %Y) |
  sort -n | tail -n 1)
if [ -z "$newest" ]; then
  echo "source-date: no file in $root to take the package's time from; set SOURCE_DATE_EPOCH" >&2
  exit 1
fi
echo "$newest"
