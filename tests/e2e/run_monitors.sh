#!/usr/bin/env bash
# Runs the multi-monitor driver under Wine on a desktop of several monitors: the Xinerama heads
# of an Xephyr on a private Xvfb, read by Wine through Xinerama in a prefix of its own. The
# frames of angle 0 at each monitor's size come from the native build's OSMesa snapshot, as raw
# RGB in WORK, where the trace of the frames goes too.
# run_monitors.sh WINE_RUN DRIVER SAVER SNAPSHOT PREFIX WORK LAYOUT... [-- DRIVER_ARGUMENT...]
# LAYOUT is Xephyr's arguments, and where given desktop=WxH: Wine's virtual desktop of that size
# on the one head, whose size the driver may change to each mode=WxH (a reference of each too).
set -u
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/common.sh"
wine_run="$1" driver="$2" saver="$3" snapshot="$4" prefix="$5" work="$6"
shift 6
layout=() desktop="" modes=() sizes=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  case "$1" in
    desktop=*) desktop="${1#desktop=}" ;;
    mode=*) modes+=("${1#mode=}") sizes+=("${1#mode=}") ;;
    *) layout+=("$1") ;;
  esac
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
    sizes+=("${argument%%[+@]*}")
    monitors=$((monitors + 1))
  fi
  previous="$argument"
done
for size in "${sizes[@]}"; do
  "$snapshot" -angle 0 -size "$size" "$work/frame-0-$size.png" >/dev/null &&
    convert "$work/frame-0-$size.png" -depth 8 "rgb:$work/frame-0-$size.rgb" || exit 1
done

cleanup() {
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  stop_monitors
}
trap cleanup EXIT
start_monitors "${layout[@]}" || exit 1
use_xinerama "$prefix" "$wine_run"
explorer='HKCU\Software\Wine\Explorer'
if [ -n "$desktop" ]; then
  QUORLIN_WINEPREFIX="$prefix" "$wine_run" reg add "$explorer" /v Desktop /d Default /f &&
    QUORLIN_WINEPREFIX="$prefix" "$wine_run" reg add "$explorer\Desktops" /v Default \
      /d "$desktop" /f
else
  QUORLIN_WINEPREFIX="$prefix" "$wine_run" reg delete "$explorer" /v Desktop /f
fi >/dev/null 2>&1
WINEPREFIX="$prefix" wineserver -w 2>/dev/null
QUORLIN_WINEPREFIX="$prefix" QUORLIN_MONITORS="$monitors" QUORLIN_REFERENCES="$work" \
  QUORLIN_MODES="${modes[*]}" \
  bash "$here/run_e2e.sh" "$wine_run" "$driver" "$saver" "$work/trace.log" "$@"
