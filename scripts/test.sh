#!/usr/bin/env bash
# Installs what is missing, builds both presets and runs every test:
# native tests on Mesa, Windows tests under Wine on a private Xvfb and prefix.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/setup.sh"
build_all

prefix="$root/build/win32/wineprefix"
cleanup() { stop_prefix "$prefix"; stop_xvfb; }
trap cleanup EXIT

start_xvfb 1024x768x24
init_prefix "$prefix"

status=0
ctest --test-dir "$root/build/native" --output-on-failure -j "$jobs" || status=1
ctest --test-dir "$root/build/win32" --output-on-failure || status=1
ctest --test-dir "$root/build/web" --output-on-failure || status=1
exit "$status"
