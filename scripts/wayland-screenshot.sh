#!/usr/bin/env bash
# docs/wayland.png: quorlin1-wayland's layer surface on an 800x600 output of a headless sway,
# taken with grim on the frame of 120 degrees (one frame a second, so it stays while grim
# reads it; taken again until the picture is that frame as quorlin1-snapshot draws it).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build="$(build_dir native)"
build_preset native quorlin1-wayland quorlin1-snapshot >/dev/null

client_pid=""
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  stop_sway
}
trap cleanup EXIT

start_sway 800x600
reference="$sway_dir/reference.png" shot="$sway_dir/shot.png"
"$build/snapshot/quorlin1-snapshot" -angle 120 -size 800x600 "$reference"
"$build/wayland/quorlin1-wayland" -angle 120 -step 10 -delay 1000000 &
client_pid=$!
shows_reference() {
  grim -o HEADLESS-1 "$shot" 2>/dev/null &&
    [ "$(compare -metric AE "$shot" "$reference" null: 2>&1 || true)" = 0 ]
}
if ! wait_until 20 shows_reference; then
  echo "wayland-screenshot: the frame of 120 degrees did not show" >&2
  exit 1
fi
cp "$shot" "$root/docs/wayland.png"
echo "docs/wayland.png"
