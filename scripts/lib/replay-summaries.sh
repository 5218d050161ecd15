#!/bin/sh
# Makes the summaries of the recorded traces (tests/replay/traces/*.stats)
# anew from the traces kept there, natively, with no Wine and no new
# recording: each is what ostrevan-cli --replay TRACE --csv --stats of the
# native build prints on standard error, with the CRLF line ends of the
# Windows program's standard error, so that a summary made here and one
# recorded by replay-traces.sh differ only where the run differs. The
# counts and the frequency's and the duty's figures, which the replay test
# compares, are the recorded run's (a replay gives its readings back, which
# the test checks on the CSVs, left as recorded); the spacing and the Allan
# deviation are those of the trace's times. Run it when the summary's form
# changes, after building ostrevan-cli natively:
#
#   cmake --build build/native --target ostrevan-cli && scripts/lib/replay-summaries.sh
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cli=${1:-$root/build/native/bin/ostrevan-cli}
traces=$root/tests/replay/traces
[ -x "$cli" ] || { echo "no $cli: build ostrevan-cli natively" >&2; exit 1; }

made=0
for trace in "$traces"/*.trace; do
  name=${trace%.trace}
  summary=$(mktemp)
  # The trace alone answers the calls: no board setting may reach them.
  if ! TOLVANIO_SIM=board=absent "$cli" --replay "$trace" --csv --stats 2>"$summary" >/dev/null; then
    cat "$summary" >&2
    rm -f "$summary"
    echo "$trace: the replay failed" >&2
    exit 1
  fi
  awk '{ printf "%s\r\n", $0 }' "$summary" >"$name.stats"
  rm -f "$summary"
  made=$((made + 1))
done
[ "$made" -gt 0 ] || { echo "no traces in $traces" >&2; exit 1; }
echo "$made summaries made anew in $traces"
