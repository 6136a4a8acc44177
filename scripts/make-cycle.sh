#!/usr/bin/env bash
# Makes the pictures of one cycle of the figure for the README, from quorlin1-snapshot
# (OSMesa, no display needed):
#   docs/cycle.png  a strip of 12 frames, 0 to 330 degrees in steps of 30, two rows of six
#   docs/cycle.gif  the whole cycle as the saver shows it: 36 frames, 10 degrees and 50 ms apart
# Builds the snapshot program of the native preset first.
# Usage: scripts/make-cycle.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build_preset native quorlin1-snapshot >/dev/null
snapshot="$(build_dir native)/snapshot/quorlin1-snapshot"

frames="$(mktemp -d)"
trap 'rm -rf "$frames"' EXIT

size=240x180   # the saver's own 1.33 aspect, so nothing is stretched

# snapshots NAME STEP: one frame every STEP degrees of a turn, from 0; their paths in `shots`.
snapshots() {
  local name="$1" step="$2" angle f
  shots=()
  for angle in $(seq 0 "$step" $((360 - step))); do
    f="$(printf '%s/%s-%03d.png' "$frames" "$name" "$angle")"
    "$snapshot" -angle "$angle" -size "$size" "$f"
    shots+=("$f")
  done
}

snapshots strip 30
strip=("${shots[@]}")
# Two rows of six, a thin grey line between the frames.
row1=("${strip[@]:0:6}")
row2=("${strip[@]:6:6}")
convert -background '#404040' \
  \( "${row1[@]}" -bordercolor '#404040' -border 1 +append \) \
  \( "${row2[@]}" -bordercolor '#404040' -border 1 +append \) \
  -append -strip "$root/docs/cycle.png"

snapshots gif 10
convert -delay 5 -loop 0 "${shots[@]}" -layers Optimize "$root/docs/cycle.gif"

echo "$root/docs/cycle.png"
echo "$root/docs/cycle.gif"
