# shellcheck shell=bash
# Shared by the tests that run the Windows installer under Wine: the checks of
# tests/support/checks.sh, the waits of scripts/common.sh, a fresh prefix, its registry as
# reg.exe shows it, the page's texts checked whole, and the installer and uninstaller run the
# ways the README gives. Sourced after setting wine_run (the build's wine-run.sh), prefix and
# work.

system32="$prefix/drive_c/windows/system32"
system_scr="$system32/quorlin1.scr"
saver_path='C:\windows\system32\quorlin1.scr'
install_dir="$prefix/drive_c/Program Files/quorlin1"
uninstaller="$install_dir/uninstall.exe"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\quorlin1'
desktop_key='HKCU\Control Panel\Desktop'
settings_key='HKCU\Control Panel\ScreenSaver\quorlin1'
# The font of the Japanese pages, as NSIS's language file names it (texts_fit.exe takes it).
page_font='ＭＳ Ｐゴシック'

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

wine_here() { QUORLIN_WINEPREFIX="$prefix" "$wine_run" "$@"; }
# Waits until every program of the prefix has ended (the uninstaller runs from a copy of
# itself and returns at once).
settle() { WINEPREFIX="$prefix" wineserver -w; }
stop_wine() { WINEPREFIX="$prefix" wineserver -k 2>/dev/null; }
new_prefix() {
  rm -rf "$prefix"
  mkdir -p "$(dirname "$prefix")"
  wine_here wineboot -i >/dev/null 2>&1
  settle
}

# reg_value <key> <name>: the value's data as reg.exe shows it; empty and status 1 if absent.
reg_value() {
  local out
  out="$(wine_here reg query "$1" /v "$2" 2>/dev/null | tr -d '\r')" || return 1
  printf '%s\n' "$out" | awk -v name="$2" '
    { line = $0; sub(/^ +/, "", line) }
    tolower(substr(line, 1, length(name) + 1)) == tolower(name " ") {
      sub(/^[^ ]+ +REG_[A-Z_]+ +/, "", line); print line; found = 1 }
    END { exit !found }'
}
# reg_type <key> <name>: the value's type (REG_SZ, ...); status 1 if absent.
reg_type() {
  wine_here reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    awk -v name="$2" '{ line = $0; sub(/^ +/, "", line) }
      tolower(substr(line, 1, length(name) + 1)) == tolower(name " ") {
        if (match(line, /REG_[A-Z_]+/)) { print substr(line, RSTART, RLENGTH); found = 1 } }
      END { exit !found }'
}
set_value() {  # set_value <key> <name> <type> <data>
  wine_here reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1
}
key_exists() { wine_here reg query "$1" >/dev/null 2>&1; }
has_value() { reg_value "$1" "$2" >/dev/null; }
value_is() { [ "$(reg_value "$1" "$2")" = "$3" ]; }

# The installer's exit code is the one Wine returns.
install_silently() { wine_here "$setup" /S "$@" >/dev/null 2>&1; }
uninstall_silently() {
  wine_here "$uninstaller" /S >/dev/null 2>&1
  settle
}
# Runs the uninstaller in place, so that its own exit code can be seen (it cannot then
# remove itself). The folder after "_?=" is read up to the end of the command line, unquoted:
# Wine joins the two halves with a space and would quote them as one argument.
uninstall_silently_in_place() {
  wine_here "$uninstaller" /S '_?=C:\Program' 'Files\quorlin1' >/dev/null 2>&1
}

# page_texts_whole: the page in front shows each of its texts whole (texts_fit.exe, whose lines
# are shown indented). Asked again for up to 20 s: a page that has just come may still be making
# its controls.
page_texts_whole() {
  local status=0
  wait_until 20 texts_fit_passes || status=1
  sed 's/^/      /' "$work/texts_fit.out"
  return "$status"
}
texts_fit_passes() {
  wine_here "$texts_fit" "$page_font" 9 | tr -d '\r' >"$work/texts_fit.out"
  [ "${PIPESTATUS[0]}" -eq 0 ]
}
