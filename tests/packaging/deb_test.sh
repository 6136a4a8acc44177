#!/usr/bin/env bash
# The Debian package, checked as a user gets it: its control fields and file list, lintian,
# then dpkg -i and dpkg -r for real in a throwaway root whose package database holds the
# host's entries for the libraries it depends on (so the dependencies are checked, not
# forced), and the installed programs run from there, the hack on an Xvfb of the test's own.
#   deb_test.sh <package.deb> <version> <work dir>
set -u
deb="$1" version="$2" work="$3"

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
field() { dpkg-deb -f "$deb" "$1"; }
field_is() { [ "$(field "$1")" = "$2" ]; }
depends_on() { field Depends | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//' | grep -qx "$1"; }

echo "-- control fields"
check "Package is quorlin1" field_is Package quorlin1
check "Version is $version" field_is Version "$version"
check "Architecture is the host's" field_is Architecture "$(dpkg --print-architecture)"
# As Debian's own GL hacks, which depend on xscreensaver-gl: without it XScreenSaver finds no
# GL visual. Recommends, so that apt install pulls both by default.
check "Recommends xscreensaver and xscreensaver-gl" field_is Recommends "xscreensaver, xscreensaver-gl"
check "swayidle is suggested, for the Wayland client" field_is Suggests swayidle
check "Section is x11" field_is Section x11
check "Priority is optional" field_is Priority optional
check "a maintainer is named" test -n "$(field Maintainer)"
check "a description is given" test -n "$(field Description)"
check "Installed-Size is given in KB" test "$(field Installed-Size)" -gt 0
# The libraries both programs are linked with, named by package as dpkg-shlibdeps does.
for library in libc6 libx11-6 libosmesa6 libpng16-16 libwayland-client0 libwayland-egl1 libegl1; do
  check "Depends names $library" depends_on "$library"
done

echo "-- file list"
expected="./usr/bin/quorlin1-snapshot
./usr/bin/quorlin1-wayland
./usr/bin/quorlin1-xscreensaver
./usr/libexec/xscreensaver/quorlin1
./usr/share/applications/screensavers/quorlin1.desktop
./usr/share/doc/quorlin1/changelog.gz
./usr/share/doc/quorlin1/copyright
./usr/share/man/man1/quorlin1-snapshot.1.gz
./usr/share/man/man1/quorlin1-wayland.1.gz
./usr/share/man/man1/quorlin1-xscreensaver.1.gz
./usr/share/man/man6/quorlin1.6x.gz
./usr/share/quorlin1/xscreensaver_list.pl
./usr/share/xscreensaver/config/quorlin1.xml"
listing="$(dpkg-deb -c "$deb")"
files="$(printf '%s\n' "$listing" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)"
if [ "$files" = "$expected" ]; then
  pass "the package holds exactly the programs, the settings file, the desktop entry," \
       "the manual pages and the docs"
else
  fail "the file list differs:"; diff <(echo "$expected") <(echo "$files")
fi
check "everything belongs to root" eval \
  '[ -z "$(printf "%s\n" "$listing" | awk "\$2 != \"root/root\"")" ]'
mode_of() { printf '%s\n' "$listing" | awk -v f="$1" '$6 == f { print $1 }'; }
check "the programs are executable" eval '
  [ "$(mode_of ./usr/bin/quorlin1-snapshot)" = -rwxr-xr-x ] &&
  [ "$(mode_of ./usr/bin/quorlin1-xscreensaver)" = -rwxr-xr-x ] &&
  [ "$(mode_of ./usr/bin/quorlin1-wayland)" = -rwxr-xr-x ] &&
  [ "$(mode_of ./usr/libexec/xscreensaver/quorlin1)" = -rwxr-xr-x ]'
check "the copyright file is machine-readable" eval '
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/quorlin1/copyright | head -n 1 |
  grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"'

echo "-- as Debian builds it"
unpacked="$work/unpacked"
rm -rf "$unpacked"
mkdir -p "$unpacked"
dpkg-deb -x "$deb" "$unpacked"
# dpkg-buildpackage's flags (full hardening) and dh_strip's stripping, on every program.
for program in usr/libexec/xscreensaver/quorlin1 usr/bin/quorlin1-snapshot \
               usr/bin/quorlin1-wayland; do
  elf="$unpacked/$program"
  check "$program is position independent" eval 'readelf -h "$elf" | grep -q "Type: *DYN"'
  check "$program has full RELRO" eval \
    'readelf -lW "$elf" | grep -q GNU_RELRO && readelf -dW "$elf" | grep -q "FLAGS.*NOW"'
  check "$program has no symbol table, no .comment and no debug sections" eval \
    '! readelf -SW "$elf" | grep -Eq " \.(symtab|comment|debug_[a-z]+) "'
done

echo "-- lintian"
# Every tag, down to the pedantic ones, fails.
lintian_output="$(lintian -I --pedantic "$deb" 2>&1 | grep -v '^running with root privileges')"
[ -n "$lintian_output" ] && printf '%s\n' "$lintian_output"
check "lintian -I --pedantic reports no tag" test -z "$(printf '%s\n' "$lintian_output" | grep -v '^$')"

echo "-- the desktop entry, as Debian's own hacks have one"
desktop="$unpacked/usr/share/applications/screensavers/quorlin1.desktop"
desktop_key() { sed -n "s/^$1=//p" "$desktop"; }
check "desktop-file-validate accepts it" desktop-file-validate "$desktop"
check "it is a screen saver for the desktops that list that folder" eval '
  [ "$(desktop_key Categories)" = "Screensaver;" ] && [ "$(desktop_key OnlyShowIn)" = "MATE;" ]'
translated() {
  local language
  for language in ja zh_CN zh_TW zh_HK zh_MO ko de fr es pt it ru pl tr nl uk ar he; do
    [ -n "$(desktop_key "Name\\[$language\\]")" ] && [ -n "$(desktop_key "Comment\\[$language\\]")" ] \
      || { echo "no Name or Comment for $language"; return 1; }
  done
}
check "its name and comment are given in each of the saver's languages" translated
read -r -a exec_line <<<"$(desktop_key Exec)"
check "its Exec and TryExec name the hack where the package puts it" eval '
  [ "${exec_line[0]}" = /usr/libexec/xscreensaver/quorlin1 ] &&
  [ "$(desktop_key TryExec)" = /usr/libexec/xscreensaver/quorlin1 ]'

echo "-- what apt install brings with it"
# apt's own resolver, simulated (-s) against the host's package database without XScreenSaver,
# where apt knows a candidate for both packages (its lists are there).
candidate() { apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ { print $2 }'; }
if [ -n "$(candidate xscreensaver)" ] && [ "$(candidate xscreensaver)" != "(none)" ] &&
   [ -n "$(candidate xscreensaver-gl)" ] && [ "$(candidate xscreensaver-gl)" != "(none)" ]; then
  mkdir -p "$work"
  awk 'BEGIN { RS = ""; ORS = "\n\n" } !/^Package: xscreensaver(-gl)?\n/' /var/lib/dpkg/status \
    >"$work/status-without-xscreensaver"
  brought="$(apt-get -s -o Dir::State::status="$work/status-without-xscreensaver" install "$deb" \
    2>/dev/null | awk '/^Inst / { print $2 }' | LC_ALL=C sort | tr '\n' ' ')"
  echo "apt would install: $brought"
  check "apt install brings xscreensaver and xscreensaver-gl by default" eval '
    [[ " $brought" == *" xscreensaver "* && " $brought" == *" xscreensaver-gl "* ]]'
else
  echo "skipped: apt knows no candidate for xscreensaver and xscreensaver-gl here"
fi

echo "-- dpkg -i and dpkg -r in a throwaway root"
root="$work/root"
admin="$root/var/lib/dpkg"
rm -rf "$work"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/available"
# The host's own entries for the packages named in Depends, so that dpkg checks them.
needed="$(field Depends | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//' | sort -u | tr '\n' ' ')"
awk -v needed=" $needed" '
  BEGIN { RS = ""; ORS = "\n\n" }
  { split($0, lines, "\n"); name = lines[1]; sub(/^Package: /, "", name) }
  index(needed, " " name " ") && /\nStatus: install ok installed/' \
  /var/lib/dpkg/status >"$admin/status"
# Their file lists stay empty here: none of their files is in this root.
awk 'BEGIN { RS = "" } {
    name = $0; sub(/^Package: /, "", name); sub(/\n.*/, "", name)
    arch = $0; sub(/.*\nArchitecture: /, "", arch); sub(/\n.*/, "", arch)
    print (/\nMulti-Arch: same/ ? name ":" arch : name) ".list" }' "$admin/status" |
  while read -r list; do : >"$admin/info/$list"; done
check "dpkg -i installs it with its dependencies met" dpkg --root="$root" -i "$deb"
check "dpkg lists it as installed" eval \
  '[ "$(dpkg-query --root="$root" -W -f="\${Status}" quorlin1)" = "install ok installed" ]'
hack="$root/usr/libexec/xscreensaver/quorlin1"
snapshot="$root/usr/bin/quorlin1-snapshot"
check "the hack is where xscreensaver looks" test -x "$hack"
check "its settings file is beside xscreensaver's" \
  test -f "$root/usr/share/xscreensaver/config/quorlin1.xml"
check "the installed hack answers -help" eval '"$hack" -help | grep -q -- -delay'
wayland_client="$root/usr/bin/quorlin1-wayland"
check "the installed Wayland client answers -help" eval '"$wayland_client" -help | grep -q -- -step'
check "without a Wayland display it says so in one line and ends with 1" eval '
  message="$(WAYLAND_DISPLAY=quorlin1-none XDG_RUNTIME_DIR="$work" "$wayland_client" 2>&1)"
  [ $? -eq 1 ] && [ "$(printf "%s
" "$message" | wc -l)" -eq 1 ]'

# The installed command names the hack as XScreenSaver finds it in its own folder.
lists_the_bare_name() {
  local home="$work/home"
  mkdir -p "$home"
  HOME="$home" DISPLAY= "$root/usr/bin/quorlin1-xscreensaver" add >/dev/null &&
    grep -Eq '^  GL:[[:space:]]+quorlin1 --root[[:space:]]+\\n$' "$home/.xscreensaver"
}
check "the installed quorlin1-xscreensaver adds the hack by its bare name" lists_the_bare_name
# A ~/.xscreensaver that is a link (into a dotfiles folder): the file it names is edited and
# the backup goes beside that file, as the README and the manual page say, and is named.
backs_up_beside_the_target() {
  local home="$work/linked home" said
  mkdir -p "$home/dotfiles"
  printf 'mode:\t\trandom\n' >"$home/dotfiles/xscreensaver"
  ln -s dotfiles/xscreensaver "$home/.xscreensaver"
  said="$(HOME="$home" DISPLAY= "$root/usr/bin/quorlin1-xscreensaver" add)" &&
    [ -L "$home/.xscreensaver" ] &&
    [ "$(cat "$home/dotfiles/xscreensaver.quorlin1-backup")" = "$(printf 'mode:\t\trandom')" ] &&
    [ ! -e "$home/.xscreensaver.quorlin1-backup" ] &&
    grep -qF "$home/dotfiles/xscreensaver.quorlin1-backup" <<<"$said"
}
check "with ~/.xscreensaver a link, the backup goes beside the file it names" \
  backs_up_beside_the_target

# The figure's colours, not only black, in a frame drawn by each installed program.
has_colour() { [ "$(convert "$1" -colorspace Gray -format '%[fx:maxima > 0.2]' info:)" = 1 ]; }
check "the installed snapshot program draws a frame" eval '
  "$snapshot" -angle 90 -size 160x120 "$work/snapshot.png" && has_colour "$work/snapshot.png"'

# An X server of its own: the hack's window then meets no other program's.
start_xvfb 640x480x24 || exit 1
trap stop_xvfb EXIT

"$hack" -geometry 200x150+0+0 >/dev/null 2>"$work/hack.err" &
hack_pid=$!
window="$(wait_for_window '^quorlin1$')"
drew_into() { import -window "$1" "$work/$1.png" 2>/dev/null && has_colour "$work/$1.png"; }
if [ -n "$window" ]; then
  check "the installed hack draws into its window on the X server" wait_until 20 drew_into "$window"
else
  fail "the installed hack draws into its window on the X server (no window$(
    kill -0 "$hack_pid" 2>/dev/null || printf '; it ended: %s' "$(cat "$work/hack.err")"))"
fi
kill -TERM "$hack_pid" 2>/dev/null
# As XScreenSaver's own hacks end: by the signal, which the shell reports as 128 + 15.
ended_by_sigterm() { wait "$hack_pid"; [ $? -eq 143 ]; }
check "it ends by SIGTERM" ended_by_sigterm

# The desktop entry's command as a desktop runs it, its program taken from this root.
check "the root window is black before the desktop entry runs" eval '! drew_into root'
"$root${exec_line[0]}" "${exec_line[@]:1}" >/dev/null 2>&1 &
entry_pid=$!
check "the desktop entry's Exec line runs the hack on the root window" wait_until 20 drew_into root
kill -TERM "$entry_pid" 2>/dev/null
wait "$entry_pid" 2>/dev/null

check "dpkg -r removes it" dpkg --root="$root" -r quorlin1
check "dpkg no longer lists it" eval \
  '! dpkg-query --root="$root" -W -f="\${Status}" quorlin1 2>/dev/null | grep -q " installed$"'
left="$(cd "$root" && find . -path ./var/lib/dpkg -prune -o -type f -print)"
check "no file of it is left" test -z "$left"
[ -n "$left" ] && printf '%s\n' "$left"

finish
