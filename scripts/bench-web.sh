#!/usr/bin/env bash
# The web page at 1024x768 in headless Chromium on SwiftShader and in Firefox ESR on Xvfb with
# llvmpipe: frames a second, time per frame, the size of the page's files and of the release's
# web zip.
# Usage: scripts/bench-web.sh [seconds per measurement]   (default 5)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build_preset web quorlin1 web_zip >/dev/null
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$(build_dir web)/CMakeCache.txt")"
# Firefox draws on an Xvfb of its own, whose CPU the bench counts with the browser's.
start_xvfb 1920x1200x24
trap stop_xvfb EXIT
QUORLIN_XVFB_PID="$xvfb_pid" /usr/bin/python3 "$root/bench/web/page_bench.py" \
  "$(build_dir web)/site" "$(build_dir web)/quorlin1-$version-web.zip" "${1:-5}"
