# shellcheck shell=bash
# The shell tests' checks and their tally: each check prints one line, and finish ends the test
# with 1 where any failed. Sourced. The tests use set -u but not -e: a failing command is a
# check's answer, and the test goes on to the next check, so that one run names every fault.
failures=0
pass() { echo "ok:   $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() {  # check <what> <command...>
  local what="$1"; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
# The closing line and the exit status of the test.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}
