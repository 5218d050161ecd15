#!/bin/sh
# Whether a reading stays right or marked when the program is held up at
# random moments, as on a busy PC: ostrevan-cli on the simulated board with
# stall= rules drawn at random over the run's calls of the gate's read,
# TimerReadCaptureCnt (the call a hold-up can make stale), and a few of the
# gate's start and stop. For each signal it prints how many readings came
# in range, how many were marked, and how many in range lie more than one
# step of the re-count's gate from the signal: the figure that must be 0. A
# measurement kept in docs/measurements/stalls.txt, not a test: it runs for
# minutes.
#
# Usage: bench/stalls.sh LABEL COUNT STALLS SEED CLI [ARG...]
#   LABEL   a name for the platform, printed above the table
#   COUNT   readings a signal (20000 for the kept figures)
#   STALLS  stall rules a signal, each holding one call up 20 to 80 ms
#   SEED    seeds the draws, so that a run repeats its rules
#   CLI     the command that runs ostrevan-cli, e.g. build/native/bin/ostrevan-cli
set -eu

[ "$#" -ge 5 ] || { echo "usage: $0 LABEL COUNT STALLS SEED CLI [ARG...]" >&2; exit 2; }
label=$1 count=$2 stalls=$3 seed=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each signal: its frequency and one step of the gate its re-count uses.
signals="1000037 50
4000123 100"

printf '%s, --interval 0, %s readings a signal, %s stalls of 20 to 80 ms drawn from seed %s\n' \
  "$label" "$count" "$stalls" "$seed"
printf '%-12s %9s %9s %9s %16s\n' "signal Hz" "readings" "in range" "marked" "wrong in range"
printf '%s\n' "$signals" | while read -r freq step; do
  # The calls of each function in a reading, from a short traced run.
  TOLVANIO_SIM="freq=$freq,trace=$work/probe.trace" "$@" --count 20 --interval 0 \
    </dev/null >/dev/null
  reads=$(grep -c '^Tolvan_TimerReadCaptureCnt(' "$work/probe.trace")
  starts=$(grep -c '^Tolvan_TimerStartA(' "$work/probe.trace")
  rm -f "$work/probe.trace"
  rules=$(awk -v n="$stalls" -v seed="$seed" -v reads="$reads" -v starts="$starts" \
    -v count="$count" 'BEGIN {
      srand(seed)
      for (i = 0; i < n; i++) {
        # Nine in ten on the gate read, the rest on the start and the stop.
        pick = rand()
        if (pick < 0.9) { name = "TimerReadCaptureCnt"; per = reads }
        else if (pick < 0.95) { name = "TimerStartA"; per = starts }
        else { name = "TimerStop"; per = starts }
        call = 1 + int(rand() * per / 20 * count)
        printf ",stall=%s@%d:%d", name, call, 20 + int(rand() * 61)
      }
    }')
  TOLVANIO_SIM="freq=$freq$rules" "$@" --csv --interval 0 --count "$count" </dev/null |
    tr -d '\r' >"$work/run.csv"
  awk -F, -v f="$freq" -v step="$step" '
    NR == 1 { for (i = 1; i <= NF; i++) column[$i] = i; next }
    {
      n++
      if ($column["out_of_range"] == 1) { marked++; next }
      in_range++
      off = $column["shown_hz"] - f
      if (off < 0) off = -off
      if (off > step) wrong++
    }
    END { printf "%-12s %9d %9d %9d %16d\n", f, n, in_range, marked, wrong }' "$work/run.csv"
done
