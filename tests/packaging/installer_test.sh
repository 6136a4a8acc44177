#!/usr/bin/env bash
# The Windows installer, run for real under Wine in a fresh prefix: silent install, the saver
# started from where it was installed, an upgrade over it, a running saver that holds its
# file, and the silent uninstaller. DISPLAY comes from the environment (scripts/test.sh).
#   installer_test.sh <wine-run.sh> <setup.exe> <quorlin1.scr> <version> <work dir>
set -u
wine_run="$1" setup="$2" scr="$3" version="$4" work="$5"

prefix="$work/prefix"
system_scr="$prefix/drive_c/windows/system32/quorlin1.scr"
saver_path='C:\windows\system32\quorlin1.scr'
uninstaller="$prefix/drive_c/Program Files/quorlin1/uninstall.exe"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\quorlin1'
desktop_key='HKCU\Control Panel\Desktop'
settings_key='HKCU\Control Panel\ScreenSaver\quorlin1'

failures=0
pass() { echo "ok:   $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() {  # check <what> <command...>
  local what="$1"; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

wine_here() { QUORLIN_WINEPREFIX="$prefix" "$wine_run" "$@"; }
# Waits until every program of the prefix has ended (the uninstaller runs from a copy of
# itself and returns at once).
settle() { WINEPREFIX="$prefix" wineserver -w; }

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
key_exists() { wine_here reg query "$1" >/dev/null 2>&1; }
has_value() { reg_value "$1" "$2" >/dev/null; }
value_is() { [ "$(reg_value "$1" "$2")" = "$3" ]; }
installed_file_is_built() { cmp -s "$scr" "$system_scr"; }

# The installer's exit code is the one Wine returns.
install_silently() { wine_here "$setup" /S "$@" >/dev/null 2>&1; }
uninstall_silently() {
  wine_here "$uninstaller" /S >/dev/null 2>&1
  settle
}
# Runs the uninstaller in place, so that its own exit code can be seen (it cannot then
# remove itself: for the case where it must stop before removing anything). The folder after
# "_?=" is read up to the end of the command line, unquoted: Wine joins the two halves with
# a space and would quote them as one argument.
uninstall_silently_in_place() {
  wine_here "$uninstaller" /S '_?=C:\Program' 'Files\quorlin1' >/dev/null 2>&1
}

saver_pid=""
# Starts the saver full screen from the given Windows path and waits for its window.
start_saver() {
  wine_here "$1" /s >/dev/null 2>&1 &
  saver_pid=$!
  local i
  for i in $(seq 1 150); do
    xdotool search --name '^Screen Saver$' >/dev/null 2>&1 && return 0
    kill -0 "$saver_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
# A key ends it, as a person's would; then its exit code must be 0.
saver_ends_on_key() {
  sleep 1
  xdotool key space
  local i
  for i in $(seq 1 100); do
    if ! kill -0 "$saver_pid" 2>/dev/null; then
      wait "$saver_pid"
      return
    fi
    sleep 0.2
  done
  return 1
}

cleanup() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null
}
trap cleanup EXIT

rm -rf "$prefix"
mkdir -p "$work"
wine_here wineboot -i >/dev/null 2>&1
settle

echo "-- silent install, without asking to become the screen saver"
check "installer exits with 0" install_silently
check "the system folder holds a copy of the built saver" installed_file_is_built
check "the uninstall entry shows version $version" value_is "$uninstall_key" DisplayVersion "$version"
check "the uninstall entry is named quorlin1" value_is "$uninstall_key" DisplayName quorlin1
check "its icon comes from the saver" value_is "$uninstall_key" DisplayIcon "$saver_path,0"
check "it starts the uninstaller" value_is "$uninstall_key" UninstallString \
  '"C:\Program Files\quorlin1\uninstall.exe"'
check "it starts the uninstaller silently" value_is "$uninstall_key" QuietUninstallString \
  '"C:\Program Files\quorlin1\uninstall.exe" /S'
size="$(reg_value "$uninstall_key" EstimatedSize)"
check "its size is given in KB (got $size)" test "$((size))" -gt 0 -a "$((size))" -lt 10000
check "the uninstaller is written" test -f "$uninstaller"
check "the screen saver is not chosen unasked" eval '! has_value "$desktop_key" SCRNSAVE.EXE'

echo "-- a second install over the first, asking to become the screen saver"
wine_here reg add "$settings_key" /v angle /t REG_DWORD /d 7 /f >/dev/null 2>&1
check "installer exits with 0" install_silently /USESAVER
check "the system folder still holds the built saver" installed_file_is_built
check "the entry still shows version $version" value_is "$uninstall_key" DisplayVersion "$version"
check "SCRNSAVE.EXE names the installed saver" value_is "$desktop_key" SCRNSAVE.EXE "$saver_path"
check "the screen saver is active" value_is "$desktop_key" ScreenSaveActive 1
check "the user's settings are kept" value_is "$settings_key" angle 0x7

echo "-- the installed saver, started from the path in SCRNSAVE.EXE"
chosen="$(reg_value "$desktop_key" SCRNSAVE.EXE)"
if start_saver "$chosen"; then
  pass "it starts with /s and shows its window"
  check "an install while it runs stops with exit code 2" eval '
    install_silently; [ $? -eq 2 ]'
  check "and leaves the installed file as it was" installed_file_is_built
  check "an uninstall while it runs stops with exit code 2" eval '
    uninstall_silently_in_place; [ $? -eq 2 ]'
  check "and leaves the file" test -f "$system_scr"
  check "and the entry" key_exists "$uninstall_key"
  check "it ends on a key with exit code 0" saver_ends_on_key
else
  fail "it starts with /s and shows its window"
fi
saver_pid=""

echo "-- silent uninstall"
check "the uninstaller is there to run" test -f "$uninstaller"
uninstall_silently
check "the saver is gone from the system folder" test ! -e "$system_scr"
check "the uninstall entry is gone" eval '! key_exists "$uninstall_key"'
check "the saver's settings key is gone" eval '! key_exists "$settings_key"'
check "SCRNSAVE.EXE no longer names it" eval '! has_value "$desktop_key" SCRNSAVE.EXE'
check "the uninstaller removed itself and its folder" test ! -e "$(dirname "$uninstaller")"

echo "-- uninstall when SCRNSAVE.EXE names the saver in other letter case"
check "installer exits with 0" install_silently
wine_here reg add "$desktop_key" /v SCRNSAVE.EXE /t REG_SZ /d 'C:\WINDOWS\SYSTEM32\QUORLIN1.SCR' \
  /f >/dev/null 2>&1
uninstall_silently
check "SCRNSAVE.EXE is cleared all the same" eval '! has_value "$desktop_key" SCRNSAVE.EXE'

echo "-- uninstall when the user has since chosen another screen saver"
check "installer exits with 0" install_silently /USESAVER
other='C:\windows\system32\other.scr'
cp "$scr" "$prefix/drive_c/windows/system32/other.scr"
wine_here reg add "$desktop_key" /v SCRNSAVE.EXE /t REG_SZ /d "$other" /f >/dev/null 2>&1
uninstall_silently
check "the saver is gone" test ! -e "$system_scr"
check "SCRNSAVE.EXE still names the other saver" value_is "$desktop_key" SCRNSAVE.EXE "$other"
check "the other saver's file is untouched" test -f "$prefix/drive_c/windows/system32/other.scr"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
