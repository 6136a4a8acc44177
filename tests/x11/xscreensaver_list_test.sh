#!/usr/bin/env bash
# quorlin1-xscreensaver against the real XScreenSaver: the build installed into a folder of
# its own, the daemon running as a user who is not root (nobody, when the test runs as root)
# on an Xvfb of the test's own, with a home of its own: fresh, then with a file of its own,
# then linked. After "add" the daemon runs quorlin1 when asked for its place in the list, after
# "remove" it does not; everything else in the file stays. An open xscreensaver-settings is
# named, and an X server that never answers holds the tool a few seconds only.
#   xscreensaver_list_test.sh <native build dir>
set -u
build="$1"
source "$(dirname "${BASH_SOURCE[0]}")/xscreensaver_support.sh"

echo "-- a fresh home"
home="$work/fresh home"
make_home "$home"
settings="$home/.xscreensaver"
start_xserver
if start_daemon "$home"; then pass "xscreensaver runs as $(as_user "$home" id -un)"
else fail "xscreensaver runs (log below)"; cat "$log"; fi
out="$(as_user "$home" "$tool" add 2>&1)"
check "add succeeds" test $? -eq 0
printf '%s\n' "$out"
check "and tells the running xscreensaver" says "$out" "xscreensaver reads it again"
check "the new file lists the hack once" test "$(hack_entries "$settings")" = 1
check "and holds the system's whole list, the hack after it" eval '
  diff <(entries_of /dev/null; printf "+\tGL\t\t%s --root\n" "$hack") <(entries_of "$settings")'
cp "$settings" "$work/after-add"
check "a second add changes nothing" eval '
  as_user "$home" "$tool" add >/dev/null && cmp -s "$settings" "$work/after-add"'
place="$(place_of_hack "$settings")"
ran="$(run_by_daemon "$home" -select "$place")"
check "xscreensaver runs the hack for its place $place ($ran)" test "$ran" = "$hack --root"
ran="$(run_by_daemon "$home" -select 1)"
check "and the system's first hack for place 1 ($ran)" test "$ran" = "maze --root"
out="$(as_user "$home" "$tool" remove 2>&1)"
check "remove succeeds" test $? -eq 0
check "the hack's entry is gone and the system's list is left" eval '
  diff <(entries_of /dev/null) <(entries_of "$settings")'
check "an add again writes the same file" eval '
  as_user "$home" "$tool" add >/dev/null && cmp -s "$settings" "$work/after-add" &&
  as_user "$home" "$tool" remove >/dev/null'
ran="$(run_by_daemon "$home" -select "$place")"
check "xscreensaver no longer runs the hack for place $place ($ran)" \
  test "${ran##*/}" != "quorlin1 --root"
stop_daemon "$home"
stop_xvfb

echo "-- a home with a file of its own"
home="$work/own home"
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
give "$settings"
start_xserver
start_daemon "$home" || fail "xscreensaver runs"
check "add succeeds" eval 'as_user "$home" "$tool" add >/dev/null'
check "the hack comes after the file's own entries, which stay" eval '
  diff <(entries_of "$work/own"; printf "+\tGL\t\t%s --root\n" "$hack") <(entries_of "$settings")'
# Every line but the hack's as it was, the last entry's now going on into the hack's.
other_lines_stay() {
  diff <(grep -v 'quorlin1 --root' "$settings") <(sed '/pipes --root/s/$/\\/' "$work/own")
}
check "every other line stays" other_lines_stay
check "the file keeps its mode" test "$(stat -c %a "$settings")" = 640
check "the old file is the backup" cmp -s "$work/own" "$settings.quorlin1-backup"
place="$(place_of_hack "$settings")"
ran="$(run_by_daemon "$home" -select "$place")"
check "xscreensaver runs the hack for its place $place ($ran)" test "$ran" = "$hack --root"
ran="$(run_by_daemon "$home" -select 4)"
check "and the file's own hacks for their places ($ran)" test "$ran" = "pipes --root"
check "remove succeeds" eval 'as_user "$home" "$tool" remove >/dev/null'
check "the file is again as it was, byte for byte" cmp -s "$work/own" "$settings"
ran="$(run_by_daemon "$home" -select "$place")"
check "xscreensaver no longer runs the hack for place $place ($ran)" \
  eval '[ "${ran##*/}" != "quorlin1 --root" ]'

