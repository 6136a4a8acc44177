#!/usr/bin/env bash
# quorlin1-xscreensaver against the real XScreenSaver: the build installed into a folder of
# its own, the daemon running as a user who is not root (nobody, when the test runs as root)
# on an Xvfb of the test's own, with a home of its own: fresh, then with a file of its own.
# After "add" the daemon runs quorlin1 when asked for its place in the list, after "remove"
# it does not; everything else in the file stays. Malformed and read-only files are refused
# and left as they were. The homes' names hold blanks and shell syntax, which must stay
# names.
#   xscreensaver_list_test.sh <native build dir>
set -u
build="$1"

source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

# In /tmp, which the user can reach whatever the build tree's folders allow.
work="$(mktemp -d /tmp/quorlin1-xscreensaver-test.XXXXXX)"
chmod 755 "$work"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
tool="$prefix/bin/quorlin1-xscreensaver"
hack="$prefix/libexec/xscreensaver/quorlin1"
system_defaults=/etc/X11/app-defaults/XScreenSaver

if [ "$(id -u)" -eq 0 ]; then
  become=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  owner=nobody:nogroup
else
  become=()
  owner=""
fi
as_user() {  # as_user <home> <command...>: as the user, with that home and nothing else
  local home="$1"; shift
  "${become[@]}" env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" "$@"
}
make_home() {
  mkdir -p "$1"
  if [ -n "$owner" ]; then chown "$owner" "$1"; fi
}

daemon_pid="" xvfb_pid=""
cleanup() {
  if [ -n "$daemon_pid" ]; then kill "$daemon_pid" 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Each home gets an X server of its own, so that nothing of one daemon meets the next.
# An X server resets when its last client leaves, and hangs up on clients that connect while
# it does. The daemon is this server's only lasting client: its "-restart" (a new program in the
# same process) and every xscreensaver-command that leaves before the daemon has connected let
# the server reset, and the daemon, hung up on, ends without a word. A desktop's X server keeps
# its other clients; -noreset gives this one that steadiness.
start_xserver() {
  local fifo="$work/display-fifo" display_number
  rm -f "$fifo"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -noreset -screen 0 640x480x24 -nolisten tcp +extension GLX 3>"$fifo" \
    >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r display_number <"$fifo"
  export DISPLAY=":$display_number"
}
stop_xserver() {
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}

log="$work/daemon.log"
start_daemon() {  # start_daemon <home>
  : >"$log"
  chmod 666 "$log"
  as_user "$1" xscreensaver -no-splash -verbose >>"$log" 2>&1 &
  daemon_pid=$!
  local i
  for i in $(seq 1 100); do
    as_user "$1" xscreensaver-command -version >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}
stop_daemon() {  # stop_daemon <home>
  as_user "$1" xscreensaver-command -exit >/dev/null 2>&1
  local i
  for i in $(seq 1 50); do
    kill -0 "$daemon_pid" 2>/dev/null || break
    sleep 0.2
  done
  kill "$daemon_pid" 2>/dev/null
  wait "$daemon_pid" 2>/dev/null
  daemon_pid=""
}
# The command the daemon runs for place <n> of its list ("-select n"), as its log shows it.
run_by_daemon() {  # run_by_daemon <home> <n>
  local mark line i
  mark="$(wc -l <"$log")"
  as_user "$1" xscreensaver-command -select "$2" >/dev/null 2>&1
  for i in $(seq 1 150); do
    line="$(tail -n +"$((mark + 1))" "$log" | grep -F ': forked "' |
      grep -v '"xscreensaver-gl-visual"' | head -n 1)"
    if [ -n "$line" ]; then
      line="${line#*forked \"}"
      echo "${line%%\"*}"
      return 0
    fi
    sleep 0.2
  done
  echo "(nothing was run)"
}
# The place of quorlin1 in the programs: list of a file, 1 for the first entry.
place_of_hack() {
  awk '/^programs:/ { inside = 1; next }
       inside && /\\n/ { n++; if (/quorlin1/) { print n; exit } }
       inside && !/\\$/ { exit }' "$1"
}
hack_lines() { grep -c 'quorlin1 -root' "$1"; }
# The system's list, as programs: instead of *programs:.
system_list() { awk '/^\*programs:/ { inside = 1 } inside { print; if (!/\\$/) exit }' \
  "$system_defaults" | sed 's/^\*//'; }
# The file without the hack's line.
without_hack() { grep -v 'quorlin1 -root' "$1"; }

