#!/usr/bin/env bash
# Frame cost under Wine at 1024x768 on a private Xvfb and Wine prefix:
# RenderFrame beside the bare per-frame context cycle, and DrawScene on a kept context.
# Usage: scripts/bench-render.sh [win32 build dir] [frames]   (default build/win32, 300)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build="$(realpath -m "${1:-$root/build/win32}")"
frames="${2:-300}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset win32 -S "$root" -B "$build" >/dev/null
fi
cmake --build "$build" --target render_bench -j "$jobs" >/dev/null

prefix="$build/bench-wineprefix"
cleanup() { stop_prefix "$prefix"; stop_xvfb; }
trap cleanup EXIT

start_xvfb 1024x768x24
QUORLIN_WINEPREFIX="$prefix" "$build/wine-run.sh" wineboot -i >/dev/null 2>&1 || true
WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true

QUORLIN_WINEPREFIX="$prefix" "$build/wine-run.sh" "$build/bench/render/render_bench.exe" "$frames"