echo "-- an open xscreensaver-settings"
start_as_user "$home" /dev/null xscreensaver-settings
settings_window=$started
window_open() {
  [ "$(tr -d '\000' <"/proc/$settings_window/cmdline" 2>/dev/null)" = xscreensaver-settings ]
}
wait_until 20 window_open || fail "xscreensaver-settings starts"
window_said="xscreensaver-settings is open: close its window and open it again,"
window_said+=" or its next change undoes this"
for action in add remove; do
  out="$(as_user "$home" "$tool" "$action" 2>&1)"
  check "$action succeeds and says in one line that the window must be opened again" \
    says_once "$out" "$window_said"
done
kill "$settings_window" 2>/dev/null
wait "$settings_window" 2>/dev/null
# Processes of the window's own (a preview it forked, say) may outlive it for a moment with its
# command line: wait until no process of this home's goes by its name.
settings_of_home() {
  local cmdline
  for cmdline in $(grep -l -s -z -x -E '([^/]*/)*xscreensaver-(settings|demo)' \
      /proc/[0-9]*/cmdline); do
    grep -q -s -z -x -F -e "HOME=$home" -- "${cmdline%/cmdline}/environ" && return 0
  done
  return 1
}
wait_until 20 eval '! settings_of_home' || fail "every process of xscreensaver-settings ends"
out="$(as_user "$home" "$tool" add 2>&1)"
check "once it is closed, add says nothing of it" eval '! grep -q "xscreensaver-settings" <<<"$out"'
as_user "$home" "$tool" remove >/dev/null
stop_daemon "$home"
stop_xvfb

echo "-- a link to a file elsewhere"
home="$work/linked home"
make_home "$home"
mkdir "$home/dotfiles"
cp "$work/own" "$home/dotfiles/xscreensaver"
ln -s dotfiles/xscreensaver "$home/.xscreensaver"
if [ -n "$owner" ]; then chown -R -h "$owner" "$home"; fi
out="$(DISPLAY= as_user "$home" "$tool" add)"
check "add succeeds" test $? -eq 0
check "the link stays a link" test -L "$home/.xscreensaver"
check "and the file it names lists the hack" \
  test "$(hack_entries "$home/dotfiles/xscreensaver")" = 1
check "the backup is beside that file, and named so" eval '
  cmp -s "$work/own" "$home/dotfiles/xscreensaver.quorlin1-backup" &&
  says "$out" "the file as it was: $home/dotfiles/xscreensaver.quorlin1-backup"'

echo "-- X servers that never answer"
# no_answer <what>: add, with $DISPLAY naming such a server, ends within a few seconds and says
# in one line that the file is written.
unanswered="xscreensaver did not answer within 3 s: ~/.xscreensaver is written,"
unanswered+=" and read when xscreensaver starts again"
no_answer() {
  local what="$1" started=$SECONDS out rc
  home="$work/unanswered home"
  rm -rf "$home"
  make_home "$home"
  out="$(timeout 60 env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" "$tool" add 2>&1)"
  rc=$?
  local took=$((SECONDS - started))
  check "$what: add ends with code 0 within 10 s ($rc, $took s)" \
    eval '[ "$rc" = 0 ] && [ "$took" -le 10 ]'
  check "$what: one line says the daemon did not answer and the file is written" eval '
    [ "$(grep -c "did not answer" <<<"$out")" = 1 ] && says "$out" "$unanswered"'
  check "$what: the file lists the hack" test "$(hack_entries "$home/.xscreensaver")" = 1
}
start_xserver
kill -STOP "$xvfb_pid"
no_answer "a stopped X server"
kill -CONT "$xvfb_pid"
stop_xvfb
# A listener on an X port that takes connections and never says a word.
listener_out="$work/listener"
perl -MIO::Socket::INET -e '
  for my $n (100 .. 999) {
    my $s = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 6000 + $n,
                                  Listen => 16, ReuseAddr => 1) or next;
    $| = 1; print "$n\n"; sleep 120; exit 0;
  }
  exit 1' >"$listener_out" &
listener=$!
if wait_until 20 test -s "$listener_out"; then
  DISPLAY="127.0.0.1:$(cat "$listener_out")" no_answer "a listener that never answers"
else
  fail "a listener on an X port starts"
fi
kill "$listener" 2>/dev/null
wait "$listener" 2>/dev/null

[ "$failures" -eq 0 ] || { echo "-- the daemon's log"; tail -n 40 "$log"; }
finish
