#!/bin/sh
# Prints a Unix path as the Windows programs under Wine name it: Wine's
# drive Z: is the root of the file system. Made here rather than asked of
# winepath, which would start Wine, and a Wine started by a script that has
# not yet given it a display would run without one.
#
#   windows-path.sh PATH
set -eu
printf 'Z:%s' "$1" | tr '/' '\134'