echo "-- a fresh home"
home="$work/fresh home \$(touch $work/pwned) *"
make_home "$home"
settings="$home/.xscreensaver"
start_xserver
if start_daemon "$home"; then pass "xscreensaver runs as $(as_user "$home" id -un)"
else fail "xscreensaver runs (log below)"; cat "$log"; fi
out="$(as_user "$home" "$tool" add 2>&1)"
check "add succeeds" test $? -eq 0
printf '%s\n' "$out"
check "and tells the running xscreensaver" eval 'printf "%s\n" "$out" | grep -qx "xscreensaver reads it again"'
check "the new file lists the hack once" test "$(hack_lines "$settings")" = 1
check "and holds the system's whole list" eval 'diff <(system_list) <(sed -n "/^programs:/,\$p" "$settings" | grep -v "quorlin1 -root")'
cp "$settings" "$work/after-add"
check "a second add changes nothing" eval 'as_user "$home" "$tool" add >/dev/null && cmp -s "$settings" "$work/after-add"'
place="$(place_of_hack "$settings")"
ran="$(run_by_daemon "$home" "$place")"
check "xscreensaver runs the hack for its place $place ($ran)" test "$ran" = "$hack --root"
ran="$(run_by_daemon "$home" 1)"
check "and the system's first hack for place 1 ($ran)" test "$ran" = "maze --root"
out="$(as_user "$home" "$tool" remove 2>&1)"
check "remove succeeds" test $? -eq 0
check "the hack's line is gone and nothing else" eval 'diff <(without_hack "$work/after-add") "$settings"'
ran="$(run_by_daemon "$home" "$place")"
check "xscreensaver no longer runs the hack for place $place ($ran)" eval '[ "${ran##*/}" != "quorlin1 --root" ]'
stop_daemon "$home"
stop_xserver

echo "-- a home with a file of its own"
home="$work/own home 'with' \"quotes\" \\ and; ls"
make_home "$home"
settings="$home/.xscreensaver"
cat >"$work/own" <<'EOF'
# XScreenSaver Preferences File
# Written by xscreensaver-settings 6.06 for nobody on Sun Dec 20 10:00:00 2026.
# https://www.jwz.org/xscreensaver/

timeout:	0:10:00
cycle:		0:10:00
lock:		False
lockTimeout:	0:00:00
fade:		False
unfade:		False
mode:		random
selected:	-1
textMode:	date
textLiteral:	XScreenSaver
programs:								      \
				maze --root				    \n\
-				attraction --root			    \n\
  GL: 				gears --root				    \n\
  GL: 				pipes --root				    \n


pointerHysteresis:	10
EOF
install -m 640 "$work/own" "$settings"
if [ -n "$owner" ]; then chown "$owner" "$settings"; fi
start_xserver
start_daemon "$home" || fail "xscreensaver runs"
check "add succeeds" eval 'as_user "$home" "$tool" add >/dev/null'
check "only the hack's line is added" eval '
  [ "$(diff "$work/own" "$settings" | grep -c "^>")" = 1 ] &&
  [ "$(diff "$work/own" "$settings" | grep -c "^<")" = 0 ] &&
  diff "$work/own" "$settings" | grep -q "^>   GL:.*$hack -root"'
check "the file keeps its mode" test "$(stat -c %a "$settings")" = 640
check "the old file is the backup" cmp -s "$work/own" "$settings.quorlin1-backup"
place="$(place_of_hack "$settings")"
ran="$(run_by_daemon "$home" "$place")"
check "xscreensaver runs the hack for its place $place ($ran)" test "$ran" = "$hack --root"
ran="$(run_by_daemon "$home" 1)"
check "and the file's own first hack for place 1 ($ran)" test "$ran" = "maze --root"
check "remove succeeds" eval 'as_user "$home" "$tool" remove >/dev/null'
check "the file is again as it was, byte for byte" cmp -s "$work/own" "$settings"
ran="$(run_by_daemon "$home" "$place")"
check "xscreensaver runs the file's own hack for place $place again ($ran)" \
  test "$ran" = "pipes --root"
stop_daemon "$home"
stop_xserver

echo "-- a link to a file elsewhere"
home="$work/linked home"
make_home "$home"
mkdir "$home/dotfiles"
cp "$work/own" "$home/dotfiles/xscreensaver"
ln -s dotfiles/xscreensaver "$home/.xscreensaver"
if [ -n "$owner" ]; then chown -R -h "$owner" "$home"; fi
check "add succeeds" eval 'as_user "$home" "$tool" add >/dev/null'
check "the link stays a link" test -L "$home/.xscreensaver"
check "and the file it names lists the hack" test "$(hack_lines "$home/dotfiles/xscreensaver")" = 1

