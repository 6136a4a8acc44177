#!/bin/sh
# wine-session.sh <wine-run.sh>: run by CTest as a fixture, keeps a Wine session of the prefix
# (QUORLIN_WINEPREFIX's, or the build's) until that CTest run ends. Each test case is a Wine
# process of its own; without a session, Wine's server and system processes start again with
# each case, and as they hold the case's output open for the seconds they linger after it,
# every case would take about 3 s longer. Here they start apart from any test's output.
wine_run="$1"
ctest_pid="$PPID"
# cmd reads its commands from standard input and ends at its end, when the CTest run has ended.
setsid sh -c 'tail --pid="$1" -f /dev/null | "$2" cmd' sh "$ctest_pid" "$wine_run" \
  </dev/null >/dev/null 2>&1 &
# Once a program has run to its end, the server and the system processes are up: the first
# case does not start them (and hold them) itself.
"$wine_run" cmd /c exit </dev/null >/dev/null 2>&1
