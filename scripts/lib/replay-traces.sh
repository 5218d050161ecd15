#!/bin/sh
# Records the traces the replay's tests replay (tests/replay/traces/):
# ostrevan-cli of the Windows build run under Wine through the call
# recorder on the simulated board, once for each setting below, each trace
# kept with the CSV and the summary its run printed, which a replay must
# give back. A gate's poll repeats one call back to back, some thousand
# times a reading on the simulated board; each run of a repeated call is
# thinned to its first two and last two, which leaves every reading as it
# was (a replay ends a poll where the trace's calls say, not by their
# number) and the traces a few kilobytes. Run it after building the test's folders, inside a display:
#
#   scripts/lib/build-win32.sh replay_cli_folders
#   scripts/wine/with-display scripts/wine/wine-session scripts/lib/replay-traces.sh
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
through=$root/build/win32/tests/replay/through
out=$root/tests/replay/traces
[ -f "$through/ostrevan-cli.exe" ] || { echo "no $through/ostrevan-cli.exe: build replay_cli_folders" >&2; exit 1; }
mkdir -p "$out"

# Keeps the first two and the last two lines of each run of lines that make
# the same call with the same results (the text from "Tolvan_" on).
thin() {
  awk '
    function flush() {
      if (n > 4) { print first1; print first2; print last1; print last2 }
      else for (i = 1; i <= n; i++) print kept[i]
      n = 0
    }
    {
      at = index($0, "Tolvan_")
      k = at ? substr($0, at) : "note " NR
      if (n > 0 && k != key) flush()
      key = k
      n++
      if (n <= 4) kept[n] = $0
      if (n == 1) first1 = $0
      if (n == 2) first2 = $0
      last1 = last2; last2 = $0
    }
    END { flush() }'
}

# record NAME READINGS TOLVANIO_SIM
record() {
  raw=$out/$1.recorded
  rm -f "$raw"
  TOLVANIO_SIM=$3 TOLVANIO_TRACE=$("$root/scripts/wine/windows-path.sh" "$raw") \
    "$root/scripts/wine/wine-run" "$through/ostrevan-cli.exe" --csv --stats --count "$2" \
    --interval 0 >"$out/$1.csv" 2>"$out/$1.stats"
  thin <"$raw" >"$out/$1.trace"
  echo "$1: $(wc -l <"$raw") lines recorded, $(wc -l <"$out/$1.trace") kept"
  rm -f "$raw"
}

record 1khz 3 freq=1000,duty=50,seed=1
record 60hz 3 freq=60,duty=25,seed=2
record 4mhz 3 freq=4000000,seed=3
record 9mhz 3 freq=9000000,seed=4
record no-signal 2 freq=0
# A failed poll, a failed final status read of the capture, a failed clock
# setting of the second count, each in another reading.
record failures 4 freq=1000,seed=5,fail=TimerReadCaptureCnt@3,fail=PortRead8@4,fail=TimerSetClk@14
record unplug 4 freq=1000,seed=6,unplug=0.2