echo "-- refused files, left as they were"
refused() {  # refused <what> <content file> <mode> <words> [as root] [action]
  local what="$1" content="$2" mode="$3" words="$4" who="${5:-user}" action="${6:-add}"
  local home="$work/refused home" err rc
  rm -rf "$home"
  make_home "$home"
  install -m "$mode" "$content" "$home/.xscreensaver"
  if [ -n "$owner" ]; then chown "$owner" "$home/.xscreensaver"; fi
  if [ "$who" = root ]; then
    err="$(env -i HOME="$home" PATH=/usr/bin:/bin "$tool" "$action" 2>&1 >/dev/null)"; rc=$?
  else
    err="$(as_user "$home" "$tool" "$action" 2>&1 >/dev/null)"; rc=$?
  fi
  check "$what: refused with exit code 1 ($err)" test "$rc" = 1
  check "$what: in one line naming the fault" eval \
    '[ "$(printf "%s\n" "$err" | wc -l)" = 1 ] && printf "%s\n" "$err" | grep -q "$words"'
  check "$what: the file is as it was" cmp -s "$content" "$home/.xscreensaver"
  check "$what: nothing else is written" test "$(ls -A "$home")" = .xscreensaver
}
{ cat "$work/own"; echo "this line is not a setting"; } >"$work/stray"
refused "a line that is no setting" "$work/stray" 644 "not a file of settings XScreenSaver reads"
{ cat "$work/own"; printf 'programs:\tmaze --root\n'; } >"$work/twice"
refused "two programs: lists" "$work/twice" 644 "programs: is given twice"
{ cat "$work/own"; printf 'x\0y\n'; } >"$work/nul"
refused "NUL bytes" "$work/nul" 644 "NUL bytes"
refused "a read-only file" "$work/own" 444 "read-only"
# Root may write any file; a file without any write permission is still refused.
if [ "$(id -u)" -eq 0 ]; then refused "a read-only file, as root" "$work/own" 444 "read-only" root; fi

# Shapes XScreenSaver reads but this command does not edit: left for the user's own hand.
printf 'programs:\t\\\n  maze --root \\n\\\n  gears\t\\\n --root \\n\n' >"$work/spans"
refused "the last entry spans lines" "$work/spans" 644 "spans lines; add quorlin1 by hand"
printf 'programs:\t\\\n  maze --root \\n  quorlin1 -root \\n\\\n  gears --root \\n\n' >"$work/shared"
refused "the hack shares a line" "$work/shared" 644 "shares its line" user remove

echo "-- other shapes of programs:, added to and taken out of"
shape() {  # shape <printf text of the file>: add and remove keep the other settings
  local home="$work/shape home"
  rm -rf "$home"
  mkdir -p "$home"
  printf "$1" >"$home/.xscreensaver"
  HOME="$home" DISPLAY= "$tool" add >/dev/null &&
    [ "$(hack_lines "$home/.xscreensaver")" = 1 ] &&
    grep -q '^lock: False$' "$home/.xscreensaver" &&
    HOME="$home" DISPLAY= "$tool" remove >/dev/null &&
    [ "$(hack_lines "$home/.xscreensaver")" = 0 ] &&
    grep -q '^lock: False$' "$home/.xscreensaver" &&
    # The list ends before the next setting: no backslash joins that setting to it.
    ! grep -B 1 '^lock: False$' "$home/.xscreensaver" | head -n 1 | grep -q '\\$' &&
    # Still a file of settings: a second round works as the first.
    HOME="$home" DISPLAY= "$tool" add >/dev/null && [ "$(hack_lines "$home/.xscreensaver")" = 1 ]
}
check "all on one line" shape 'timeout: 0:10:00\nprograms: maze --root\nlock: False\n'
check "empty" shape 'programs:\nlock: False\n'
check "the hack's line last, by hand" shape \
  'programs: \\\n  maze --root \\n\\\n  GL: quorlin1 -root \\n\nlock: False\n'
check "no programs: at all, and no newline at the end" shape 'timeout: 0:10:00\nlock: False'

check "no name of a home was run as a command" test ! -e "$work/pwned"

[ "$failures" -eq 0 ] || { echo "-- the daemon's log"; tail -n 40 "$log"; }
finish
