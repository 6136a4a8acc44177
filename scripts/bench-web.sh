#!/usr/bin/env bash
# The web page in headless Chromium on SwiftShader at 1024x768: frames a second, main-thread
# time per frame, and the size of the page's files.
# Usage: scripts/bench-web.sh [seconds per measurement]   (default 5)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build_preset web >/dev/null
/usr/bin/python3 "$root/bench/web/page_bench.py" "$(build_dir web)" "${1:-5}"
