#!/usr/bin/env bash
# Makes docs/monitors.png: the full-screen saver on a desktop of two monitors, a 1024x768 primary
# screen and an 800x600 one to its right (Xinerama heads of an Xephyr on a private Xvfb, read by
# Wine through Xinerama), each monitor's picture side by side with a grey gap between them. The
# stored step is 0, so both show the frame of angle 0. Builds the win32 preset's saver first.
# Usage: scripts/monitors-screenshot.sh [output png]   (default docs/monitors.png)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build="$(build_dir win32)"
output="$(realpath -m "${1:-$root/docs/monitors.png}")"
build_preset win32 quorlin1 >/dev/null

prefix="$build/monitors-screenshot-prefix"
work="$(mktemp -d)"
close() {
  stop_prefix "$prefix"
  stop_monitors
  rm -rf "$work"
}
trap close EXIT
start_monitors -screen 1024x768 -screen 800x600
use_xinerama "$prefix"
wine_in "$prefix" reg add 'HKCU\Control Panel\ScreenSaver\quorlin1' /v angle /t REG_DWORD /d 0 \
  /f >/dev/null 2>&1

wine_in "$prefix" "$build/quorlin1.scr" /s >/dev/null 2>&1 &
if ! wait_for_window '^Screen Saver$' >/dev/null; then
  echo "monitors-screenshot: the saver did not appear" >&2
  exit 1
fi
wait_until 30 eval 'screen_lit 1024x768+0+0 && screen_lit 800x600+1024+0'  # frames on both
import -window root "$work/screen.png"
mkdir -p "$(dirname "$output")"
convert "$work/screen.png" -crop 1024x768+0+0 +repage \
  \( "$work/screen.png" -crop 800x600+1024+0 +repage -background '#808080' -splice 16x0 \) \
  -background '#808080' -gravity north +append "$output"
xdotool key space
echo "$output"
