#!/usr/bin/env bash
# quorlin1-xscreensaver on long lists: the native build installed into a folder of its own, then
# add and remove each timed on a ~/.xscreensaver whose programs: holds that many entries in the
# stock shape (one a line, as XScreenSaver writes them), quorlin1 in the middle of the list for
# remove. Wall seconds, the median and min..max over the rounds; and the time per thousand
# entries, which stays the same from one length to the next where the edit is linear. Prints
# figures; it is not a test.
# Usage: scripts/bench-list.sh [rounds (3)] [entries... (5000 20000)]
#   QUORLIN_LIST_TOOL=<installed quorlin1-xscreensaver> times that one instead of the build's.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

rounds="${1:-3}"
shift || true
sizes=("${@:-5000}")
[ $# -gt 0 ] || sizes=(5000 20000)
case "$rounds" in '' | *[!0-9]* | 0) echo "usage: $0 [rounds] [entries...]" >&2; exit 2 ;; esac
for n in "${sizes[@]}"; do
  case "$n" in '' | *[!0-9]* | 0) echo "usage: $0 [rounds] [entries...]" >&2; exit 2 ;; esac
done

work="$(mktemp -d /tmp/quorlin1-list-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
if [ -n "${QUORLIN_LIST_TOOL:-}" ]; then
  tool="$QUORLIN_LIST_TOOL"
else
  build="$(build_dir native)"
  build_preset native >/dev/null
  cmake --install "$build" --prefix "$work/prefix" >/dev/null
  tool="$work/prefix/bin/quorlin1-xscreensaver"
fi
home="$work/home"
mkdir "$home"

# list_file <entries> <with the hack: 0, 1 in the middle, 2 every other entry>: a file in the
# stock shape with that many entries. Every other entry the hack's, its line leaving a backslash
# that takes in the next line's first byte: remove then reads ahead of each entry it cuts out.
list_file() {
  perl -e '
    my ($n, $mine) = @ARGV;
    print "# XScreenSaver Preferences File\ntimeout:\t0:10:00\nmode:\t\trandom\nselected:\t-1\n";
    print "programs:\t\t\t\t\t\t\t\t      \\\n";
    for my $k (1 .. $n) {
      my $command = $mine == 1 && $k == int($n / 2) ? "quorlin1 -root" : "hack$k --root";
      my $carries = $mine == 2 && $k % 2 == 0 && $k < $n;
      $command = "quorlin1 -root" if $carries;
      print "  GL: \t\t\t\t$command\t\t\t    \\n", ($carries ? "\\" : ""),
        ($k < $n ? "\\" : ""), "\n";
    }
    print "\n\npointerHysteresis:\t10\n";' "$@"
}

# timed <action> <file>: the wall seconds of one run of the tool on that file.
timed() {
  cp "$2" "$home/.xscreensaver"
  rm -f "$home/.xscreensaver.quorlin1-backup"
  local start end
  start=$(date +%s.%N)
  env -i HOME="$home" PATH=/usr/bin:/bin "$tool" "$1" >/dev/null ||
    { echo "$1 failed on $2" >&2; exit 1; }
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

# summary <entries> <seconds...>: median, min..max and seconds per 1000 entries.
summary() {
  local n="$1"; shift
  printf '%s\n' "$@" | sort -g | awk -v n="$n" '
    { t[NR] = $1 }
    END {
      m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
      printf "%8.3f s  (%.3f..%.3f, n=%d)  %.3f s per 1000 entries\n", m, t[1], t[NR], NR,
        m * 1000 / n
    }'
}

echo "quorlin1-xscreensaver: $tool"
echo "wall seconds of one run, $rounds rounds"
for n in "${sizes[@]}"; do
  list_file "$n" 0 >"$work/plain-$n"
  list_file "$n" 1 >"$work/mine-$n"
  list_file "$n" 2 >"$work/every-$n"
  for run in add:plain remove:mine remove:every; do
    action="${run%%:*}"
    file="$work/${run#*:}-$n"
    times=()
    for _ in $(seq 1 "$rounds"); do times+=("$(timed "$action" "$file")"); done
    printf '%-6s %-5s %6d entries: %s\n' "$action" "${run#*:}" "$n" "$(summary "$n" "${times[@]}")"
  done
done
