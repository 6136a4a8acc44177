#!/usr/bin/env bash
# Writes docs/languages.md: every text the saver shows, one row for each and one column for each
# language, read from the language files of res/lang/ and from the desktop entry, so that a
# reviewer sees them side by side. The native tests check that the file is current.
# Usage: scripts/language-table.sh [output]   ("-" writes to standard output)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

output="${1:-$root/docs/languages.md}"
# In the order of the program's resources.
tags=(ja en zh-Hans zh-Hant ko de fr es pt-BR it ru pl tr nl uk ar he)

# define_of TAG NAME: the quoted text or the number a language's file defines NAME as.
define_of() {
  sed -n "s/^#define $2  *\"\(.*\)\".*/\1/p; s/^#define $2  *\([0-9][0-9]*\).*/\1/p" \
    "$root/res/lang/$1.rc" | sed 's/""/"/g'
}
# string_of TAG ID: a string of the language's string table.
string_of() {
  sed -n "s/^  $2  *\"\(.*\)\"\$/\1/p" "$root/res/lang/$1.rc" | sed 's/""/"/g'
}
# comment_of TAG: the desktop entry's comment in that language (its key's locale).
comment_of() {
  local key
  case "$1" in
    en) key=Comment ;;
    zh-Hans) key='Comment\[zh_CN\]' ;;
    zh-Hant) key='Comment\[zh_TW\]' ;;
    pt-BR) key='Comment\[pt\]' ;;
    *) key="Comment\\[$1\\]" ;;
  esac
  sed -n "s/^$key=//p" "$root/packaging/quorlin1.desktop.in"
}
font_of() {
  sed -n 's/^#define DIALOG_FONT  *\([0-9]*\), "\(.*\)".*/\2, \1 points/p' "$root/res/lang/$1.rc"
}
direction_of() {
  sed -n 's/^#define DIALOG_LAYOUT  *0x00400000.*/right to left/p; s/^#define DIALOG_LAYOUT  *0 .*/left to right/p' \
    "$root/res/lang/$1.rc"
}
cell() {
  printf ' %s |' "$(printf '%s' "$1" | sed 's/|/\\|/g')"
}
row() {
  local what="$1" tag
  shift
  printf '| %s |' "$what"
  for tag in "${tags[@]}"; do cell "$("$@" "$tag")"; done
  printf '\n'
}
defined() { define_of "$2" "$1"; }
string() { string_of "$2" "$1"; }

{
  echo '# The saver'"'"'s texts in each language'
  echo
  echo 'Made by `scripts/language-table.sh` from the language files `res/lang/*.rc` (the settings'
  echo 'dialog, dialog 101, and the failure messages) and the desktop entry'
  echo '`packaging/quorlin1.desktop.in`. Mend a text there and run the script again.'
  echo
  printf '| text |'
  for tag in "${tags[@]}"; do printf ' %s |' "$tag"; done
  printf '\n|---|'
  for tag in "${tags[@]}"; do printf -- '---|'; done
  printf '\n'
  row 'dialog caption' defined CAPTION_TEXT
  row 'OK button' defined OK_TEXT
  row 'Cancel button' defined CANCEL_TEXT
  row 'upper slider' defined TIMER_LABEL_TEXT
  row 'lower slider' defined ANGLE_LABEL_TEXT
  row 'upper unit' defined TIMER_UNIT_TEXT
  row 'lower unit' defined ANGLE_UNIT_TEXT
  row 'lower unit width (dialog units)' defined ANGLE_UNIT_WIDTH
  row 'dialog font' font_of
  row 'direction' direction_of
  row 'settings not read' string IDS_READING_FAILED
  row '… its caption' string IDS_READING_FAILED_CAPTION
  row 'settings not saved' string IDS_WRITING_FAILED
  row '… its caption' string IDS_WRITING_FAILED_CAPTION
  row 'preview window not made' string IDS_PREVIEW_FAILED
  row '… its caption' string IDS_PREVIEW_FAILED_CAPTION
  row 'full-screen window not made' string IDS_FULL_SCREEN_FAILED
  row '… its caption' string IDS_FULL_SCREEN_FAILED_CAPTION
  row 'desktop entry comment' comment_of
} >"$( [ "$output" = - ] && echo /dev/stdout || echo "$output")"
