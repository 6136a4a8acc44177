#!/usr/bin/env bash
# Makes docs/dialog.png: the settings dialog (quorlin1.scr /c) as Wine draws it on a private
# Xvfb, in a Japanese locale, with the IPA P Gothic font standing in for the dialog's font.
# Builds the win32 preset first if the program is missing.
#   scripts/dialog-screenshot.sh            (build dir: build/win32)
#   QUORLIN_BUILD_DIR=build/x scripts/dialog-screenshot.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build="$(cd "$root" && mkdir -p "${QUORLIN_BUILD_DIR:-build/win32}" && cd "${QUORLIN_BUILD_DIR:-build/win32}" && pwd)"
program="$build/quorlin1.scr"
output="${1:-$root/docs/dialog.png}"
if [ ! -x "$build/wine-run.sh" ] || [ ! -f "$program" ]; then
  cmake --preset win32 -S "$root" -B "$build" >/dev/null
  cmake --build "$build" --target quorlin1 -j "$jobs"
fi

# A prefix of its own, so that the font stand-in and the first-use settings touch no other.
prefix="$build/screenshot-prefix"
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
# The dialog asks for "ＭＳ Ｐゴシック", which Linux lacks; Wine takes a replacement from here.
run_wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /t REG_SZ \
  /d 'IPAPGothic' /f >/dev/null 2>&1
# The caption's close box is drawn with Wine's Marlett font (fonts-wine), which this Wine
# reads from the prefix's own font folder.
cp /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/"
# No window manager runs on the Xvfb: Wine draws the caption and the close box itself.
run_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
WINEPREFIX="$prefix" wineserver -w

run_wine "$program" /c >/dev/null 2>&1 &
caption='スクリーンセーバーの設定'
window=""
for _ in $(seq 1 100); do
  window="$(xdotool search --name "$caption" 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  sleep 0.2
done
if [ -z "$window" ]; then
  echo "dialog-screenshot: the dialog did not appear" >&2
  exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$window")"
sleep 1  # the first paint has filled the value boxes
import -window root "$work/screen.png"
mkdir -p "$(dirname "$output")"
convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
echo "$output"
