#!/usr/bin/env bash
# CPU per wall second of quorlin1-wayland and of its compositor at 20 frames a second on a
# 1024x768 output of a headless sway, side by side with: the bare client of bench/wayland
# (the same scene through render/, the same EGL config and Mesa setting: the floor), the
# client on an output of scale 1.5, the client on an output nobody sees (a nested sway's
# window on another workspace: no frame callbacks come), and the X11 hack in a 1024x768
# window on Xvfb. The cases take turns, round after round; each figure is the median of the
# rounds with the least and the most. Then the start-up (from the start to the figure on the
# screen, as grim sees it) of the client and the bare client, taking turns, and the client's
# frame rate. No case runs with protocol logging but the frame rate's.
# Usage: scripts/bench-wayland.sh [seconds per case] [rounds]   (default 5 and 5)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds="${1:-5}"
rounds="${2:-5}"
[ "$rounds" -ge 1 ] || { echo "bench-wayland: rounds must be 1 or more" >&2; exit 1; }
build="$(build_dir native)"
build_preset native quorlin1 quorlin1-wayland quorlin1-bare-wayland >/dev/null
client="$build/wayland/quorlin1-wayland"
bare="$build/bench/wayland/quorlin1-bare-wayland"
hack="$build/x11/quorlin1"

program_pid="" nested_pid="" nested_dir=""
cleanup() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
  if [ -n "$nested_pid" ]; then
    kill "$nested_pid" 2>/dev/null || true
    wait "$nested_pid" 2>/dev/null || true
  fi
  [ -z "$nested_dir" ] || rm -rf "$nested_dir"
  stop_sway
  stop_xvfb
}
trap cleanup EXIT

ticks="$(getconf CLK_TCK)"
# cpu_ticks PID: user and system time the process has had, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
now() { date +%s.%N; }

start_sway 1024x768
outer=(XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" SWAYSOCK="$SWAYSOCK")
start_xvfb 1024x768x24

# A sway whose one output is a window of the headless one, moved to a workspace nobody sees.
nested_dir="$(mktemp -d /tmp/quorlin1-nested-XXXXXX)"
chmod 700 "$nested_dir"
printf 'xwayland disable\n' >"$nested_dir/config"
sway_user "$nested_dir"
env -u DISPLAY -u SWAYSOCK XDG_RUNTIME_DIR="$nested_dir" WLR_BACKENDS=wayland \
  WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WAYLAND_DISPLAY="$sway_dir/$WAYLAND_DISPLAY" \
  "${sway_user[@]}" sway -c "$nested_dir/config" >"$nested_dir/log" 2>&1 &
nested_pid=$!
nested_socket="$(wait_until 20 socket_in "$nested_dir" 'wayland-*')" ||
  { echo "bench-wayland: the nested sway did not start" >&2; exit 1; }
wait_until 20 eval "swaymsg '[title=\"wlroots - WL-1\"] move to workspace 2' >/dev/null 2>&1"
nested=(XDG_RUNTIME_DIR="$nested_dir" WAYLAND_DISPLAY="$nested_socket")

cases=("bare client" "quorlin1-wayland" "quorlin1-wayland, scale 1.5" "quorlin1-wayland, hidden"
       "quorlin1 (X11 hack)")
servers=("sway" "sway" "sway" "both sways" "Xvfb")
declare -A program_ms server_ms

# run_case INDEX: one round of one case, its two figures added to the lists.
run_case() {
  local i="$1" env=("${outer[@]}") command=("$client") server_pids=("$sway_pid")
  case "$i" in
    0) command=("$bare") ;;
    2) swaymsg output HEADLESS-1 scale 1.5 >/dev/null ;;
    3) env=("${nested[@]}"); server_pids=("$sway_pid" "$nested_pid") ;;
    4) env=(DISPLAY="$DISPLAY"); command=("$hack" -geometry 1024x768+0+0)
       server_pids=("$xvfb_pid") ;;
  esac
  env "${env[@]}" "${command[@]}" &
  program_pid=$!
  sleep 1.5  # past its start
  local before server_before=0 start end after server_after=0 pid
  before="$(cpu_ticks "$program_pid")"
  for pid in "${server_pids[@]}"; do server_before=$((server_before + $(cpu_ticks "$pid"))); done
  start="$(now)"
  sleep "$seconds"
  end="$(now)"
  after="$(cpu_ticks "$program_pid")"
  for pid in "${server_pids[@]}"; do server_after=$((server_after + $(cpu_ticks "$pid"))); done
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
  [ "$i" -ne 2 ] || swaymsg output HEADLESS-1 scale 1 >/dev/null
  program_ms[$i]+="$(awk -v a="$after" -v b="$before" -v t="$ticks" -v s="$start" -v e="$end" \
    'BEGIN { printf "%.1f ", (a - b) / t * 1000 / (e - s) }')"
  server_ms[$i]+="$(awk -v a="$server_after" -v b="$server_before" -v t="$ticks" -v s="$start" \
    -v e="$end" 'BEGIN { printf "%.1f ", (a - b) / t * 1000 / (e - s) }')"
}

