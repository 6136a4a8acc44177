#!/usr/bin/env bash
# The hack the user chose stays chosen: XScreenSaver keeps the "Only One Screen Saver" choice
# as selected: N, the chosen entry's place in programs: counted from 0, and runs a hack at
# random for a place outside the list. With the real daemon in that mode (-activate runs the
# choice), a table of choices before and after add and remove; the choice of the hack itself
# taken out; the system's list without a file of one's own. Then the daemon's own reading of
# generated files against the tests' (xscreensaver_files.pl): each place of the list runs the
# entry read there.
#   xscreensaver_choice_test.sh <native build dir>
set -u
build="$1"
source "$(dirname "${BASH_SOURCE[0]}")/xscreensaver_support.sh"

home="$work/home"
settings="$home/.xscreensaver"
make_home "$home"
start_xserver
start_daemon "$home" || fail "xscreensaver runs"

# What the daemon runs in its mode: the hack, or "at random" where three runs are not all one.
runs() {
  local first second third
  first="$(run_by_daemon "$home" -activate)"
  case "$(sed -n 's/^mode:[[:space:]]*//p' "$settings" | tail -n 1)" in
    one) ;;
    *) echo "at random"; return ;;
  esac
  second="$(run_by_daemon "$home" -activate)"
  third="$(run_by_daemon "$home" -activate)"
  if [ "$first" = "$second" ] && [ "$second" = "$third" ]; then echo "$first"
  else echo "at random"; fi
}
put() {  # put <text>: the user's file, read again by the daemon
  printf '%s' "$1" >"$settings"
  give "$settings"
  reread "$home"
}
tool_as_user() { as_user "$home" "$tool" "$@"; }

list='programs:								      \
				maze --root				    \n\
-				attraction --root			    \n\
  GL: 				gears --root				    \n\
  GL: 				pipes --root				    \n
'
with_hack="programs:								      \\
				maze --root				    \\n\\
-				attraction --root			    \\n\\
  GL: 				$hack -root			    \\n\\
  GL: 				gears --root				    \\n\\
  GL: 				pipes --root				    \\n
"
hack_runs="$hack --root"
echo "-- choices in Only One mode, before and after add, then remove"
# name | selected: line | runs before | after add | after remove
choices=(
  "the first"       "selected:	0" "maze --root"  "maze --root"  "maze --root"
  "the last"        "selected:	3" "pipes --root" "pipes --root" "pipes --root"
  "past the end"    "selected:	4" "at random"    "at random"    "at random"
  "none at all"     ""              "at random"    "at random"    "at random"
)
for ((i = 0; i < ${#choices[@]}; i += 5)); do
  what="${choices[i]}" line="${choices[i + 1]}"
  put "fade:		False
mode:		one
${line:+$line
}$list"
  cp "$settings" "$work/before"
  ran="$(runs)"
  check "$what: before, xscreensaver runs $ran" test "$ran" = "${choices[i + 2]}"
  tool_as_user add >/dev/null
  ran="$(runs)"
  check "$what: after add, $ran" test "$ran" = "${choices[i + 3]}"
  tool_as_user remove >/dev/null
  ran="$(runs)"
  check "$what: after remove, $ran" test "$ran" = "${choices[i + 4]}"
  check "$what: and the file is as it was" cmp -s "$work/before" "$settings"
done

echo "-- a choice after the hack's entry"
put "fade:		False
mode:		one
selected:	4
$with_hack"
ran="$(runs)"
check "before, xscreensaver runs $ran" test "$ran" = "pipes --root"
tool_as_user remove >/dev/null
ran="$(runs)"
check "after remove, still $ran" test "$ran" = "pipes --root"
check "its place is one less" grep -qx 'selected:	3' "$settings"
tool_as_user add >/dev/null
ran="$(runs)"
check "after add (the hack now last), still $ran" test "$ran" = "pipes --root"

echo "-- the hack chosen, then taken out"
put "fade:		False
mode:		one
selected:	2
$with_hack"
ran="$(runs)"
check "before, xscreensaver runs the hack ($ran)" test "$ran" = "$hack_runs"
out="$(tool_as_user remove 2>&1)"
choice_gone="quorlin1 was the one screen saver chosen: XScreenSaver now runs them at random"
choice_gone+=" (mode: random)"
check "remove says in one line that the choice is gone" says_once "$out" "$choice_gone"
check "and leaves a choice XScreenSaver takes: mode random, nothing selected" eval '
  grep -qx "mode:		random" "$settings" && grep -qx "selected:	-1" "$settings"'
ran="$(runs)"
check "xscreensaver then runs hacks at random" test "$ran" = "at random"

echo "-- the system's list"
squirtorus=$(($(entries_of /dev/null | grep -n 'squirtorus' | cut -d: -f1) - 1))
put "fade:		False
mode:		one
selected:	$squirtorus
"
ran="$(runs)"
check "a file of its own without programs:, squirtorus chosen: xscreensaver runs $ran" \
  test "$ran" = "squirtorus --root"
tool_as_user add >/dev/null
ran="$(runs)"
check "after add, still $ran" test "$ran" = "squirtorus --root"
tool_as_user remove >/dev/null
ran="$(runs)"
check "after remove, still $ran" test "$ran" = "squirtorus --root"

rm -f "$settings" "$settings.quorlin1-backup"
tool_as_user add >/dev/null
printf 'fade:\t\tFalse\nmode:\t\tone\nselected:\t%s\n' "$squirtorus" >>"$settings"
reread "$home"
ran="$(runs)"
check "a fresh home after add, squirtorus chosen: xscreensaver runs $ran" \
  test "$ran" = "squirtorus --root"
tool_as_user remove >/dev/null
ran="$(runs)"
check "after remove, still $ran" test "$ran" = "squirtorus --root"
tool_as_user add >/dev/null
sed -i "s/^selected:.*/selected:\t$(($(place_of_hack "$settings") - 1))/" "$settings"
reread "$home"
ran="$(runs)"
check "the hack chosen in a fresh home: xscreensaver runs it ($ran)" test "$ran" = "$hack_runs"
out="$(tool_as_user remove 2>&1)"
check "remove says the choice is gone" says_once "$out" "$choice_gone"
ran="$(runs)"
check "and xscreensaver runs hacks at random, not the hack" test "$ran" = "at random"

echo "-- the daemon's reading of generated files"
mkdir "$work/sample"
perl "$files_pl" sample 12 6 "$work/sample"
for file in "$work/sample"/*; do
  cp "$file" "$settings"
  give "$settings"
  # The tool has the daemon read the file again.
  tool_as_user add >/dev/null
  mapfile -t commands < <(entries_of "$settings" | cut -f 4 | sed 's/ -root$/ --root/')
  agree=yes
  for n in $(seq 1 "${#commands[@]}"); do
    ran="$(run_by_daemon "$home" -select "$n")"
    if [ "$ran" != "${commands[n - 1]}" ]; then
      agree="no: place $n runs \"$ran\", read as \"${commands[n - 1]}\""
      break
    fi
  done
  what="file ${file##*/} with the hack added: each of its ${#commands[@]} places runs the entry"
  check "$what read there ($agree)" test "$agree" = yes
done

stop_daemon "$home"
stop_xvfb
[ "$failures" -eq 0 ] || { echo "-- the daemon's log"; tail -n 40 "$log"; }
finish
