#!/usr/bin/env bash
# The uninstaller acts only on its own install, under Wine in a fresh prefix: pointed at another
# folder it changes nothing and says why (exit code 3 when silent); and it clears SCRNSAVE.EXE
# exactly where the value names the saver it removes, however the path is spelled, leaving every
# other saver's value as it was. DISPLAY comes from the environment (scripts/test.sh).
# Its confirm page shows each of its texts whole (texts_fit.exe).
#   uninstaller_test.sh <wine-run.sh> <setup.exe> <work dir> <texts_fit.exe>
set -u
wine_run="$1" setup="$2" work="$3" texts_fit="$4"
prefix="$work/prefix"
source "$(dirname "${BASH_SOURCE[0]}")/installer_support.sh"
trap stop_wine EXIT

new_prefix
drive_c="$prefix/drive_c"

# The install is whole: the saver, the entry and the uninstaller are all still there.
install_intact() {
  cmp -s "$setup_scr" "$system_scr" && key_exists "$uninstall_key" && test -f "$uninstaller"
}
# uninstall_at <folder> [<its name after a space>] [/S]: the installed uninstaller run in place
# for another folder.
uninstall_at() {
  local folder="$1"; shift
  local rest=()
  # A second word continues the folder's name after a space.
  if [ $# -gt 0 ] && [ "$1" != /S ]; then rest=("$1"); shift; fi
  wine_here "$uninstaller" "$@" "_?=$folder" "${rest[@]}" >/dev/null 2>&1
}
exits_with() {  # exits_with <code> <command...>
  local code="$1"; shift
  "$@"; [ $? -eq "$code" ]
}

install_silently || fail "the first install exits with 0"
setup_scr="$work/installed.scr"
cp "$system_scr" "$setup_scr"

echo "-- pointed at another program's folder"
mkdir -p "$drive_c/OtherApp"
echo "another program's uninstaller" >"$drive_c/OtherApp/uninstall.exe"
check "_?=C:\\OtherApp exits with 3" exits_with 3 uninstall_at 'C:\OtherApp' /S
check "the other program's uninstall.exe is untouched" \
  grep -qx "another program's uninstaller" "$drive_c/OtherApp/uninstall.exe"
check "quorlin1's install is untouched" install_intact

echo "-- pointed at an empty folder of the user's"
mkdir -p "$drive_c/users/Public/EmptyMine"
check "_?=C:\\users\\Public\\EmptyMine exits with 3" \
  exits_with 3 uninstall_at 'C:\users\Public\EmptyMine' /S
check "the folder is still there" test -d "$drive_c/users/Public/EmptyMine"
check "quorlin1's install is untouched" install_intact

echo "-- pointed at what is no install folder at all"
# The roots reach the script, which refuses them as other folders; a file or nothing NSIS itself
# refuses before any of the script runs, with its own exit code 2 ("Error launching installer").
# expected exit code | the folder after "_?="
targets=('3|C:\' '3|Z:\' '2|C:\OtherApp\uninstall.exe' '2|')
for target in "${targets[@]}"; do
  IFS='|' read -r code folder <<<"$target"
  check "_?=$folder exits with $code" exits_with "$code" uninstall_at "$folder" /S
  check "  quorlin1's install is untouched" install_intact
done

echo "-- a copy of this uninstaller in another folder"
cp "$uninstaller" "$drive_c/OtherApp/uninstall.exe"
check "run there in place, it exits with 3" exits_with 3 \
  wine_here 'C:\OtherApp\uninstall.exe' /S '_?=C:\OtherApp'
wine_here 'C:\OtherApp\uninstall.exe' /S >/dev/null 2>&1
settle
check "run from its temporary copy, it leaves that folder" test -f "$drive_c/OtherApp/uninstall.exe"
check "and quorlin1's install" install_intact

echo "-- interactively, pointed at another folder"
wine_here "$uninstaller" '_?=C:\OtherApp' >/dev/null 2>&1 &
uninstaller_pid=$!
message="$(wait_for_window 'quorlin1' 30)"
check "a message says why" test -n "$message"
# Return, again at each look until the message box has taken one and the uninstaller has ended:
# sent to the box itself, as the pointer (which the keyboard follows where no window manager
# runs) may be anywhere, and pressed.
answered() {
  xdotool key --window "$message" Return 2>/dev/null
  xdotool key Return 2>/dev/null
  ! kill -0 "$uninstaller_pid" 2>/dev/null
}
if [ -z "$message" ] || ! wait_until 20 answered; then
  fail "the message closes on Return"
  kill "$uninstaller_pid" 2>/dev/null
else
  wait "$uninstaller_pid"
  check "then it exits with 3" test $? -eq 3
fi
check "and quorlin1's install is untouched" install_intact

echo "-- interactively, its confirm page in Japanese"
wine_here "$uninstaller" >/dev/null 2>&1
confirm_title='quorlin1 アンインストール'
if confirm="$(wait_for_window "$confirm_title" 30)"; then
  check "the page shows each text whole" page_texts_whole
  xdotool key --window "$confirm" Escape 2>/dev/null
  xdotool key Escape 2>/dev/null
else
  fail "the confirm page shows"
fi
settle
check "cancelled, it leaves quorlin1's install" install_intact

echo "-- the entry gone (nothing is registered as installed)"
wine_here reg delete "$uninstall_key" /f >/dev/null 2>&1
check "in place in its own folder, it exits with 3" exits_with 3 uninstall_silently_in_place
check "and leaves the saver" cmp -s "$setup_scr" "$system_scr"

echo "-- its own folder spelled another way"
install_silently || fail "the install exits with 0"
# Split at the space, as uninstall_silently_in_place does.
check "_?=C:\\windows\\..\\PROGRAM FILES\\QUORLIN1 exits with 0" exits_with 0 \
  uninstall_at 'C:\windows\..\PROGRAM' 'FILES\QUORLIN1' /S
check "the saver is gone" test ! -e "$system_scr"
check "the entry is gone" eval '! key_exists "$uninstall_key"'

echo "-- SCRNSAVE.EXE as the user's screen saver names it"
cp "$setup_scr" "$system32/quorlin1.scr.bak"
long_path='C:\windows\system32\quorlin1.scr'"$(printf '%*s' 1100 '')"'.bak'
# cleared|kept  type  data
cases=(
  "cleared|REG_SZ|\"C:\\windows\\system32\\quorlin1.scr\""
  "cleared|REG_EXPAND_SZ|%SystemRoot%\\system32\\quorlin1.scr"
  "cleared|REG_SZ|%SystemRoot%\\system32\\quorlin1.scr"
  "cleared|REG_SZ|\\\\?\\C:\\windows\\system32\\quorlin1.scr"
  "cleared|REG_SZ|quorlin1.scr"
  "cleared|REG_SZ|C:\\WINDOWS\\SYSTEM32\\QUORLIN1.SCR"
  "cleared|REG_SZ|C:\\windows\\fonts\\..\\system32\\quorlin1.scr"
  "kept|REG_SZ|C:\\windows\\system32\\quorlin1.scr.bak"
  "kept|REG_SZ|quorlin1.scr.bak"
  "kept|REG_SZ|$long_path"
  "kept|REG_MULTI_SZ|C:\\windows\\system32\\quorlin1.scr"
  "kept|REG_DWORD|1"
)
for case in "${cases[@]}"; do
  IFS='|' read -r expected type data <<<"$case"
  install_silently || fail "the install exits with 0"
  set_value "$desktop_key" SCRNSAVE.EXE "$type" "$data"
  before="$(reg_type "$desktop_key" SCRNSAVE.EXE) $(reg_value "$desktop_key" SCRNSAVE.EXE)"
  shown="$type $data"
  [ "${#data}" -gt 80 ] && shown="$type ${data:0:32}... (${#data} characters)"
  if ! exits_with 0 uninstall_silently_in_place || [ -e "$system_scr" ]; then
    fail "$shown: the uninstall did not finish"
    continue
  fi
  if [ "$expected" = cleared ]; then
    check "$shown: cleared" eval '! has_value "$desktop_key" SCRNSAVE.EXE'
  else
    after="$(reg_type "$desktop_key" SCRNSAVE.EXE) $(reg_value "$desktop_key" SCRNSAVE.EXE)"
    check "$shown: kept as it was" test "$after" = "$before"
  fi
done
check "the other saver's file is untouched" cmp -s "$setup_scr" "$system32/quorlin1.scr.bak"

finish
