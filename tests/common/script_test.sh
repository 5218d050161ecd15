# The start of a test written in sh, sourced by it: script_test_begin BIN
# NAME makes a fresh work folder `work` beside the build's bin folder BIN,
# named NAME, and sets the count of `failures`; fail and ok say a check's
# outcome, with printf rather than echo, since a message may hold a Windows
# path and sh's echo reads its backslashes as escapes.

script_test_begin() {
  # Both are the sourcing test's, which reads them.
  # shellcheck disable=SC2034
  work="$(dirname "$1")/$2"
  rm -rf "$work"
  mkdir -p "$work"
  # shellcheck disable=SC2034
  failures=0
}

fail() {
  printf 'FAIL %s\n' "$*"
  failures=$((failures + 1))
}

ok() { printf 'ok   %s\n' "$*"; }
