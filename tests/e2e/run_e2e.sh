#!/usr/bin/env bash
# Runs the end-to-end driver under Wine. Its Unix standard error, which the programs it
# starts inherit and where Wine writes their traces, goes to a file that the driver reads
# to count the frames a saver draws. DISPLAY comes from the environment.
set -u
wine_run="$1" driver="$2" saver="$3" trace="$4"
shift 4
: >"$trace"
export QUORLIN_SAVER="$saver" QUORLIN_TRACE="$trace"
"$wine_run" "$driver" "$@" 2>>"$trace"
status=$?
# On failure, what was not a frame trace (the driver's own complaints) goes to the log.
[ "$status" -eq 0 ] || grep -v ':trace:wgl:' "$trace" | tail -n 40 >&2
exit "$status"
