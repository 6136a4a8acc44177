#!/usr/bin/env bash
# Makes the pictures of one cycle of the figure for the README, from quorlin1-snapshot
# (OSMesa, no display needed):
#   docs/cycle.png  a strip of 12 frames, 0 to 330 degrees in steps of 30, two rows of six
#   docs/cycle.gif  the whole cycle as the saver shows it: 36 frames, 10 degrees and 50 ms apart
# Builds the native preset first if the snapshot program is missing or out of date.
# Usage: scripts/make-cycle.sh [build-dir]   (default: build/native)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/native}"
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac

for tool in cmake convert; do
  command -v "$tool" >/dev/null || { echo "make-cycle: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset native -S "$root" -B "$build" >/dev/null
fi
cmake --build "$build" --target quorlin1-snapshot -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
snapshot="$build/x11/quorlin1-snapshot"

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
