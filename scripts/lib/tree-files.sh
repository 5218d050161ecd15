#!/bin/sh
# Prints the source tree's files, one a line, relative to its root and
# sorted, as the static checks see them: found on disk, so that a copy of
# the tree without git (a source archive unpacked) is checked the same as a
# checkout. Left out are git's own data and the build output: build/,
# where the scripts build, and any other root folder .gitignore names (a
# copy may come without .gitignore, so build/ is named here too).
#
#   tree-files.sh [ROOT]    (default: the tree this script is in)
set -eu
root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
cd "$root"

# Each root folder of .gitignore ("/build/") becomes "-path ./build -o ".
pruned="-path ./build -o"
if [ -f .gitignore ]; then
  pruned="$pruned $(sed -n 's#^/\([^*?/[]*\)/$#-path ./\1 -o#p' .gitignore | tr '\n' ' ')"
fi
# shellcheck disable=SC2086 # $pruned is a list of find's words
find . \( $pruned -name .git \) -prune -o -type f -print | sed 's#^\./##' | LC_ALL=C sort
