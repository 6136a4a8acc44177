#!/usr/bin/env bash
# Figures of the real quorlin1.scr under Wine at 1024x768 on a private Xvfb and Wine prefix
# (they are printed, not checked):
#   startup  process start to the first frame on screen for /s, beside two yardsticks (a
#            program that only creates a window, and one that shows a frame through OpenGL),
#            10 runs each: cold (no Wine running in the prefix: the start brings up its server
#            and services) and warm (inside an already running Wine), interleaved
#   cost     CPU milliseconds per wall second of the full-screen saver (the saver process,
#            the rest of Wine, and the X server apart), its frame rate and peak resident memory
#   soak     full screen for N minutes: memory, handles, GDI objects at minute 1 and at the
#            end, frames per second, the cursor afterwards
#   monitors CPU per wall second of the saver on one monitor and on two (1024x768 and 800x600
#            beside it), side by side: Xinerama heads of an Xephyr, in a prefix of its own; then
#            the same 786 432 pixels on one, two and three monitors (1024x768, 2 x 512x768,
#            3 x 512x512), with the cost of two and of three against one
# Usage: scripts/bench-shell.sh [all|startup|cost|soak|monitors]
#        [soak minutes (20) | startup runs (10)]
# Mesa reads its settings from the environment, which Wine passes on: for example
#   LP_NUM_THREADS=0 GALLIVM_PERF=nopt scripts/bench-shell.sh cost
#   MESA_SHADER_CACHE_DISABLE=true scripts/bench-shell.sh cost
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

what="${1:-all}"
minutes="${2:-20}"
case "$minutes" in '' | *[!0-9]*) echo "usage: $0 [all|startup|cost|soak|monitors] [number]" >&2; exit 2 ;; esac
build="$(build_dir win32)"
build_preset win32 quorlin1 shell_bench minimal_window minimal_gl_window >/dev/null

prefix="$build/bench-shell-prefix"
saver="$build/quorlin1.scr"
bench="$build/bench/shell/shell_bench.exe"
minimal="$build/bench/shell/minimal_window.exe"
minimal_gl="$build/bench/shell/minimal_gl_window.exe"
winpath() { echo "Z:${1//\//\\}"; }
run_wine() { wine_in "$prefix" "$@"; }

saver_pid="" keeper_pid=""
cleanup() {
  stop_prefix "$prefix"
  [ -z "$keeper_pid" ] || wait "$keeper_pid" 2>/dev/null || true
  [ -z "$saver_pid" ] || wait "$saver_pid" 2>/dev/null || true
  stop_monitors
}
trap cleanup EXIT

if [ "$what" != monitors ]; then
  start_xvfb 1024x768x24
  init_prefix "$prefix"
fi

