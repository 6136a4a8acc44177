#!/usr/bin/env bash
# CPU per wall second of quorlin1-wayland at 20 frames a second on a 1024x768 output of a
# headless sway, beside the X11 hack's in a 1024x768 window of its own on Xvfb, in the same
# run; the servers' own CPU beside each; then the client's frame rate and its start-up time
# (from its start to its first picture handed to the compositor).
# Usage: scripts/bench-wayland.sh [seconds]   (default 10)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds="${1:-10}"
build="$(build_dir native)"
build_preset native quorlin1 quorlin1-wayland >/dev/null

client_pid="" hack_pid=""
cleanup() {
  for pid in $client_pid $hack_pid; do kill "$pid" 2>/dev/null || true; done
  stop_sway
  stop_xvfb
}
trap cleanup EXIT

ticks="$(getconf CLK_TCK)"
# cpu_ticks PID: user and system time the process has had, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
now() { date +%s.%N; }

start_sway 1024x768
start_xvfb 1024x768x24
"$build/wayland/quorlin1-wayland" &
client_pid=$!
"$build/x11/quorlin1" -geometry 1024x768+0+0 &
hack_pid=$!
sleep 2  # both past their start

pids=("$client_pid" "$sway_pid" "$hack_pid" "$xvfb_pid")
names=("quorlin1-wayland" "sway (headless, pixman)" "quorlin1 (X11 hack)" "Xvfb")
declare -a before
for i in "${!pids[@]}"; do before[i]="$(cpu_ticks "${pids[i]}")"; done
start="$(now)"
sleep "$seconds"
end="$(now)"
echo "CPU per wall second over ${seconds} s at 20 frames a second, 1024x768:"
for i in "${!pids[@]}"; do
  after="$(cpu_ticks "${pids[i]}")"
  awk -v n="${names[i]}" -v a="$after" -v b="${before[i]}" -v t="$ticks" -v s="$start" -v e="$end" \
    'BEGIN { printf "  %-26s %5.1f ms\n", n, (a - b) / t * 1000 / (e - s) }'
done
kill "$client_pid" "$hack_pid"
wait "$client_pid" "$hack_pid" 2>/dev/null || true
client_pid="" hack_pid=""

# The frame rate and the start-up, from the protocol log of a second run: each frame is one
# attach of a buffer to the surface.
log="$sway_dir/client.log"
begun="$(now)"
WAYLAND_DEBUG=1 "$build/wayland/quorlin1-wayland" 2>"$log" &
client_pid=$!
until grep -q 'wl_surface@[0-9]*\.attach' "$log" 2>/dev/null; do sleep 0.005; done
first="$(now)"
sleep 1
counted_from="$(grep -c 'wl_surface@[0-9]*\.attach' "$log")"
sleep "$seconds"
counted_to="$(grep -c 'wl_surface@[0-9]*\.attach' "$log")"
awk -v a="$counted_from" -v b="$counted_to" -v s="$seconds" \
  'BEGIN { printf "frame rate of quorlin1-wayland: %.1f frames a second\n", (b - a) / s }'
awk -v b="$begun" -v f="$first" \
  'BEGIN { printf "start-up of quorlin1-wayland to its first picture: %.0f ms\n", (f - b) * 1000 }'
