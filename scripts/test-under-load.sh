#!/bin/sh
# Runs the whole test command as a busy, small machine would: on a few
# cores only (two, as CI has) with other work competing for them, so that a
# test that waits for a time rather than for what it needs shows itself.
# The competing work is busy loops at the test command's own priority, one
# for each core given; the runs go one after another, and the first that
# fails stops the rest.
#
#   scripts/test-under-load.sh [RUNS [CORES [LOADS [FIRST]]]]
#
# RUNS defaults to 1, CORES (the count of cores) to 2, LOADS (the busy
# loops) to CORES, FIRST (the lowest of the cores) to 0; series on other
# cores of one machine, each from its own clone, can run side by side. Each run's output goes to
# build/under-load/run-N.log; the last lines of a failed one are printed.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-1}
cores=${2:-2}
loads=${3:-$cores}
first=${4:-0}

"$root/scripts/lib/install-deps.sh"
command -v taskset >/dev/null 2>&1 || {
  echo "test-under-load: taskset (util-linux) is missing" >&2
  exit 1
}
cpus="$first-$((first + cores - 1))"
logs="$root/build/under-load"
mkdir -p "$logs"

busy=""
stop_load() {
  if [ -n "$busy" ]; then
    # shellcheck disable=SC2086
    kill $busy 2>/dev/null || true
  fi
}
trap stop_load EXIT INT TERM
i=0
while [ "$i" -lt "$loads" ]; do
  taskset -c "$cpus" sh -c 'while :; do :; done' &
  busy="$busy $!"
  i=$((i + 1))
done

run=1
while [ "$run" -le "$runs" ]; do
  log="$logs/run-$run.log"
  start=$(date +%s)
  if taskset -c "$cpus" "$root/scripts/test.sh" >"$log" 2>&1; then
    echo "run $run of $runs on cores $cpus under $loads loads: passed in $(($(date +%s) - start)) s"
  else
    echo "run $run of $runs on cores $cpus under $loads loads: FAILED; $log ends:" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
  run=$((run + 1))
done