# The Unix processes of this prefix (Wine passes WINEPREFIX on to all of them).
prefix_pids() {
  local dir
  for dir in /proc/[0-9]*; do
    { tr '\0' '\n' <"$dir/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$prefix" && echo "${dir#/proc/}"
  done
  return 0
}
saver_unix_pid() {
  local pid
  for pid in $(prefix_pids); do
    { tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | grep -q 'quorlin1\.scr' && { echo "$pid"; return; }
  done
}
# utime + stime in clock ticks; 0 for a process that has gone.
cpu_ticks() {
  local stat
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" || { echo 0; return; }
  stat="${stat##*) }"
  set -- $stat
  echo $((${12} + ${13}))
}
sum_ticks() {
  local total=0 pid
  for pid in "$@"; do total=$((total + $(cpu_ticks "$pid"))); done
  echo "$total"
}

# start_saver FRAMES_LOG: the full-screen saver in the background, one line in FRAMES_LOG per
# frame shown on a monitor (a buffer swap); returns once it has run 5 s, past its start.
start_saver() {
  : >"$1"
  WINEDEBUG=-all,trace+wgl run_wine "$saver" /s 2> >(grep --line-buffered wglSwapBuffers >>"$1") &
  saver_pid=$!
  wait_until 20 eval '[ -n "$(saver_unix_pid)" ]'
  sleep 5  # the figures are of the saver's steady state, not of its start
}

# Waits until no process of the prefix is left (wineserver -k only asks them to go).
wait_prefix_gone() {
  wait_until 30 eval '[ -z "$(prefix_pids)" ]' || true
}

bench_startup() {
  local runs="${2:-10}" first_light results state run i k ms
  build_preset native first_light >/dev/null
  first_light="$(build_dir native)/bench/shell/first_light"
  results="$(mktemp)"
  # name | what shows it (first_light's mode, area, share) | the Windows program and its switch
  local names=("quorlin1.scr /s" "GL yardstick" "window yardstick")
  local modes=("lit 1024x768+0+0 0.01" "white 400x300+0+0 0.9" "white 400x300+0+0 0.9")
  local programs=("$saver" "$minimal_gl" "$minimal")
  local switches=("/s" "" "")
  echo "start-up to the first frame on screen (first_light reads the X server's screen)," \
    "$runs runs each"
  for state in cold warm; do
    if [ "$state" = warm ]; then
      # A Wine process that keeps the prefix's server and services running, and one start of
      # each first (it fills Wine's caches), unmeasured.
      run_wine "$minimal" hidden >/dev/null 2>&1 &
      keeper_pid=$!
      for ((k = 0; k < 3; k++)); do
        # shellcheck disable=SC2086
        "$first_light" ${modes[k]} env QUORLIN_WINEPREFIX="$prefix" "$build/wine-run.sh" \
          "${programs[k]}" ${switches[k]} >/dev/null || true
      done
    fi
    for ((run = 0; run < runs; run++)); do
      for ((i = 0; i < 3; i++)); do
        k=$(((i + run) % 3))
        if [ "$state" = cold ]; then
          stop_prefix "$prefix"
          wait_prefix_gone
        fi
        # shellcheck disable=SC2086
        ms="$("$first_light" ${modes[k]} env QUORLIN_WINEPREFIX="$prefix" "$build/wine-run.sh" \
          "${programs[k]}" ${switches[k]})" || ms=""
        [ -n "$ms" ] && echo "$state|${names[k]}|$ms" >>"$results"
      done
    done
  done
  stop_prefix "$prefix"
  wait "$keeper_pid" 2>/dev/null || true
  keeper_pid=""
  awk -F'|' '
    function sortn(a, n,   i, j, t) {
      for (i = 2; i <= n; i++)
        for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    }
    { key = $1 SUBSEP $2; v[key, ++n[key]] = $3 }
    END {
      split("cold warm", states, " ")
      split("quorlin1.scr /s|GL yardstick|window yardstick", names, "|")
      for (s = 1; s <= 2; s++) {
        printf "  %s (%s):\n", states[s],
          s == 1 ? "no Wine running in the prefix" : "inside a running Wine"
        for (p = 1; p <= 3; p++) {
          key = states[s] SUBSEP names[p]
          c = n[key]
          if (c == 0) { printf "    %-18s no run showed a frame\n", names[p]; continue }
          for (i = 1; i <= c; i++) t[i] = v[key, i]
          sortn(t, c)
          med[s, p] = c % 2 ? t[(c + 1) / 2] : (t[c / 2] + t[c / 2 + 1]) / 2
          printf "    %-18s median %6.0f ms (%.0f..%.0f, n=%d)\n", names[p], med[s, p], t[1], t[c], c
        }
        printf "    the saver beyond the GL yardstick %+.0f ms; GL beyond the window one %+.0f ms\n",
          med[s, 1] - med[s, 2], med[s, 2] - med[s, 3]
      }
    }' "$results"
  rm -f "$results"
}

bench_cost() {
  local seconds=30 hz pid others t0 t1 s0 s1 o0 o1 x0 x1 f0 f1
  local frames="$build/bench-shell-frames.log"
  hz="$(getconf CLK_TCK)"
  start_saver "$frames"
  pid="$(saver_unix_pid)"
  others="$(prefix_pids | grep -vx "$pid" | tr '\n' ' ')"
  t0="$(date +%s.%N)"
  s0="$(cpu_ticks "$pid")"; o0="$(sum_ticks $others)"; x0="$(cpu_ticks "$xvfb_pid")"; f0="$(wc -l <"$frames")"
  sleep "$seconds"
  t1="$(date +%s.%N)"
  s1="$(cpu_ticks "$pid")"; o1="$(sum_ticks $others)"; x1="$(cpu_ticks "$xvfb_pid")"; f1="$(wc -l <"$frames")"
  local peak rss
  peak="$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")"
  rss="$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")"
  awk -v t0="$t0" -v t1="$t1" -v hz="$hz" -v s=$((s1 - s0)) -v o=$((o1 - o0)) -v x=$((x1 - x0)) \
    -v f=$((f1 - f0)) -v peak="$peak" -v rss="$rss" -v lp="${LP_NUM_THREADS:-unset}" \
    -v perf="${GALLIVM_PERF:-unset}" -v nocache="${MESA_SHADER_CACHE_DISABLE:-unset}" 'BEGIN {
      t = t1 - t0
      ms = 1000 / hz / t
      printf "cost of quorlin1.scr /s at 1024x768 over %.1f s (CPU ms per wall second)\n", t
      printf "  Mesa: LP_NUM_THREADS=%s GALLIVM_PERF=%s MESA_SHADER_CACHE_DISABLE=%s\n", lp, perf, nocache
      printf "  saver process        %7.1f\n", s * ms
      printf "  rest of Wine         %7.1f  (wineserver and the prefix'"'"'s services)\n", o * ms
      printf "  X server (Xvfb)      %7.1f\n", x * ms
      printf "  all together         %7.1f\n", (s + o + x) * ms
      printf "  frames per second    %7.2f\n", f / t
      printf "  saver resident %d KiB, peak %d KiB\n", rss, peak
    }'
  xdotool key space
  wait "$saver_pid" 2>/dev/null && echo "  ended by a key with exit code 0" || echo "  ended with code $?"
  saver_pid=""
}

