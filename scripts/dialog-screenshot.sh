#!/usr/bin/env bash
# Makes docs/dialog.png: the settings dialog (quorlin1.scr /c) as Wine draws it on a private
# Xvfb, in a Japanese locale, looking as it does under scripts/run.sh configure.
# Usage: scripts/dialog-screenshot.sh [output png]   (default docs/dialog.png)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

output="$(realpath -m "${1:-$root/docs/dialog.png}")"
build="$(build_dir win32)"
build_preset win32 quorlin1 >/dev/null

# A prefix of its own, so that the first-use settings touch no other.
prefix="$build/screenshot-prefix"
work="$(mktemp -d)"
cleanup() {
  stop_prefix "$prefix"
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb 1024x768x24
init_prefix "$prefix"
use_windows_look "$prefix"

wine_in "$prefix" "$build/quorlin1.scr" /c >/dev/null 2>&1 &
caption='スクリーンセーバーの設定'
if ! window="$(wait_for_window "$caption")"; then
  echo "dialog-screenshot: the dialog did not appear" >&2
  exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$window")"
sleep 1  # the first paint has filled the value boxes
import -window root "$work/screen.png"
mkdir -p "$(dirname "$output")"
convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
echo "$output"
