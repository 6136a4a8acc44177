#!/usr/bin/env bash
# The Windows installer, run for real under Wine in a fresh prefix: silent install, the saver
# started from where it was installed, an upgrade over it, a running saver that holds its
# file, the silent uninstaller, an interactive upgrade that keeps the user's choice of screen
# saver, and installs started all at once. DISPLAY comes from the environment (scripts/test.sh).
#   installer_test.sh <wine-run.sh> <setup.exe> <quorlin1.scr> <version> <work dir>
set -u
wine_run="$1" setup="$2" scr="$3" version="$4" work="$5"
prefix="$work/prefix"
source "$(dirname "${BASH_SOURCE[0]}")/installer_support.sh"

licence="$(dirname "${BASH_SOURCE[0]}")/../../LICENSE"
installed_file_is_built() { cmp -s "$scr" "$system_scr"; }

# Clicks through the interactive installer with Return alone, as a person taking every default
# would (Next, Install, Next, Finish); returns its exit code. The pages are told apart by what
# has happened: the entry written again, then the installer gone.
install_with_defaults() {
  wine_here reg delete "$uninstall_key" /v DisplayVersion /f >/dev/null 2>&1
  wine_here "$setup" >/dev/null 2>&1 &
  local pid=$! i
  for i in $(seq 1 150); do
    xdotool search --name 'quorlin1 セットアップ' >/dev/null 2>&1 && break
    sleep 0.2
  done
  sleep 1  # the first page has taken the keyboard focus
  for i in $(seq 1 30); do
    has_value "$uninstall_key" DisplayVersion && break
    xdotool key Return
    sleep 1
  done
  for i in $(seq 1 30); do
    kill -0 "$pid" 2>/dev/null || break
    xdotool key Return
    sleep 1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    return 1
  fi
  wait "$pid"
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

new_prefix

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
check "the licence is installed beside it" cmp -s "$licence" "$install_dir/LICENSE.txt"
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

echo "-- uninstall when the user has since chosen another screen saver"
check "installer exits with 0" install_silently /USESAVER
other='C:\windows\system32\other.scr'
cp "$scr" "$prefix/drive_c/windows/system32/other.scr"
wine_here reg add "$desktop_key" /v SCRNSAVE.EXE /t REG_SZ /d "$other" /f >/dev/null 2>&1
uninstall_silently
check "the saver is gone" test ! -e "$system_scr"
check "SCRNSAVE.EXE still names the other saver" value_is "$desktop_key" SCRNSAVE.EXE "$other"
check "the other saver's file is untouched" test -f "$prefix/drive_c/windows/system32/other.scr"

echo "-- a silent upgrade without /USESAVER after the user chose another screen saver"
check "installer exits with 0" install_silently
check "SCRNSAVE.EXE still names the other saver" value_is "$desktop_key" SCRNSAVE.EXE "$other"

echo "-- interactively, every default taken: the box starts as things are"
uninstall_silently
check "a first install exits with 0" install_with_defaults
check "and makes quorlin1 the screen saver" value_is "$desktop_key" SCRNSAVE.EXE "$saver_path"
set_value "$desktop_key" SCRNSAVE.EXE REG_SZ "$other"
check "an upgrade after the user chose another saver exits with 0" install_with_defaults
check "and leaves the other saver chosen" value_is "$desktop_key" SCRNSAVE.EXE "$other"
wine_here reg delete "$desktop_key" /v SCRNSAVE.EXE /f >/dev/null 2>&1
check "an upgrade where no screen saver is chosen exits with 0" install_with_defaults
check "and chooses none" eval '! has_value "$desktop_key" SCRNSAVE.EXE'
# Named in another spelling, so that the ticked box shows by writing its own.
set_value "$desktop_key" SCRNSAVE.EXE REG_SZ "\"$saver_path\""
check "an upgrade where quorlin1 is the screen saver exits with 0" install_with_defaults
check "and keeps it chosen (the box was ticked)" value_is "$desktop_key" SCRNSAVE.EXE "$saver_path"

echo "-- six silent installs started at once, twice"
for round in 1 2; do
  pids=()
  for _ in 1 2 3 4 5 6; do
    install_silently &
    pids+=($!)
  done
  codes=""
  for pid in "${pids[@]}"; do
    wait "$pid"
    codes="$codes $?"
  done
  check "round $round: each exits with 0 (got$codes)" test "$codes" = " 0 0 0 0 0 0"
  check "round $round: the system folder holds the built saver" installed_file_is_built
done
check "the entry is there" value_is "$uninstall_key" DisplayVersion "$version"

finish
