#!/usr/bin/env bash
# Makes docs/installer.png: the first page of the Windows installer as Wine draws it on a
# private Xvfb, in a Japanese locale (so the installer speaks Japanese), with the IPA P Gothic
# font standing in for its font. Builds the win32 preset's installer first if it is missing.
#   scripts/installer-screenshot.sh [output.png]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build="$root/build/win32"
output="${1:-$root/docs/installer.png}"
cmake --preset win32 -S "$root" >/dev/null
cmake --build "$build" --target installer -j "$jobs" >/dev/null
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
setup="$build/quorlin1-$version-setup.exe"

prefix="$build/installer-screenshot-prefix"
run_wine() { QUORLIN_WINEPREFIX="$prefix" "$build/wine-run.sh" "$@"; }

start_xvfb 1024x768x24
work="$(mktemp -d)"
cleanup() {
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

run_wine wineboot -i >/dev/null 2>&1 || true
# The Japanese pages ask for "ＭＳ Ｐゴシック", which Linux lacks; Wine takes a replacement here.
run_wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /t REG_SZ \
  /d 'IPAPGothic' /f >/dev/null 2>&1
# Wine draws the caption's buttons with its Marlett font, read from the prefix's font folder;
# with no window manager on the Xvfb it draws the caption itself.
cp /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/"
run_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
WINEPREFIX="$prefix" wineserver -w

run_wine "$setup" >/dev/null 2>&1 &
window=""
for _ in $(seq 1 100); do
  window="$(xdotool search --name 'quorlin1 セットアップ' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  sleep 0.2
done
if [ -z "$window" ]; then
  echo "installer-screenshot: the installer did not appear" >&2
  exit 1
fi
sleep 2  # the welcome page has drawn its picture and texts
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root "$work/screen.png"
mkdir -p "$(dirname "$output")"
convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
echo "$output"
