#!/usr/bin/env bash
# Makes docs/dialog.png: the settings dialog (quorlin1.scr /c) as Wine draws it on a private
# Xvfb, in a Japanese locale, looking as it does under scripts/run.sh configure; with
# --locale en_US.UTF-8 (any locale whose language is not Japanese) the English dialog, into
# docs/dialog-en.png.
# Usage: scripts/dialog-screenshot.sh [--locale LOCALE] [output png]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

locale=ja_JP.UTF-8
if [ "${1:-}" = --locale ]; then
  locale="$2"
  shift 2
fi
export QUORLIN_LANG="$locale"
case "$locale" in
  ja_JP*) caption='スクリーンセーバーの設定' default_output="$root/docs/dialog.png" suffix="" ;;
  *) caption='Screen saver settings' default_output="$root/docs/dialog-en.png" suffix="-${locale%%.*}" ;;
esac
output="$(realpath -m "${1:-$default_output}")"
build="$(build_dir win32)"
build_preset win32 quorlin1 >/dev/null

# A prefix of its own for each locale, so that the first-use settings touch no other.
prefix="$build/screenshot-prefix$suffix"
open_wine_screen "$prefix"

wine_in "$prefix" "$build/quorlin1.scr" /c >/dev/null 2>&1 &
if ! window="$(wait_for_window "$caption")"; then
  echo "dialog-screenshot: the dialog did not appear" >&2
  exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$window")"
wait_until 20 screen_steady "$work/steady.rgb"  # the first paint has filled the value boxes
import -window root "$work/screen.png"
mkdir -p "$(dirname "$output")"
convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
echo "$output"
