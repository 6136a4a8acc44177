#!/usr/bin/env bash
# The Windows frame's CPU cost under Wine at 1024x768 on a private Xvfb and Wine prefix:
# RenderFrame beside the bare per-frame context cycle and a one-triangle cycle, interleaved in
# batches (CPU of every thread of the process, median and min..max of the batches; wall time
# beside it), and DrawScene on a kept context. The Unix front ends against their bare programs:
# scripts/bench-unix.sh.
# Usage: scripts/bench-render.sh [frames]   (default 300, in batches of 30)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

frames="${1:-300}"
build="$(build_dir win32)"
build_preset win32 render_bench >/dev/null

prefix="$build/bench-wineprefix"
cleanup() { stop_prefix "$prefix"; stop_xvfb; }
trap cleanup EXIT

start_xvfb 1024x768x24
init_prefix "$prefix"
wine_in "$prefix" "$build/bench/render/render_bench.exe" "$frames"