# summary FIGURES...: "median (min..max)", to tenths; ratio_summary: to hundredths.
summarise() {
  local digits="$1"
  shift
  printf '%s\n' "$@" | sort -g | awk -v d="$digits" '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    f = "%6." d "f (%." d "f..%." d "f)"
    printf f, m, v[1], v[NR] }'
}
summary() { summarise 1 "$@"; }
ratio_summary() { summarise 2 "$@"; }

for round in $(seq 1 "$rounds"); do
  for i in "${!cases[@]}"; do run_case "$i"; done
  echo "round $round of $rounds done" >&2
done

echo "CPU ms per wall second, 1024x768 at 20 frames a second, Mesa llvmpipe with"
echo "LP_NUM_THREADS=0; median (min..max) of $rounds rounds of ${seconds} s, taking turns:"
printf '  %-30s %-22s %s\n' "program" "program's CPU" "server's CPU"
for i in "${!cases[@]}"; do
  # shellcheck disable=SC2086
  printf '  %-30s %-22s %s (%s)\n' "${cases[i]}" "$(summary ${program_ms[$i]})" \
    "$(summary ${server_ms[$i]})" "${servers[i]}"
done
# The client's CPU over the bare client's, round by round.
# shellcheck disable=SC2086
ratios="$(awk -v c="${program_ms[1]}" -v b="${program_ms[0]}" 'BEGIN {
  n = split(c, cv, " "); split(b, bv, " ")
  for (i = 1; i <= n; ++i) printf "%.3f\n", cv[i] / bv[i] }')"
# shellcheck disable=SC2086
ratio="$(ratio_summary $ratios | awk '{ print $1, $2 }')"
above=""
awk -v r="${ratio%% *}" 'BEGIN { exit !(r > 1.1) }' && above="  (above 1.1)"
echo "quorlin1-wayland / bare client: $ratio$above"

# first_figure: seconds until the output's upper left pixel is the figure's black, not
# sway's grey.
first_figure() {
  local begun="$1" pixel
  for _ in $(seq 1 2000); do
    pixel="$(grim -t ppm -o HEADLESS-1 - 2>/dev/null | tail -c +17 | head -c 3 | od -An -tu1 |
             tr -d ' ')" || true
    if [ "$pixel" = "000" ]; then
      awk -v b="$begun" -v e="$(now)" 'BEGIN { printf "%.0f", (e - b) * 1000 }'
      return
    fi
  done
  echo "never"
}
sway_grey_again() {
  [ "$(grim -t ppm -o HEADLESS-1 - | tail -c +17 | head -c 3 | od -An -tu1 | tr -d ' ')" = 636363 ]
}
declare -A startup_ms
for round in $(seq 1 "$rounds"); do
  for name in client bare; do
    program="$client"
    [ "$name" = client ] || program="$bare"
    begun="$(now)"
    "$program" &
    program_pid=$!
    startup_ms[$name]+="$(first_figure "$begun") "
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
    # The next start sees sway's grey again.
    wait_until 10 sway_grey_again
  done
done
grim_begun="$(now)"
grim -t ppm -o HEADLESS-1 - >/dev/null
grim_ms="$(awk -v b="$grim_begun" -v e="$(now)" 'BEGIN { printf "%.0f", (e - b) * 1000 }')"
# shellcheck disable=SC2086
echo "start-up to the figure on the screen, ms, median (min..max) of $rounds, grim's own" \
  "$grim_ms ms included:"
# shellcheck disable=SC2086
printf '  %-30s %s\n' "quorlin1-wayland" "$(summary ${startup_ms[client]})" \
  "bare client" "$(summary ${startup_ms[bare]})"

# The frame rate, from the protocol log of a run of its own: each frame is one attach.
log="$sway_dir/client.log"
WAYLAND_DEBUG=1 "$client" 2>"$log" &
program_pid=$!
sleep 1.5
counted_from="$(grep -c 'wl_surface@[0-9]*\.attach' "$log")"
sleep "$seconds"
counted_to="$(grep -c 'wl_surface@[0-9]*\.attach' "$log")"
awk -v a="$counted_from" -v b="$counted_to" -v s="$seconds" \
  'BEGIN { printf "frame rate of quorlin1-wayland: %.1f frames a second\n", (b - a) / s }'
