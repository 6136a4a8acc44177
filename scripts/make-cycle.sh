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
snapshot="$(build_dir native)/x11/quorlin1-snapshot"

frames="$(mktemp -d)"
trap 'rm -rf "$frames"' EXIT

size=240x180   # the saver's own 1.33 aspect, so nothing is stretched
strip=()
for angle in $(seq 0 30 330); do
  f="$(printf '%s/strip-%03d.png' "$frames" "$angle")"
  "$snapshot" -angle "$angle" -size "$size" "$f"
  strip+=("$f")
done
# Two rows of six, a thin grey line between the frames.
row1=("${strip[@]:0:6}")
row2=("${strip[@]:6:6}")
convert -background '#404040' \
  \( "${row1[@]}" -bordercolor '#404040' -border 1 +append \) \
  \( "${row2[@]}" -bordercolor '#404040' -border 1 +append \) \
  -append -strip "$root/docs/cycle.png"

cycle=()
for angle in $(seq 0 10 350); do
  f="$(printf '%s/gif-%03d.png' "$frames" "$angle")"
  "$snapshot" -angle "$angle" -size "$size" "$f"
  cycle+=("$f")
done
convert -delay 5 -loop 0 "${cycle[@]}" -layers Optimize "$root/docs/cycle.gif"

echo "$root/docs/cycle.png"
echo "$root/docs/cycle.gif"
