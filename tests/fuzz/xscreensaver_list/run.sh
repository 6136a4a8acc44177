#!/usr/bin/env bash
# Fuzzes quorlin1-xscreensaver's reading of ~/.xscreensaver for SECONDS (fuzz.pl says how):
# every seed of corpus/ first, then random files. Prints
# "xscreensaver_list: executions N, findings M"; an input that fails is saved in FINDINGS
# (build/fuzz/findings/xscreensaver_list unless given) beside a note of what failed, and the
# exit status is then 1. QUORLIN_FUZZ_SEED=n repeats a run's random inputs.
#   tests/fuzz/xscreensaver_list/run.sh SECONDS [FINDINGS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
seconds="${1:-}"
case "$seconds" in
  '' | *[!0-9]*) echo "usage: $0 SECONDS [FINDINGS]" >&2; exit 2 ;;
esac
findings="${2:-$root/build/fuzz/findings/xscreensaver_list}"
exec perl "$here/fuzz.pl" "$seconds" "$here/corpus" "$findings" "$root/x11/xscreensaver_list.pl" \
  "$root/tests/x11/xscreensaver_files.pl"
