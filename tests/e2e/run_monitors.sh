#!/usr/bin/env bash
# Runs the multi-monitor driver under Wine on a desktop of several monitors: the Xinerama heads
# of an Xephyr on a private Xvfb, read by Wine through Xinerama in a prefix of its own. The
# frames of angle 0 at each monitor's size come from the native build's OSMesa snapshot, as raw
# RGB in WORK, where the trace of the frames goes too.
# run_monitors.sh WINE_RUN DRIVER SAVER SNAPSHOT PREFIX WORK XEPHYR_ARGUMENT... [-- DRIVER_ARGUMENT...]
set -u
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/common.sh"
wine_run="$1" driver="$2" saver="$3" snapshot="$4" prefix="$5" work="$6"
shift 6
layout=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  layout+=("$1")
  shift
done
[ $# -eq 0 ] || shift

if [ ! -x "$snapshot" ]; then
  echo "run_monitors: no snapshot program at $snapshot: build the native preset first" >&2
  exit 1
fi
rm -rf "$work"
mkdir -p "$work"
monitors=0 previous=""
for argument in "${layout[@]}"; do
  if [ "$previous" = "-screen" ]; then
    size="${argument%%[+@]*}"
    "$snapshot" -angle 0 -size "$size" "$work/frame-0-$size.png" >/dev/null &&
      convert "$work/frame-0-$size.png" -depth 8 "rgb:$work/frame-0-$size.rgb" || exit 1
    monitors=$((monitors + 1))
  fi
  previous="$argument"
done

cleanup() {
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  stop_monitors
}
trap cleanup EXIT
start_monitors "${layout[@]}" || exit 1
use_xinerama "$prefix" "$wine_run"
QUORLIN_WINEPREFIX="$prefix" QUORLIN_MONITORS="$monitors" QUORLIN_REFERENCES="$work" \
  bash "$here/run_e2e.sh" "$wine_run" "$driver" "$saver" "$work/trace.log" "$@"
