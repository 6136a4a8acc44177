#!/usr/bin/env bash
# The Windows installer, run for real under Wine in a fresh prefix: silent install, the saver
# started from where it was installed, an upgrade over it, a running saver that holds its
# file, the silent uninstaller, interactive installs and upgrades that start from the user's
# choice of screen saver, the Finish page's offer of the screen saver settings, and installs
# started all at once. DISPLAY comes from the environment (scripts/test.sh).
#   installer_test.sh <wine-run.sh> <setup.exe> <quorlin1.scr> <version> <work dir> <desk.cpl>
#                     <texts_fit.exe>
# (desk.cpl: the test's stand-in for the system's, which Wine lacks; texts_fit.exe: whether a
# page shows its texts whole)
set -u
wine_run="$1" setup="$2" scr="$3" version="$4" work="$5" desk_cpl="$6" texts_fit="$7"
prefix="$work/prefix"
source "$(dirname "${BASH_SOURCE[0]}")/installer_support.sh"

licence="$(dirname "${BASH_SOURCE[0]}")/../../LICENSE"
installed_file_is_built() { cmp -s "$scr" "$system_scr"; }

# Every default taken: Next, Install, Finish.
install_with_defaults() {
  start_interactive_setup && to_finish_page && setup_ends
}
# To the Finish page; there Space (for the box that has the focus, if any) and Return, which
# the page takes in that order. The page has its focus once it has drawn its picture.
install_ticking_the_finish_box() {
  start_interactive_setup && to_finish_page || return 1
  "$@"
  xdotool key space
  setup_ends
}
# The stand-in desk.cpl's record of control.exe's command line, waited for.
settings_opened_with() {
  wait_until 20 test -s "$system32/desk.cpl.opened"
  grep -q -- "$1" "$system32/desk.cpl.opened" 2>/dev/null
}

saver_pid=""
# Starts the saver full screen from the given Windows path and waits for its window.
start_saver() {
  wine_here "$1" /s >/dev/null 2>&1 &
  saver_pid=$!
  wait_until 30 saver_shown_or_ended && kill -0 "$saver_pid" 2>/dev/null
}
# Looked for once: while Wine makes and drops windows, one search among them may fail.
saver_shown_or_ended() {
  window_named '^Screen Saver$' >/dev/null || ! kill -0 "$saver_pid" 2>/dev/null
}
# A key ends it, as a person's would (pressed again at each look until it has taken one); then
# its exit code must be 0.
saver_ends_on_key() {
  wait_until 20 eval 'xdotool key space; ! kill -0 "$saver_pid" 2>/dev/null' || return 1
  wait "$saver_pid"
}

busy_pids=()
end_busy_loops() {
  [ ${#busy_pids[@]} -eq 0 ] || kill "${busy_pids[@]}" 2>/dev/null
  busy_pids=()
}
cleanup() {
  end_busy_loops
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  [ -n "$setup_pid" ] && kill "$setup_pid" 2>/dev/null
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null
}
trap cleanup EXIT

echo "-- what Windows reads from the installer itself"
resource_text() {  # resource_text <type>: the installer's resources of that type, as text
  wrestool --raw -x -t "$1" "$setup" 2>/dev/null | iconv -f UTF-16LE -t UTF-8 -c 2>/dev/null
}
check "its manifest declares it DPI aware" eval \
  'wrestool --raw -x -t 24 "$setup" 2>/dev/null | grep -q "<dpiAware[^>]*>true</dpiAware>"'
check "its version names the copyright and the licence" eval \
  'resource_text 16 | grep -qF "Copyright 2026 the quorlin1 authors (MIT licence)"'

new_prefix

echo "-- the interactive installer, in Japanese, cancelled on its components page"
check "it reaches its components page" on_components_page
check "the page shows each text whole" page_texts_whole
cancelled() {
  xdotool key Escape
  # "Are you sure?": Yes is the default.
  wait_until 10 eval '[ "$(xdotool search --name "$setup_title" 2>/dev/null | wc -l)" -ge 2 ]'
  xdotool key Return
  setup_ends
  [ $? -eq 1 ]
}
check "it exits with 1" cancelled
check "and installs nothing" eval '[ ! -e "$system_scr" ] && ! key_exists "$uninstall_key"'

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
check "the licence is installed beside it, with Windows line ends" \
  cmp -s <(sed 's/$/\r/' "$licence") "$install_dir/LICENSE.txt"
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

echo "-- the Finish page offers the screen saver settings where the system has them"
place_desk_cpl() { cp "$desk_cpl" "$system32/desk.cpl"; }
rm -f "$system32/desk.cpl" "$system32/desk.cpl.opened"
# The stand-in comes only once the page has been shown without the offer.
check "without desk.cpl the installer ends with 0" install_ticking_the_finish_box place_desk_cpl
settle  # whatever the page started has ended
check "and starts nothing from its Finish page" test ! -e "$system32/desk.cpl.opened"
check "with desk.cpl, ticking the offer, the installer ends with 0" install_ticking_the_finish_box true
check "and control.exe opens desk.cpl's screen saver page" settings_opened_with 'desk.cpl,,@screensaver'
rm -f "$system32/desk.cpl.opened"
check "with desk.cpl, taking the defaults, the installer ends with 0" install_with_defaults
settle
check "and starts nothing (the offer is not ticked)" test ! -e "$system32/desk.cpl.opened"
rm -f "$system32/desk.cpl"

echo "-- six silent installs started at once, four times, with every core kept busy"
# Setups started in the same instant once stopped with exit code 2 on a loaded machine: each
# must wait its turn and end with 0.
for _ in $(seq "$(nproc)"); do
  (while :; do :; done) &
  busy_pids+=($!)
done
for round in 1 2 3 4; do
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
end_busy_loops
# The uninstaller's own copy (~nsu*) waits there for the next start of Windows.
check "the setups left nothing of theirs in the temporary folder" eval \
  '[ -z "$(ls -A "$prefix/drive_c/users/$(id -un)/Temp" | grep -v "^~nsu")" ]'
check "the entry is there" value_is "$uninstall_key" DisplayVersion "$version"

finish
