#!/usr/bin/env bash
# Each Unix front end against a bare program that draws the same scene with the same drawing
# code (render/) and the same Mesa settings, in one interleaved series: the X11 hack against
# bare_glx (one GLX context on the window's own visual, drawn and swapped every 50 ms), each in
# a window of depth 24 and of depth 32 (ARGB) on Xvfb. CPU milliseconds per wall second of the
# program and of the X server, and the frames that reach the window a second; for each, the
# median, min..max and n over the rounds, and the ratio front end / bare program of each round.
# A ratio above 1.05 is named. Prints figures; it is not a test.
# Usage: scripts/bench-unix.sh [rounds (5)] [seconds a measurement (8)] [WxH (1024x768)]
# Mesa's settings come from the environment (LP_NUM_THREADS, GALLIVM_PERF); unset, each
# program chooses as the hack does (unix/mesa_threads.h).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

rounds="${1:-5}"
seconds="${2:-8}"
size="${3:-1024x768}"
warmup=2
case "$rounds,$seconds" in *[!0-9,]* | ,* | *, | 0,* | *,0) echo "usage: $0 [rounds] [seconds] [WxH]" >&2; exit 2 ;; esac
[[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || { echo "usage: $0 [rounds] [seconds] [WxH]" >&2; exit 2; }

build="$(build_dir native)"
build_preset native quorlin1 bare_glx window_meter >/dev/null
meter="$build/bench/x11/window_meter"

trap stop_xvfb EXIT
start_xvfb "${size}x24"

# front end | label | program
runs=(
  "hack|quorlin1 (X11 hack)|$build/x11/quorlin1"
  "bare|bare_glx|$build/bench/x11/bare_glx"
)
depths=(24 32)

results="$(mktemp)"
trap 'stop_xvfb; rm -f "$results"' EXIT
echo "$size on Xvfb, 20 frames a second, $rounds rounds of $seconds s each (after $warmup s)," \
  "interleaved; Mesa: LP_NUM_THREADS=${LP_NUM_THREADS:-as the hack chooses}" \
  "GALLIVM_PERF=${GALLIVM_PERF:-unset}"
# Every round measures each program at each depth once, starting one place further along, so
# that drift in the machine's load falls on all alike.
entries=()
for depth in "${depths[@]}"; do
  for run in "${runs[@]}"; do entries+=("$depth|$run"); done
done
for ((round = 1; round <= rounds; round++)); do
  for ((i = 0; i < ${#entries[@]}; i++)); do
    entry="${entries[(i + round) % ${#entries[@]}]}"
    IFS='|' read -r depth kind label program <<<"$entry"
    line="$("$meter" "$size" "$depth" "$warmup" "$seconds" "$xvfb_pid" "$program")"
    echo "$round $depth $kind $line" >>"$results"
    printf '  round %d, depth %d, %-22s %s\n' "$round" "$depth" "$label:" "$line"
  done
done

# Lines: round depth kind "program" MS "xserver" MS "fps" N.
awk -v limit=1.05 -v depths="${depths[*]}" -v rounds="$rounds" '
  function sortn(a, n,   i, j, t) {
    for (i = 2; i <= n; i++)
      for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
  }
  function spread(key, format,   n, i, v, m) {
    n = count[key]
    for (i = 1; i <= n; i++) v[i] = values[key, i]
    sortn(v, n)
    m = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    median[key] = m
    return sprintf(format " (" format ".." format ")", m, v[1], v[n])
  }
  function add(key, value) { values[key, ++count[key]] = value }
  {
    round = $1; depth = $2; kind = $3
    add(depth SUBSEP kind SUBSEP "program", $5)
    add(depth SUBSEP kind SUBSEP "xserver", $7)
    add(depth SUBSEP kind SUBSEP "total", $5 + $7)
    add(depth SUBSEP kind SUBSEP "fps", $9)
    total[round, depth, kind] = $5 + $7
  }
  END {
    split("hack bare", kinds, " ")
    names["hack"] = "quorlin1 (X11 hack)"; names["bare"] = "bare_glx"
    printf "\nCPU ms per wall second, median (min..max) of %d rounds; frames a second\n", rounds
    nd = split(depths, order, " ")
    for (d = 1; d <= nd; d++) {
      depth = order[d]
      printf "depth %d:\n", depth
      for (k = 1; k <= 2; k++) {
        kind = kinds[k]
        printf "  %-20s program %s, X server %s, together %s; fps %s\n", names[kind],
          spread(depth SUBSEP kind SUBSEP "program", "%.1f"),
          spread(depth SUBSEP kind SUBSEP "xserver", "%.1f"),
          spread(depth SUBSEP kind SUBSEP "total", "%.1f"),
          spread(depth SUBSEP kind SUBSEP "fps", "%.2f")
      }
      key = depth SUBSEP "ratio"
      for (r = 1; (r, depth, "hack") in total; r++) {
        if ((r, depth, "bare") in total && total[r, depth, "bare"] > 0)
          add(key, total[r, depth, "hack"] / total[r, depth, "bare"])
      }
      printf "  ratio hack / bare (program and X server, per round): %s, n=%d\n",
        spread(key, "%.2f"), count[key]
      if (median[key] > limit)
        printf "  ABOVE %.2f: the X11 hack in a depth-%d window costs %.2f times bare_glx\n",
          limit, depth, median[key]
    }
  }' "$results"
echo "The Wayland client against its bare EGL client on headless sway: scripts/bench-wayland.sh"
