#!/usr/bin/env bash
# Makes docs/installer.png: the first page of the Windows installer as Wine draws it on a
# private Xvfb, in a Japanese locale (so the installer speaks Japanese), looking as the settings
# dialog does in dialog-screenshot.sh. Builds the win32 preset's installer first.
# Usage: scripts/installer-screenshot.sh [output png]   (default docs/installer.png)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build="$(build_dir win32)"
output="$(realpath -m "${1:-$root/docs/installer.png}")"
build_preset win32 installer >/dev/null
version="$(project_version "$build")"
setup="$build/quorlin1-$version-setup.exe"

# A prefix of its own, so that the first-use settings touch no other.
prefix="$build/installer-screenshot-prefix"
open_wine_screen "$prefix"

wine_in "$prefix" "$setup" >/dev/null 2>&1 &
if ! window="$(wait_for_window 'quorlin1 セットアップ')"; then
  echo "installer-screenshot: the installer did not appear" >&2
  exit 1
fi
wait_until 20 screen_steady "$work/steady.rgb"  # the welcome page has drawn its picture and texts
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root "$work/screen.png"
mkdir -p "$(dirname "$output")"
convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
echo "$output"