bench_soak() {
  local trace="$build/bench-shell-trace.log"
  : >"$trace"
  # Only the lines the figures are made of: GDI handle counts and one line per frame.
  run_wine "$bench" soak "$(winpath "$saver")" "$(awk -v m="$minutes" 'BEGIN {print m * 60}')" "$(winpath "$trace")" \
    2> >(grep --line-buffered -E '_gdi_handle |wglCreateContext' >>"$trace")
}

# monitors_row LABEL XEPHYR_ARGUMENT...: one row of the monitors table, the saver measured for
# 20 seconds on that desktop.
monitors_row() {
  local label="$1" seconds=20 hz pid t0 t1 s0 s1 x0 x1 f0 f1 heads row
  shift
  local frames="$build/bench-monitors-frames.log"
  heads=$(($# / 2))
  hz="$(getconf CLK_TCK)"
  start_monitors "$@"
  use_xinerama "$prefix"
  start_saver "$frames"
  pid="$(saver_unix_pid)"
  t0="$(date +%s.%N)"
  s0="$(cpu_ticks "$pid")"; x0="$(sum_ticks "$xephyr_pid" "$xvfb_pid")"; f0="$(wc -l <"$frames")"
  sleep "$seconds"
  t1="$(date +%s.%N)"
  s1="$(cpu_ticks "$pid")"; x1="$(sum_ticks "$xephyr_pid" "$xvfb_pid")"; f1="$(wc -l <"$frames")"
  row="$(awk -v t0="$t0" -v t1="$t1" -v hz="$hz" -v s=$((s1 - s0)) -v x=$((x1 - x0)) \
    -v f=$((f1 - f0)) 'BEGIN {
      t = t1 - t0
      ms = 1000 / hz / t
      printf "%.1f %.1f %.2f\n", s * ms, x * ms, f / t
    }')"
  read -r row_saver_ms row_server_ms row_swaps <<<"$row"
  awk -v label="$label" -v s="$row_saver_ms" -v x="$row_server_ms" -v f="$row_swaps" \
    -v heads="$heads" 'BEGIN {
      printf "  %-34s %9.1f %16.1f %17.2f\n", label, s, x, f / heads
    }'
  xdotool key space
  wait "$saver_pid" 2>/dev/null || echo "  ended with code $?"
  saver_pid=""
  stop_prefix "$prefix"
  stop_monitors
}

bench_monitors() {
  prefix="$build/bench-monitors-prefix"
  echo "quorlin1.scr /s on one and on two monitors (CPU ms per wall second, Xinerama under Wine)"
  echo "  Mesa: LP_NUM_THREADS=${LP_NUM_THREADS:-unset} GALLIVM_PERF=${GALLIVM_PERF:-unset}"
  printf "  %-34s %9s %16s %17s\n" desktop saver "Xephyr + Xvfb" "frames/s a monitor"
  monitors_row "one monitor, 1024x768" -screen 1024x768
  monitors_row "two monitors, 1024x768 + 800x600" -screen 1024x768 -screen 800x600
  echo "the same 786432 pixels on one, two and three monitors"
  local one two three
  monitors_row "one monitor, 1024x768" -screen 1024x768
  one="$row_saver_ms"
  monitors_row "two monitors, 2 x 512x768" -screen 512x768 -screen 512x768
  two="$row_saver_ms"
  monitors_row "three monitors, 3 x 512x512" -screen 512x512 -screen 512x512 -screen 512x512
  three="$row_saver_ms"
  awk -v one="$one" -v two="$two" -v three="$three" 'BEGIN {
    printf "  the saver on two monitors %.2fx one, on three %.2fx one\n", two / one, three / one
  }'
}

case "$what" in
  startup) bench_startup "$@" ;;
  cost) bench_cost ;;
  soak) bench_soak ;;
  monitors) bench_monitors ;;
  all) bench_startup; bench_cost; bench_soak ;;
  *) echo "usage: $0 [all|startup|cost|soak|monitors] [soak minutes]" >&2; exit 2 ;;
esac
