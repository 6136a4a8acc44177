#!/usr/bin/env bash
# Line and branch coverage of the programs' own code under the tests, per folder: the native
# code (the Unix front ends and the drawing) built with gcov's counters and run by the native
# tests, the Windows code built with mingw-w64's counters and run by the Windows tests under
# Wine, which writes the counters through its Z: drive (the build tree's own paths). Counters
# are written when a program exits: a run ended by a signal (SIGTERM, as XScreenSaver stops
# the hack) or killed (TerminateProcess) adds nothing. The web page's C++ is built by
# emscripten, which has no gcov counters: it is not measured.
# With --uncovered it also lists every function that no test reaches.
#   scripts/coverage.sh [--uncovered]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/setup.sh"
build_preset coverage-native >/dev/null
build_preset coverage-win32 >/dev/null
native="$(build_dir coverage-native)"
windows="$(build_dir coverage-win32)"
# Counters of earlier runs would add to these.
find "$native" "$windows" -name '*.gcda' -delete

prefix="$windows/wineprefix"
cleanup() { stop_prefix "$prefix"; stop_xvfb; }
trap cleanup EXIT
start_xvfb 1024x768x24
init_prefix "$prefix"

# Left out: the snapshot's runs under a file-size limit, which cannot write their counters
# (libgcov's own complaints then fail the tests' one-line checks), and the tests of a release
# build's bytes (the same bytes from two builds, from a signed file without its signature;
# release.sh builds trees of its own), which a build with counters is not. A test that fails
# otherwise is named by CTest; the coverage is measured all the same.
ctest --test-dir "$native" -j "$CMAKE_BUILD_PARALLEL_LEVEL" \
  -E 'SnapshotLimitTest.FileSizeLimit|SnapshotFileTest.FailedWriteLeaves' \
  >"$native/coverage-tests.log" 2>&1 ||
  echo "coverage: some native tests failed, see $native/coverage-tests.log"
ctest --test-dir "$windows" -LE rebuild -E '^(signing_test|release_test)$' \
  >"$windows/coverage-tests.log" 2>&1 ||
  echo "coverage: some Windows tests failed, see $windows/coverage-tests.log"
stop_prefix "$prefix"  # the counters are written as each Wine process ends

python3 "$root/scripts/coverage_report.py" gcov "$native" "$root" native "$@"
python3 "$root/scripts/coverage_report.py" i686-w64-mingw32-gcov "$windows" "$root" win32 "$@"
