# shellcheck shell=bash
# Shared by the tests that run the Windows installer under Wine: the checks of
# tests/support/checks.sh, the waits of scripts/common.sh, a fresh prefix, its registry as
# reg.exe shows it, the page's texts checked whole, the installer and uninstaller run the ways
# the README gives, and the interactive installer driven page by page with keys. Sourced after
# setting wine_run (the build's wine-run.sh), prefix and work.

system32="$prefix/drive_c/windows/system32"
system_scr="$system32/quorlin1.scr"
saver_path='C:\windows\system32\quorlin1.scr'
install_dir="$prefix/drive_c/Program Files/quorlin1"
uninstaller="$install_dir/uninstall.exe"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\quorlin1'
desktop_key='HKCU\Control Panel\Desktop'
settings_key='HKCU\Control Panel\ScreenSaver\quorlin1'
# The font of the Japanese pages and its points, as NSIS's language file names them
# (texts_fit.exe takes them); a caller may name another language's.
page_font='ＭＳ Ｐゴシック' page_points=9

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
  wine_here "$texts_fit" "$page_font" "$page_points" | tr -d '\r' >"$work/texts_fit.out"
  [ "${PIPESTATUS[0]}" -eq 0 ]
}

# The interactive installer, driven with keys as a person would. Its pages are told apart by
# the picture down the left side of the first and the last page, and by the uninstaller, which
# the test removes first and the install writes again.
# setup_title: the window's title, Japanese unless the caller names another.
setup_window="" setup_pid="" setup_title="${setup_title:-quorlin1 セットアップ}"
# Starts it and waits for its first page to show its picture.
start_interactive_setup() {
  rm -f "$uninstaller"
  wine_here "$setup" >/dev/null 2>&1 &
  setup_pid=$!
  setup_window="$(wait_for_window "$setup_title" 30)" && wait_until 30 shows_picture
}
# The picture is navy (#000080) at this point; the other pages are light there. Right to left
# (Arabic, Hebrew), the page is mirrored and the picture down its right side.
shows_picture() {
  local X Y WIDTH HEIGHT SCREEN x
  eval "$(xdotool getwindowgeometry --shell "$setup_window" 2>/dev/null)" || return 1
  for x in $((X + 37)) $((X + WIDTH - 38)); do
    import -window root -crop "1x1+$x+$((Y + 207))" -depth 8 txt:- 2>/dev/null |
      grep -q '#000080' && return 0
  done
  return 1
}
# Return on the first page and on the components page (again if a key was lost), none once
# the install has begun, until the Finish page shows.
to_finish_page() {
  pressed_picture="" pressed_at=$SECONDS
  wait_until 90 toward_finish_page
}
pressed_picture="" pressed_at=0
toward_finish_page() {
  if [ -e "$uninstaller" ]; then
    shows_picture
    return
  fi
  local picture=0
  shows_picture && picture=1
  if { [ "$picture" != "$pressed_picture" ] || [ $((SECONDS - pressed_at)) -ge 5 ]; } &&
     [ ! -e "$uninstaller" ]; then
    xdotool key Return
    pressed_picture=$picture pressed_at=$SECONDS
  fi
  return 1
}
# The installer's exit code once it has ended, after a Return from the Finish page (again every
# 4 s, if a key was lost).
setup_ends() {
  pressed_at=$((SECONDS - 4))
  local code=0
  if ! wait_until 20 setup_ended_on_return; then
    kill "$setup_pid"
    code=1
  fi
  wait "$setup_pid" || code=$?
  setup_pid=""
  return "$code"
}
setup_ended_on_return() {
  kill -0 "$setup_pid" 2>/dev/null || return 0
  if [ $((SECONDS - pressed_at)) -ge 4 ]; then
    xdotool key Return
    pressed_at=$SECONDS
  fi
  return 1
}

# The page that shows the Install button.
on_components_page() {
  start_interactive_setup && leave_first_page
}
leave_first_page() {
  pressed_at=$((SECONDS - 5))
  wait_until 20 left_first_page
}
# Return (again after 5 s, if the key was lost) until the first page's picture has gone.
left_first_page() {
  shows_picture || return 0
  if [ $((SECONDS - pressed_at)) -ge 5 ]; then
    xdotool key Return
    pressed_at=$SECONDS
  fi
  return 1
}
