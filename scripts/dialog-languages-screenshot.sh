#!/usr/bin/env bash
# Makes docs/dialog-languages.png: the settings dialog (quorlin1.scr /c) in each of its languages,
# side by side, each as Wine draws it on a private Xvfb for a user of that display language (on
# code page 1252), with the fonts of every language, named by its tag under the picture.
# Usage: scripts/dialog-languages-screenshot.sh [output png]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

output="$(realpath -m "${1:-$root/docs/dialog-languages.png}")"
build="$(build_dir win32)"
build_preset win32 quorlin1 >/dev/null

# The languages in the order of the program's resources, each with a locale of its UI language.
languages=(ja:ja_JP en:en_US zh-Hans:zh_CN zh-Hant:zh_TW ko:ko_KR de:de_DE fr:fr_FR es:es_ES
           pt-BR:pt_BR it:it_IT ru:ru_RU pl:pl_PL tr:tr_TR nl:nl_NL uk:uk_UA ar:ar_SA he:he_IL)

export QUORLIN_LANG=en_US.UTF-8
prefix="$build/screenshot-prefix-languages"
open_wine_screen "$prefix"
use_language_fonts "$prefix"

# The dialog's caption, as the language's file gives it.
caption_of() {
  sed -n 's/^#define CAPTION_TEXT *"\(.*\)".*/\1/p' "$root/res/lang/$1.rc"
}

gone() {
  ! xdotool getwindowname "$1" >/dev/null 2>&1
}

# caption_font FACE: the title bars' font, bold at 8 points, as Windows keeps it (a LOGFONTW), for
# the programs started after it.
caption_font() {
  local hex face=""
  face="$(printf '%s' "$1" | iconv -t UTF-16LE | od -An -tx1 -v | tr -d ' \n')"
  face="$(printf '%-128s' "$face" | tr ' ' 0)"
  # Height -11, width, escapement and orientation 0, weight 700, then charset 1 (default).
  hex="f5ffffff000000000000000000000000bc0200000000000100000000$face"
  hex="${hex:0:184}"
  wine_in "$prefix" reg add 'HKCU\Control Panel\Desktop\WindowMetrics' /v CaptionFont \
    /t REG_BINARY /d "$hex" /f >/dev/null 2>&1
  stop_prefix "$prefix"
}

pictures=()
for entry in "${languages[@]}"; do
  tag="${entry%%:*}" locale="${entry#*:}.UTF-8"
  # Wine's Tahoma, which draws the title bars, has no Hebrew: the Hebrew one is drawn in the
  # Hebrew dialog's face (Hebrew comes last).
  [ "$tag" != he ] || caption_font 'Microsoft Sans Serif'
  QUORLIN_UI_LANG="$locale" wine_in "$prefix" "$build/quorlin1.scr" /c >/dev/null 2>&1 &
  saver=$!
  if ! window="$(wait_for_window "^$(caption_of "$tag")\$")"; then
    echo "dialog-languages-screenshot: the $tag dialog did not appear" >&2
    exit 1
  fi
  eval "$(xdotool getwindowgeometry --shell "$window")"
  rm -f "$work/steady.rgb"
  wait_until 20 screen_steady "$work/steady.rgb"  # the first paint has filled the value boxes
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage \
    -background white -gravity south -splice 0x22 -font DejaVu-Sans -pointsize 15 -annotate +0+3 "$tag" \
    "$work/$tag.png"
  pictures+=("$work/$tag.png")
  # Nothing is stored: the dialog ends with its process, and the next one takes its place.
  wine_in "$prefix" taskkill /f /im quorlin1.scr >/dev/null 2>&1 || true
  wait "$saver" 2>/dev/null || true
  wait_until 20 gone "$window"
done

mkdir -p "$(dirname "$output")"
# Three a row, in the program's order.
rows=()
for ((i = 0; i < ${#pictures[@]}; i += 3)); do
  convert "${pictures[@]:i:3}" -background white -splice 8x0 +append "$work/row$i.png"
  rows+=("$work/row$i.png")
done
convert "${rows[@]}" -background white -gravity north -splice 0x8 -append -strip "$output"
echo "$output"
