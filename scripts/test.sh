#!/usr/bin/env bash
# Installs what is missing, builds every preset and runs every test:
# native tests on Mesa (with Xvfb and a headless sway of their own), then the same again built with
# AddressSanitizer and UndefinedBehaviorSanitizer, Windows tests under Wine on a private Xvfb and
# prefix, the web page in Chromium and Firefox ESR.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/setup.sh"
build_all
build_preset native-asan

prefix="$(build_dir win32)/wineprefix"
cleanup() { stop_prefix "$prefix"; stop_xvfb; }
trap cleanup EXIT

start_xvfb 1024x768x24
init_prefix "$prefix"

status=0
# Each build's tests through its test preset (CMakePresets.json), which gives their options: the
# output of a failure, and the sanitizers' options and the suppressions of Mesa's own leaks.
run_tests() { (cd "$root" && ctest --preset "$@"); }
run_tests native -j "$CMAKE_BUILD_PARALLEL_LEVEL" || status=1
run_tests native-asan -j "$CMAKE_BUILD_PARALLEL_LEVEL" || status=1
# One after another: the Windows tests share one prefix, its registry and the screen.
run_tests win32 || status=1
run_tests web || status=1
exit "$status"
