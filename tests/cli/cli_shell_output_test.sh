#!/bin/sh
# ostrevan-cli.exe under Wine writing into a shell's pipe whose reader goes
# away (| head -n 1): the run ends quietly, with status 3 and nothing on
# standard error, the board closed. A shell's pipe is a Unix pipe, which
# Wine fails otherwise than the Windows pipes of the in-process tests.
#
#   cli_reader_gone_test.sh BIN
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "$1" && pwd)
work="$(dirname "$bin")/cli-reader-gone"
rm -rf "$work"
mkdir -p "$work"
trace="$work/trace.txt"
{
  TOLVANIO_SIM="trace=$("$root/scripts/wine/windows-path.sh" "$trace")" \
    "$root/scripts/wine/wine-run" "$bin/ostrevan-cli.exe" --interval 0 </dev/null \
    2>"$work/err.txt" && echo 0 >"$work/status.txt" || echo $? >"$work/status.txt"
} | head -n 1 >/dev/null
status=$(cat "$work/status.txt")
said=$(cat "$work/err.txt")
last=$(grep -v '^#' "$trace" | tail -n 1 | tr -d '\r')
failed=0
[ "$status" = 3 ] || { echo "FAIL status $status, not 3"; failed=1; }
[ -z "$said" ] || { printf 'FAIL said: %s\n' "$said"; failed=1; }
case "$last" in
  Tolvan_Close*) ;;
  *) printf 'FAIL the last call is %s\n' "$last"; failed=1 ;;
esac
[ "$failed" = 0 ] && echo "cli reader gone: ended quietly, the board closed"
exit "$failed"
