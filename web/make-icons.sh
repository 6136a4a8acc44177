#!/usr/bin/env bash
# Makes the page's icons (web/icon-192.png, web/icon-512.png) from the figure at 0 degrees as
# the native build's snapshot program draws it; run again only when the figure changes.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
snapshot="$(build_dir native)/x11/quorlin1-snapshot"
frame="$(mktemp --suffix=.png)"
"$snapshot" -angle 0 -size 512x384 "$frame"
# The camera's 4:3 picture in the middle of a black square.
/usr/bin/python3 - "$frame" "$root/web" <<'PY'
import sys
from PIL import Image
frame, folder = Image.open(sys.argv[1]).convert("RGB"), sys.argv[2]
icon = Image.new("RGB", (512, 512))
icon.paste(frame, (0, 64))
icon.save(folder + "/icon-512.png", optimize=True)
icon.resize((192, 192), Image.LANCZOS).save(folder + "/icon-192.png", optimize=True)
PY
rm -f "$frame"
