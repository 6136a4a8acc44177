#!/usr/bin/env bash
# quorlin1-xscreensaver on the files themselves, without a daemon: the shapes of programs:
# that XScreenSaver and people write, each edited to the bytes it must give (and given back by
# remove); the files it must refuse, each in one line and left as it was; the backup's name
# taken by a link, a folder or a FIFO; adds at once; a file written by another program
# meanwhile; a full disk and a file-size limit; a home whose name ends in a line break. Then
# the property test over many generated files (xscreensaver_files.pl).
#   xscreensaver_files_test.sh <native build dir>
set -u
build="$1"
source "$(dirname "${BASH_SOURCE[0]}")/xscreensaver_support.sh"
unset DISPLAY

# The entry the tool writes, before its separator.
entry="$(printf '  GL: \t\t\t\t%s --root\t\t\t    ' "$hack")"
# file_of <printf format>: the bytes of a fixture, %s standing for the tool's entry.
file_of() { printf "$1" "$entry"; }
one_line() { [ "$(printf '%s\n' "$1" | wc -l)" = 1 ]; }

# A home of the user's with that file in it.
home="$work/home"
fresh_home() {  # fresh_home [<file>]
  rm -rf "$home"
  make_home "$home"
  if [ $# -gt 0 ]; then
    cp "$1" "$home/.xscreensaver"
    give "$home/.xscreensaver"
  fi
}
tool_as_user() { as_user "$home" "$tool" "$@"; }

echo "-- its version"
out="$("$tool" --version 2>"$work/version.err")"; rc=$?
check "--version prints the project's version on stdout, exit code 0 ($rc: $out)" eval '
  [ "$rc" = 0 ] && [ "$out" = "quorlin1-xscreensaver $(project_version "$build")" ] &&
  [ ! -s "$work/version.err" ]'

echo "-- shapes of programs:, added to and given back"
# name | the file | the file after add
edited_shapes=(
  "the stock shape, as XScreenSaver writes it"
  'lock:\t\tFalse\nprograms:\t\t\t\t\t\t\t\t      \\\n\t\t\t\tmaze --root\t\t\t\t    \\n\\\n'\
'  GL: \t\t\t\tgears --root\t\t\t\t    \\n\n\npointerHysteresis:\t10\n'
  'lock:\t\tFalse\nprograms:\t\t\t\t\t\t\t\t      \\\n\t\t\t\tmaze --root\t\t\t\t    \\n\\\n'\
'  GL: \t\t\t\tgears --root\t\t\t\t    \\n\\\n%s\\n\n\npointerHysteresis:\t10\n'
  "the first entry on the name's line"
  'programs: maze -root \\n GL: gears -root\nlock: False\n'
  'programs: maze -root \\n GL: gears -root\\\n\\n%s\nlock: False\n'
  "an empty value"
  'programs:\nlock: False\n'
  'programs:\\\n%s\\n\nlock: False\n'
  "only the name, going on to the end of the file"
  'lock: False\nprograms:\t\\\n'
  'lock: False\nprograms:\t\\\n%s\\n\\\n'
  "an entry begun on the name's line, ended on the next"
  'programs: maze -root \\n GL: gears -root \\\n -fps\nlock: False\n'
  'programs: maze -root \\n GL: gears -root \\\n -fps\\\n\\n%s\nlock: False\n'
  "the value going on into a blank line"
  'programs: \\\n  maze -root \\n\\\n\nlock: False\n'
  'programs: \\\n  maze -root \\n\\\n%s\\n\\\n\nlock: False\n'
  "the value ending in a backslash at the end of the file"
  'lock: False\nprograms: \\\n  maze -root \\n\\\n'
  'lock: False\nprograms: \\\n  maze -root \\n\\\n%s\\n\\\n'
  "a comment with a final backslash before programs:, going on into another comment"
  '# one \\\n# two\nprograms: \\\n  maze -root \\n\n'
  '# one \\\n# two\nprograms: \\\n  maze -root \\n\\\n%s\\n\n'
  "comments as XScreenSaver reads them: #, ! and ;"
  '; a comment\n! another\n  # and one more\nprograms: \\\n  maze -root \\n\n'
  '; a comment\n! another\n  # and one more\nprograms: \\\n  maze -root \\n\\\n%s\\n\n'
  "a file without a final newline"
  'programs: \\\n  maze -root \\n\\\n  gears -root\nlock: False'
  'programs: \\\n  maze -root \\n\\\n  gears -root\\\n\\n%s\nlock: False'
  "the value ending the file with its last entry's \\n, without a final newline"
  'programs: \\\n  maze -root \\n\\\n  gears -root \\n'
  'programs: \\\n  maze -root \\n\\\n  gears -root \\\n\\n%s\\n'
  "the last entry's line ending in two backslashes, going on into an empty line and one of blanks"
  'programs: \\\n  maze -root \\n\\\\\n\n  \nlock: False\n'
  'programs: \\\n  maze -root \\n\\\\\n%s\\n\\\n\n  \nlock: False\n'
  "the name in capitals, as XScreenSaver takes it"
  'Programs: \\\n  maze -root \\n\n'
  'Programs: \\\n  maze -root \\n\\\n%s\\n\n'
)
for ((i = 0; i < ${#edited_shapes[@]}; i += 3)); do
  what="${edited_shapes[i]}"
  file_of "${edited_shapes[i + 1]}" >"$work/shape"
  file_of "${edited_shapes[i + 2]}" >"$work/expected"
  fresh_home "$work/shape"
  out="$(tool_as_user add 2>&1)"; rc=$?
  check "$what: add succeeds ($rc)" eval '[ "$rc" = 0 ] &&
    printf "%s\n" "$out" | grep -qx "quorlin1 is now in the list of ~/.xscreensaver"'
  check "$what: add writes the entry after the last one, every other byte kept" \
    cmp -s "$work/expected" "$home/.xscreensaver" ||
    diff <(cat -A "$work/expected") <(cat -A "$home/.xscreensaver")
  check "$what: XScreenSaver reads the same entries and the hack after them" eval '
    diff <(entries_of "$work/shape"; printf "+\tGL\t\t%s --root\n" "$hack") \
      <(entries_of "$home/.xscreensaver")'
  check "$what: remove gives the file back byte for byte" eval '
    tool_as_user remove >/dev/null && cmp -s "$work/shape" "$home/.xscreensaver"'
done

echo "-- the hack's entry taken out whole"
# name | the file | the file after remove
removed_shapes=(
  "an entry over two lines"
  'programs: \\\n  maze \\n\\\n  quorlin1 -root \\\n   -step 5 \\n\\\n  GL: gears -root \\n\n'
  'programs: \\\n  maze \\n\\\n  GL: gears -root \\n\n'
  "its label on the line before"
  'programs: \\\n  maze \\n\\\n  GL: "Quorlin" \\\n   quorlin1 -root \\n\\\n  GL: gears -root \\n\n'
  'programs: \\\n  maze \\n\\\n  GL: gears -root \\n\n'
  "the last entry"
  'programs: \\\n  maze \\n\\\n  GL: quorlin1 -root \\n\nlock: False\n'
  'programs: \\\n  maze \\n\nlock: False\n'
  "a line shared with another entry"
  'programs: \\\n  maze \\n  quorlin1 -root \\n\\\n  gears \\n\n'
  'programs: \\\n  maze \\n  \\\n  gears \\n\n'
  "on the name's line"
  'programs: quorlin1 -root \\n\\\n  gears \\n\n'
  'programs: \\\n  gears \\n\n'
  "two entries of the hack, switched on and off"
  'programs: \\\n  quorlin1 -root \\n\\\n  maze \\n\\\n- quorlin1 -delay 5 \\n\n'
  'programs: \\\n  maze \\n\n'
  "its line ending in two backslashes, which join a blank line and the line after it"
  'programs: \\\n  maze \\n\\\n  quorlin1 -root \\n\\\\\n\n  gears \\n\n'
  'programs: \\\n  maze \\n\\\n  \\\\\n\n  gears \\n\n'
)
for ((i = 0; i < ${#removed_shapes[@]}; i += 3)); do
  what="${removed_shapes[i]}"
  file_of "${removed_shapes[i + 1]}" >"$work/shape"
  file_of "${removed_shapes[i + 2]}" >"$work/expected"
  fresh_home "$work/shape"
  out="$(tool_as_user remove 2>&1)"; rc=$?
  check "$what: remove succeeds ($rc)" eval '[ "$rc" = 0 ] &&
    printf "%s\n" "$out" | grep -qx "quorlin1 is no longer in the list of ~/.xscreensaver"'
  check "$what: only the entry goes" cmp -s "$work/expected" "$home/.xscreensaver" ||
    diff <(cat -A "$work/expected") <(cat -A "$home/.xscreensaver")
done

echo "-- a switched-off entry of the hack"
file_of 'programs: \\\n  maze \\n\\\n-\t\t\t\tquorlin1 -root \\n\n' >"$work/off"
fresh_home "$work/off"
out="$(tool_as_user add 2>&1)"; rc=$?
check "add succeeds and says it switched the entry on" eval '[ "$rc" = 0 ] &&
  printf "%s\n" "$out" | grep -qx "quorlin1 was in the list switched off: it is switched on"'
file_of 'programs: \\\n  maze \\n\\\n \t\t\t\tquorlin1 -root \\n\n' >"$work/on"
check "its - becomes a blank, nothing else changes" cmp -s "$work/on" "$home/.xscreensaver"
check "a second add finds it there" \
  says "$(tool_as_user add)" "quorlin1 is already in the list of ~/.xscreensaver"

echo "-- refused files, left as they were"
refused() {  # refused <what> <content file> <mode> <words> [as root] [action]
  local what="$1" content="$2" mode="$3" words="$4" who="${5:-user}" action="${6:-add}" err rc
  fresh_home
  install -m "$mode" "$content" "$home/.xscreensaver"
  give "$home/.xscreensaver"
  if [ "$who" = root ]; then
    err="$(env -i HOME="$home" PATH=/usr/bin:/bin "$tool" "$action" 2>&1 >/dev/null)"; rc=$?
  else
    err="$(tool_as_user "$action" 2>&1 >/dev/null)"; rc=$?
  fi
  check "$what: refused with exit code 1 ($err)" test "$rc" = 1
  check "$what: in one line naming the fault" eval \
    'one_line "$err" && printf "%s\n" "$err" | grep -q -- "$words"'
  check "$what: the file is as it was" holds_bytes "$content" "$home/.xscreensaver"
  check "$what: nothing else is written" test "$(ls -A "$home")" = .xscreensaver
}
# holds_bytes <expected> <file>: the file holds those bytes, read with its read bit lent for the
# look (a test run by its owner, as a package build runs it, may not read a file of mode 200).
holds_bytes() {
  local mode same
  mode="$(stat -c %a "$2")"
  chmod u+r "$2" && cmp -s "$1" "$2"
  same=$?
  chmod "$mode" "$2"
  return "$same"
}
own="$work/own"
cat >"$own" <<'EOF'
# XScreenSaver Preferences File
timeout:	0:10:00
mode:		random
selected:	-1
programs:								      \
				maze --root				    \n\
  GL: 				gears --root				    \n

pointerHysteresis:	10
EOF
{ cat "$own"; echo "this line is not a setting"; } >"$work/stray"
refused "a line that is no setting" "$work/stray" 644 "not a file of settings XScreenSaver reads"
{ cat "$own"; printf 'programs:\tmaze --root\n'; } >"$work/twice"
refused "two programs: lists" "$work/twice" 644 "programs: is given twice"
{ cat "$own"; printf 'x\0y\n'; } >"$work/nul"
refused "NUL bytes" "$work/nul" 644 "it holds NUL bytes"
sed 's/$/\r/' "$own" >"$work/crlf"
refused "lines ended with CR LF" "$work/crlf" 644 "carriage returns"
refused "a read-only file" "$own" 444 "is read-only"
# Root may write any file; a file without any write permission is still refused.
if [ "$(id -u)" -eq 0 ]; then refused "a read-only file, as root" "$own" 444 "read-only" root; fi
refused "a file the user may not read" "$own" 200 "may not be read"
printf 'programs : maze --root\n' >"$work/blank-colon"
refused "programs : with a blank before its colon" "$work/blank-colon" 644 \
  '"programs :" has a blank before its colon'
printf '# the list \\\nprograms: \\\n  maze --root \\n\n' >"$work/hidden"
refused "a comment ending in a backslash takes in programs:" "$work/hidden" 644 \
  "programs: goes on from the line above"
{ cat "$own"; printf 'lock: False \\'; } >"$work/open-end"
refused "a backslash at the very end, without a newline" "$work/open-end" 644 \
  "ends in a backslash without a newline"
printf 'mode: one\nselected: 1\\\n2\nprograms: \\\n  quorlin1 -root \\n\\\n  maze \\n\n' \
  >"$work/selected-spread"
refused "a selected: to move, its number broken over two lines" "$work/selected-spread" 644 \
  "selected: is written over several lines" user remove
printf 'programs: quorlin1 -root \\n\\rgears -root\n' >"$work/cr-first"
refused "the entry after the hack's, then the first, beginning with a \\r" "$work/cr-first" 644 \
  "begins with a carriage return" user remove

echo "-- links that name no file of settings"
# what | how the links are made in the home | words of the message
bad_links=(
  "a link to itself" 'ln -s .xscreensaver "$home/.xscreensaver"' "is a loop of symbolic links"
  "two links to each other" 'ln -s other "$home/.xscreensaver"; ln -s .xscreensaver "$home/other"'
  "is a loop of symbolic links"
  "a link to nothing" 'ln -s gone "$home/.xscreensaver"' "is a link to nothing"
  "a link to /proc/self/environ" 'ln -s /proc/self/environ "$home/.xscreensaver"'
  "is a link to /proc/self/environ, a file the kernel makes (in /proc)"
)
for ((i = 0; i < ${#bad_links[@]}; i += 3)); do
  what="${bad_links[i]}" words="${bad_links[i + 2]}"
  fresh_home
  eval "${bad_links[i + 1]}"
  give "$home"/.xscreensaver "$home"/other 2>/dev/null
  links="$(find "$home" -mindepth 1 -printf '%P %l\n' | sort)"
  err="$(tool_as_user add 2>&1 >/dev/null)"; rc=$?
  check "$what: refused with exit code 1 ($err)" test "$rc" = 1
  check "$what: in one line naming it" eval 'one_line "$err" &&
    printf "%s\n" "$err" | grep -qF -- "$words"'
  check "$what: the links stay, nothing else is written" eval '
    [ "$links" = "$(find "$home" -mindepth 1 -printf "%P %l\n" | sort)" ]'
done

echo "-- files without a list of their own, added to and taken out of"
# A programs: that XScreenSaver does not take for the list: add writes the system's list and the
# hack, remove takes only the hack out.
unlisted=(
  "*programs:" '*programs: maze -root \\n\nlock: False\n'
  "a UTF-8 BOM before programs:" '\357\273\277programs: maze -root \\n\nlock: False\n'
)
for ((i = 0; i < ${#unlisted[@]}; i += 2)); do
  what="${unlisted[i]}"
  printf "${unlisted[i + 1]}" >"$work/unlisted"
  fresh_home "$work/unlisted"
  tool_as_user add >/dev/null && tool_as_user remove >/dev/null
  check "$what: add then remove keeps the file's own lines, then the system's list" eval '
    head -c "$(stat -c %s "$work/unlisted")" "$home/.xscreensaver" | cmp -s - "$work/unlisted" &&
    diff <(entries_of /dev/null) <(entries_of "$home/.xscreensaver")'
done

echo "-- the backup's name"
fresh_home "$own"
echo "the user's notes" >"$home/notes.txt"
ln -s notes.txt "$home/.xscreensaver.quorlin1-backup"
give "$home/notes.txt" "$home/.xscreensaver.quorlin1-backup"
check "a link there: add succeeds" eval 'tool_as_user add >/dev/null'
check "the file the link named is untouched" eval \
  '[ "$(cat "$home/notes.txt")" = "the user'"'"'s notes" ]'
check "the link itself is replaced by the backup" eval '
  [ ! -L "$home/.xscreensaver.quorlin1-backup" ] &&
  cmp -s "$own" "$home/.xscreensaver.quorlin1-backup"'
if [ "$(id -u)" -eq 0 ]; then
  fresh_home "$own"
  echo "root's own file" >"$work/root-file"
  ln -s "$work/root-file" "$home/.xscreensaver.quorlin1-backup"
  check "a link there to a file of root's, add as root: succeeds" \
    eval 'env -i HOME="$home" PATH=/usr/bin:/bin "$tool" add >/dev/null'
  check "and root's file is untouched" eval '[ "$(cat "$work/root-file")" = "root'"'"'s own file" ]'
fi
backup_taken() {  # backup_taken <what> <words> <command making the name>
  local what="$1" words="$2" err rc
  fresh_home "$own"
  eval "$3"
  err="$(timeout 20 env -i HOME="$home" PATH=/usr/bin:/bin "$tool" add 2>&1 >/dev/null)"; rc=$?
  check "$what there: refused with exit code 1, at once ($err)" test "$rc" = 1
  check "$what there: in one line naming it" eval 'one_line "$err" &&
    printf "%s\n" "$err" | grep -q -- "$words"'
  check "$what there: the file is as it was" cmp -s "$own" "$home/.xscreensaver"
  check "$what there: nothing is left behind" \
    test "$(ls -A "$home" | tr '\n' ' ')" = ".xscreensaver .xscreensaver.quorlin1-backup "
}
backup_taken "a folder" "is a folder" 'mkdir "$home/.xscreensaver.quorlin1-backup"'
check "the folder stays empty" test -z "$(ls -A "$home/.xscreensaver.quorlin1-backup")"
backup_taken "a FIFO" "is not a file (a FIFO" 'mkfifo "$home/.xscreensaver.quorlin1-backup"'

echo "-- ten adds at once"
printf 'timeout:\t0:10:00\nlock:\t\tFalse\n' >"$work/no-list"
for start in own no-list fresh; do
  if [ "$start" = fresh ]; then fresh_home; else fresh_home "$work/$start"; fi
  pids=()
  for i in $(seq 1 10); do
    tool_as_user add >"$work/add-$i.out" 2>&1 &
    pids+=($!)
  done
  codes=""
  for pid in "${pids[@]}"; do wait "$pid"; codes+="$?"; done
  check "$start: all ten succeed ($codes)" test "$codes" = 0000000000
  check "$start: one of them adds, nine find the hack there" eval '
    said="$(cat "$work"/add-*.out)"
    [ "$(grep -cx "quorlin1 is now in the list of ~/.xscreensaver" <<<"$said")" = 1 ] &&
    [ "$(grep -cx "quorlin1 is already in the list of ~/.xscreensaver" <<<"$said")" = 9 ]'
  check "$start: the file lists the hack once" test "$(hack_entries "$home/.xscreensaver")" = 1
  if [ "$start" != fresh ]; then
    check "$start: the backup is the file as it was before them" \
      cmp -s "$work/$start" "$home/.xscreensaver.quorlin1-backup"
    check "$start: nothing else is left" \
      test "$(ls -A "$home" | tr '\n' ' ')" = ".xscreensaver .xscreensaver.quorlin1-backup "
  else
    check "$start: nothing else is left" test "$(ls -A "$home")" = .xscreensaver
  fi
done

echo "-- a file another program writes meanwhile"
fresh_home "$own"
# The writer appends a comment at a time, as fast as it can, until told to stop.
as_user "$home" sh -c \
  'while [ ! -e "$HOME/stop" ]; do echo "# more" >>"$HOME/.xscreensaver"; done' &
writer=$!
err="$(tool_as_user add 2>&1 >/dev/null)"; rc=$?
touch "$home/stop"
wait "$writer"
check "refused with exit code 1 ($err)" test "$rc" = 1
check "in one line saying another program writes it" eval 'one_line "$err" &&
  printf "%s\n" "$err" | grep -q "another program"'
check "the writer's lines are all it holds besides its own" eval '
  head -c "$(stat -c %s "$own")" "$home/.xscreensaver" | cmp -s - "$own" &&
  [ -z "$(tail -c +"$(($(stat -c %s "$own") + 1))" "$home/.xscreensaver" | grep -vx "# more")" ]'
check "no backup and nothing else is written" \
  test "$(ls -A "$home" | tr '\n' ' ')" = ".xscreensaver stop "

echo "-- writes that fail"
# A file big enough to need several pages of a filesystem.
{ cat "$own"; for i in $(seq 1 200); do echo "! filler line $i to make the file bigger"; done; } \
  >"$work/big"
size=$(stat -c %s "$work/big")
fresh_home "$work/big"
err="$(ulimit -f $((size / 1024 - 2))
       env -i HOME="$home" PATH=/usr/bin:/bin "$tool" add 2>&1 >/dev/null)"; rc=$?
check "a file-size limit: refused with exit code 1 ($err)" test "$rc" = 1
check "a file-size limit: in one line naming it" eval 'one_line "$err" &&
  printf "%s\n" "$err" | grep -q "File too large"'
check "a file-size limit: the file is as it was, nothing else is left" eval '
  cmp -s "$work/big" "$home/.xscreensaver" && [ "$(ls -A "$home")" = .xscreensaver ]'

small="$work/small"
mkdir "$small"
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=64k tmpfs "$small" 2>/dev/null; then
  extra_cleanup() { umount "$small" 2>/dev/null; }
  pages=$(((size + 4095) / 4096))
  # free pages | what fails
  full_cases=(0 "cannot copy ~/.xscreensaver for its backup (No space left on device)"
              "$pages" "cannot write the new ~/.xscreensaver (No space left on device)")
  for ((i = 0; i < ${#full_cases[@]}; i += 2)); do
    free="${full_cases[i]}" words="${full_cases[i + 1]}"
    rm -rf "${small:?}"/*
    home="$small/home"
    fresh_home "$work/big"
    cat /dev/zero >"$small/filler" 2>/dev/null
    truncate -s "-$((free * 4096))" "$small/filler"
    err="$(env -i HOME="$home" PATH=/usr/bin:/bin "$tool" add 2>&1 >/dev/null)"; rc=$?
    check "a full disk with $free pages free: refused with exit code 1 ($err)" test "$rc" = 1
    check "a full disk with $free pages free: in one line naming it" eval 'one_line "$err" &&
      printf "%s\n" "$err" | grep -qF -- "$words"'
    check "a full disk with $free pages free: the file is as it was, nothing else is left" eval '
      cmp -s "$work/big" "$home/.xscreensaver" && [ "$(ls -A "$home")" = .xscreensaver ]'
  done
  rm -rf "${small:?}"/*
  home="$small/home"
  fresh_home
  cat /dev/zero >"$small/filler" 2>/dev/null
  err="$(env -i HOME="$home" PATH=/usr/bin:/bin "$tool" add 2>&1 >/dev/null)"; rc=$?
  check "a full disk and no file yet: refused in one line ($err)" eval '[ "$rc" = 1 ] &&
    one_line "$err" && printf "%s\n" "$err" | grep -q "No space left on device"'
  check "a full disk and no file yet: nothing is left" test -z "$(ls -A "$home")"
  umount "$small"
  extra_cleanup() { :; }
  home="$work/home"
else
  echo "skipped: a tmpfs cannot be mounted here (the full disk cases need root)"
fi

echo "-- names of homes"
newline_home="$work/home ends in a line break
"
make_home "$newline_home"
err="$(as_user "$newline_home" "$tool" add 2>&1 >/dev/null)"; rc=$?
check "a home whose name ends in a line break: refused ($err)" eval '[ "$rc" = 1 ] &&
  one_line "$err" && printf "%s\n" "$err" | grep -q "a name this command cannot use"'
check "and nothing is written there" test -z "$(ls -A "$newline_home")"
odd_home="$work/home \$(touch $work/pwned) 'and' \"quotes\" \\ and; ls *"
make_home "$odd_home"
check "a home whose name holds shell syntax: add succeeds" \
  eval 'as_user "$odd_home" "$tool" add >/dev/null'
check "and the file lists the hack" test "$(hack_entries "$odd_home/.xscreensaver")" = 1
check "no name of a home was run as a command" test ! -e "$work/pwned"

echo "-- many generated files"
seed="${QUORLIN_LIST_SEED:-20261220}"
echo "seed $seed (QUORLIN_LIST_SEED=n repeats another)"
mkdir "$work/generated"
perl "$files_pl" property "$tool" "$work/generated" "$seed" 300
rc=$?
[ "$rc" -eq 0 ] || failures=$((failures + 1))

finish
