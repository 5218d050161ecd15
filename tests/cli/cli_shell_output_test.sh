#!/bin/sh
# ostrevan-cli.exe's standard output under Wine as a shell gives it, which
# Wine fails otherwise than the Windows handles of the in-process tests:
# - a pipe whose reader goes away (| head -n 1): the run ends quietly, with
#   status 3 and nothing said, the board's last call its close;
# - a disk that fills under the readings during the run, or under the
#   picture at its end: the real cause said, and the picture's file as it
#   was. A file-size limit (ulimit -f, its signal ignored) stands in for
#   the full disk: both cut a write short with no error of the system's.
#
#   cli_shell_output_test.sh BIN
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "$1" && pwd)
# shellcheck source=tests/common/script_test.sh
. "$root/tests/common/script_test.sh"
script_test_begin "$bin" cli-shell-output

# run NAME TRACE ARGS...: ostrevan-cli.exe, with the board's trace in
# NAME.trace when TRACE is 1, its standard output this function's, its
# status and standard error kept.
run() {
  name=$1
  sim=freq=5000000
  [ "$2" = 1 ] && sim="$sim,trace=$("$root/scripts/wine/windows-path.sh" "$work/$1.trace")"
  shift 2
  TOLVANIO_SIM=$sim "$root/scripts/wine/wine-run" "$bin/ostrevan-cli.exe" "$@" </dev/null \
    2>"$work/$name.err" && echo 0 >"$work/$name.status" || echo $? >"$work/$name.status"
}

# check NAME STATUS SAID: the status, and standard error exactly SAID.
check() {
  status=$(cat "$work/$1.status")
  said=$(tr -d '\r' <"$work/$1.err")
  [ "$status" = "$2" ] || fail "$1: status $status, not $2"
  [ "$said" = "$3" ] || fail "$1: said \"$said\", not \"$3\""
}

# Wine started before the limit, which is the program's alone.
"$root/scripts/wine/wine-run" cmd /c exit </dev/null >/dev/null 2>&1 || true

{ run reader_gone 1 --interval 0; } | head -n 1 >/dev/null
check reader_gone 3 ""
case "$(tail -n 1 "$work/reader_gone.trace" | tr -d '\r')" in
  Tolvan_Close*) ;;
  *) fail "reader_gone: the board's last call is not its close" ;;
esac

# At a steady 5 MHz every row of the readings is 103 bytes after a header
# of 135 (CRLF ends), so no row begins exactly at the 8,192-byte limit (see
# the picture's case below for why one must not).
(
  trap '' XFSZ
  ulimit -f 16
  run readings_fill_the_disk 0 --interval 0 --csv >"$work/readings.csv"
)
check readings_fill_the_disk 3 "ostrevan-cli: cannot write the readings: No space left on device"

# A picture the disk cannot hold: the cause said, and the file of its name
# as it was, with no cut picture beside it. The limit is no multiple of the
# C runtime's 4,096-byte buffer, so that a write always stops short within
# it, as on a full disk; one that began exactly at the limit would be
# refused outright, which Wine reports as a device's failure (error 31).
printf 'an older picture\n' >"$work/run.svg"
(
  cd "$work"
  trap '' XFSZ
  ulimit -f 7
  run picture_fills_the_disk 0 --interval 0 --count 40 --plot run.svg >/dev/null
)
check picture_fills_the_disk 3 \
  "ostrevan-cli: cannot write the plot \"run.svg\": No space left on device"
[ "$(cat "$work/run.svg")" = "an older picture" ] ||
  fail "picture_fills_the_disk: run.svg is not the older picture"
leftover=$(find "$work" -name 'run.svg?*')
[ -z "$leftover" ] || fail "picture_fills_the_disk: left behind: $leftover"
[ "$failures" -eq 0 ] || exit 1
echo "cli shell output: each ended as it should"
