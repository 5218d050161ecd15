#!/bin/sh
# How many readings a second ostrevan-cli gives with --interval 0, by the
# band of the signal, on the simulated board: the cycle's length is set by
# the gates it counts with and the period capture's waits, which depend on
# the frequency. Each band runs COUNT back-to-back readings and takes the
# rate from the readings' own elapsed_s column, so the program's start and
# the board's opening are not in the figure. A measurement kept in
# docs/measurements/rates.txt, not a test: the figures depend on the machine.
#
# Usage: bench/rates.sh LABEL COUNT CLI [ARG...]
#   LABEL  a name for the platform, printed above the table
#   CLI    the command that runs ostrevan-cli, with its leading words, e.g.
#          build/native/bin/ostrevan-cli, or
#          scripts/wine/wine-run build/win32/bin/ostrevan-cli.exe
set -eu

if [ "$#" -lt 3 ]; then
  echo "usage: $0 LABEL COUNT CLI [ARG...]" >&2
  exit 2
fi
label=$1
count=$2
shift 2

# Each band: a setting of the simulated board and what it stands for. One
# frequency in each stretch where the cycle does something different.
bands="0|no signal
10|10 Hz (below the range)
47|47 Hz (below the range)
47.68|47.68 Hz (just below the range)
47.7|47.7 Hz (the bottom of the range)
60|60 Hz (period at the slowest clock)
150|150 Hz (period at a quarter of the clock)
300|300 Hz (period at half the clock)
1000|1 kHz (period at the fastest clock)
29990|29.99 kHz (the last shown by the period)
100000|100 kHz (20 ms gate and a period)
250000|250 kHz (the last with a period)
300000|300 kHz (20 ms gate, no period)
2900000|2.9 MHz (20 ms gate)
4000000|4 MHz (10 ms gate)
8000000|8 MHz (5 ms gate)"

printf '%s, --interval 0, %s readings a band\n' "$label" "$count"
printf '%-42s %10s %10s\n' "signal" "readings/s" "ms apart"
printf '%s\n' "$bands" | while IFS='|' read -r freq what; do
  # elapsed_s is the second column and holds no comma or quote.
  last=$(TOLVANIO_SIM="freq=$freq,duty=50" "$@" --csv --interval 0 --count "$count" </dev/null |
    tr -d '\r' | awk -F, 'NR > 1 { last = $2 } END { print last }')
  awk -v what="$what" -v n="$count" -v s="$last" 'BEGIN {
    if (s <= 0) { printf "%-42s %10s %10s\n", what, "-", "-"; exit }
    printf "%-42s %10.1f %10.1f\n", what, (n - 1) / s, 1000 * s / (n - 1)
  }'
done
