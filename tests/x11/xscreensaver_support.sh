# shellcheck shell=bash
# What the tests of quorlin1-xscreensaver share: the build installed into a folder of its own,
# the user who runs the tool and the daemon (nobody, when the tests run as root), an X server
# and the real XScreenSaver daemon on it, and what the daemon runs. Sourced; $build names the
# native build.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

# In /tmp, which the user can reach whatever the build tree's folders allow.
work="$(mktemp -d /tmp/quorlin1-xscreensaver-test.XXXXXX)"
chmod 755 "$work"
prefix="$work/prefix"
tool="$prefix/bin/quorlin1-xscreensaver"
hack="$prefix/libexec/xscreensaver/quorlin1"
system_defaults=/etc/X11/app-defaults/XScreenSaver
files_pl="$(dirname "${BASH_SOURCE[0]}")/xscreensaver_files.pl"

if [ "$(id -u)" -eq 0 ]; then
  become=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  owner=nobody:nogroup
else
  become=()
  owner=""
fi
as_user() {  # as_user <home> <command...>: as the user, with that home and nothing else
  local home="$1"; shift
  "${become[@]}" env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="${DISPLAY:-}" "$@"
}
# start_as_user <home> <log> <command...>: the same in the background, its pid in $started
# (setpriv and env each become the command, so the pid is the command's own).
start_as_user() {
  local home="$1" output="$2"; shift 2
  "${become[@]}" env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="${DISPLAY:-}" "$@" \
    >>"$output" 2>&1 &
  started=$!
}
make_home() {
  mkdir -p "$1"
  if [ -n "$owner" ]; then chown "$owner" "$1"; fi
}
give() {  # give <file...>: the files become the user's
  if [ -n "$owner" ]; then chown -h "$owner" "$@"; fi
}

daemon_pid=""
extra_cleanup() { :; }
cleanup() {
  extra_cleanup
  if [ -n "$daemon_pid" ]; then kill "$daemon_pid" 2>/dev/null; fi
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }

# Each home gets an X server of its own, so that nothing of one daemon meets the next.
# An X server resets when its last client leaves, and hangs up on clients that connect while
# it does. The daemon is this server's only lasting client: its "-restart" (a new program in the
# same process) and every xscreensaver-command that leaves before the daemon has connected let
# the server reset, and the daemon, hung up on, ends without a word. A desktop's X server keeps
# its other clients; -noreset gives this one that steadiness.
start_xserver() {
  start_xvfb 640x480x24 -noreset || exit 1
}

log="$work/daemon.log"
start_daemon() {  # start_daemon <home>
  : >"$log"
  chmod 666 "$log"
  start_as_user "$1" "$log" xscreensaver -no-splash -verbose
  daemon_pid=$started
  wait_until 20 as_user "$1" xscreensaver-command -version >/dev/null 2>&1
}
stop_daemon() {  # stop_daemon <home>
  as_user "$1" xscreensaver-command -exit >/dev/null 2>&1
  wait_until 10 eval '! kill -0 "$daemon_pid" 2>/dev/null'
  kill "$daemon_pid" 2>/dev/null
  wait "$daemon_pid" 2>/dev/null
  daemon_pid=""
}
# The daemon reads its file again, as the tool has it do, once it answers a command.
reread() {  # reread <home>
  as_user "$1" xscreensaver-command -restart >/dev/null 2>&1
  wait_until 20 as_user "$1" xscreensaver-command -deactivate >/dev/null 2>&1
}
# The command the daemon runs when told so (xscreensaver-command <args>: "-select n" for place
# n of its list, counted from 1; "-activate" for what its mode picks), as its log shows it;
# then the screen is made idle again.
run_by_daemon() {  # run_by_daemon <home> <xscreensaver-command args...>
  local home="$1" mark line
  shift
  mark="$(wc -l <"$log")"
  as_user "$home" xscreensaver-command "$@" >/dev/null 2>&1
  if ! line="$(wait_until 20 forked_after "$mark" 2>/dev/null)"; then
    echo "(nothing was run)"
    return 0
  fi
  line="${line#*forked \"}"
  echo "${line%%\"*}"
  # Back to idle before anything else: a command that comes while the screen still unfades
  # meets a graphics process that is ending, and the daemon's new one runs a hack of its own
  # choice.
  mark="$(wc -l <"$log")"
  as_user "$home" xscreensaver-command -deactivate >/dev/null 2>&1
  wait_until 20 eval 'tail -n +"$((mark + 1))" "$log" | grep -q ": xscreensaver-gfx exited"'
}
# forked_after <line>: the daemon's log line of the first hack it ran after that line.
forked_after() {
  tail -n +"$(($1 + 1))" "$log" | grep -F ': forked "' | grep -v '"xscreensaver-gl-visual"' |
    head -n 1 | grep .
}
# says <output> <line>: the output holds that line; says_once: exactly once.
says() { printf '%s\n' "$1" | grep -qxF -- "$2"; }
says_once() { [ "$(printf '%s\n' "$1" | grep -cxF -- "$2")" = 1 ]; }
# The entries of a file's programs: as XScreenSaver reads them, one a line.
entries_of() { perl "$files_pl" entries "$1"; }
# The place of quorlin1 in the programs: list of a file, 1 for the first entry.
place_of_hack() { entries_of "$1" | grep -n 'quorlin1 ' | head -n 1 | cut -d: -f1; }
hack_entries() { entries_of "$1" | grep -c 'quorlin1 '; }
