#!/usr/bin/env bash
# quorlin1-xscreensaver ended from outside: SIGTERM, SIGINT, SIGHUP and SIGKILL at moments spread
# over a whole run leave the file whole (as it was, or as edited), and leave no temporary file
# that the next run does not clean (TERM, INT and HUP none at all); a run killed while its edit
# of a long list goes on leaves the lock free at once; a run that waits for the lock never takes
# a live run's temporary files away.
#   xscreensaver_signals_test.sh <native build dir>
set -u
build="$1"
source "$(dirname "${BASH_SOURCE[0]}")/xscreensaver_support.sh"
unset DISPLAY

home="$work/home"
make_home "$home"
settings="$home/.xscreensaver"
tool_as_user() { as_user "$home" "$tool" "$@"; }
# start_tool <output> <action>: the tool in the background, its pid in $started. A shell without
# job control starts background commands with SIGINT ignored, which its child could not trap:
# here it comes as it comes from a terminal.
start_tool() {
  "${become[@]}" env -i HOME="$home" PATH=/usr/bin:/bin \
    perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die "$ARGV[0]: $!\n"' "$tool" "$2" >"$1" 2>&1 &
  started=$!
}
# What is left in the home besides the file and its backup.
leftovers() { ls -A "$home" | grep -v -x -e .xscreensaver -e .xscreensaver.quorlin1-backup; }
put() {  # put <file>: the home holds that file and nothing else
  rm -rf "${home:?}"/.xscreensaver*
  cp "$1" "$settings"
  give "$settings"
}
# list_of <entries> <last entry>: a programs: of that many entries, then the last one.
list_of() {
  perl -e 'my ($n, $last) = @ARGV; print "lock:\tFalse\nprograms: \\\n";
    print "  hack$_ -root \\n\\\n" for 1 .. $n; print "  $last \\n\n\nfade:\tFalse\n";' "$@"
}
# The edit of this install's tool, where one runs (its pid), from the processes' command lines
# (the names in a file: grep's own command line, which it may read too, does not hold them).
editor_path="$prefix/bin/../share/quorlin1/xscreensaver_list.pl"
echo "$editor_path" >"$work/editor"
editing() {
  local cmdline
  for cmdline in $(grep -l -s -z -F -x -f "$work/editor" /proc/[0-9]*/cmdline); do
    cmdline="${cmdline%/cmdline}"
    echo "${cmdline#/proc/}"
    return 0
  done
  return 1
}
# No command of a killed run is left (its children outlive it): none names the file or the edit.
printf '%s\n' "$settings" "$editor_path" >"$work/names"
settled() { ! grep -l -s -z -F -f "$work/names" /proc/[0-9]*/cmdline >/dev/null; }

echo "-- signals at moments over a whole run"
list_of 400 "maze -root" >"$work/plain"
put "$work/plain"
tool_as_user add >/dev/null
cp "$settings" "$work/added"
# How long a run takes here, so that the moments cover it: the slowest of three, in ms.
longest=0
for _ in 1 2 3; do
  put "$work/plain"
  started=$(date +%s%N)
  tool_as_user add >/dev/null
  took=$((($(date +%s%N) - started) / 1000000))
  [ "$took" -le "$longest" ] || longest=$took
done
trials=24
for signal in TERM INT HUP KILL; do
  whole=0 left=0 cleaned=0
  for trial in $(seq 1 "$trials"); do
    put "$work/plain"
    # From the start to a little past the end of a run: each moment its own, in ms.
    moment=$((trial * longest * 5 / 4 / trials))
    start_tool /dev/null add
    sleep "$(printf '%d.%03d' $((moment / 1000)) $((moment % 1000)))"
    kill -"$signal" "$started" 2>/dev/null
    wait "$started" 2>/dev/null
    wait_until 20 settled
    if cmp -s "$settings" "$work/plain" || cmp -s "$settings" "$work/added"; then
      whole=$((whole + 1))
    fi
    [ -z "$(leftovers)" ] || left=$((left + 1))
    # The next run ends the edit and cleans up after the dead one.
    tool_as_user add >/dev/null 2>&1
    if cmp -s "$settings" "$work/added" && [ -z "$(leftovers)" ]; then
      cleaned=$((cleaned + 1))
    fi
  done
  echo "SIG$signal over ${longest} ms: $left of $trials runs left a file behind"
  check "SIG$signal: the file is whole after each of $trials runs ($whole)" \
    test "$whole" = "$trials"
  if [ "$signal" != KILL ]; then
    check "SIG$signal: no run leaves a temporary file ($left of $trials)" test "$left" = 0
  fi
  check "SIG$signal: the next run edits the file and leaves nothing else ($cleaned of $trials)" \
    test "$cleaned" = "$trials"
done

echo "-- killed while it edits a long list"
list_of 20000 "quorlin1 -root" >"$work/long"
put "$work/long"
start_tool /dev/null remove
run=$started
if editor="$(wait_until 60 editing)"; then
  kill -KILL "$run"
  wait "$run" 2>/dev/null
  check "the lock is free at once" flock -n "$home" true
  if kill -0 "$editor" 2>/dev/null; then pass "(its edit still ran then)"; fi
  out="$(timeout 20 env -i HOME="$home" PATH=/usr/bin:/bin "$tool" remove 2>&1)"; rc=$?
  check "the next remove succeeds at once ($rc: $out)" test "$rc" = 0
  check "and leaves only the file and its backup" test -z "$(leftovers)"
  check "the file lists the hack no more" test "$(hack_entries "$settings")" = 0
else
  fail "the edit of a long list starts"
fi
wait_until 60 eval '! editing >/dev/null'

echo "-- a run that waits for a live one"
put "$work/long"
start_tool "$work/first.out" remove
first=$started
if wait_until 60 editing >/dev/null; then
  tool_as_user add >"$work/second.out" 2>&1; second_rc=$?
  wait "$first"; first_rc=$?
  check "the live run succeeds ($first_rc: $(cat "$work/first.out"))" test "$first_rc" = 0
  check "the run that waited for it succeeds after it ($second_rc)" eval '[ "$second_rc" = 0 ] &&
    grep -qx "quorlin1 is now in the list of ~/.xscreensaver" "$work/second.out"'
  check "the file lists the hack once" test "$(hack_entries "$settings")" = 1
  check "nothing else is left" test -z "$(leftovers)"
else
  fail "the edit of a long list starts"
fi

finish
