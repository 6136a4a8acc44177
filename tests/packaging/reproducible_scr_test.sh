#!/usr/bin/env bash
# The same sources give the same quorlin1.scr: a second build from scratch, at another time,
# must be byte for byte the program of this build (the linker writes no time stamp).
#   reproducible_scr_test.sh <source dir> <toolchain file> <built quorlin1.scr> <work dir>
set -eu
source="$1" toolchain="$2" built="$3" work="$4"
rm -rf "$work"
cmake -S "$source" -B "$work" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DBUILD_TESTING=OFF >/dev/null
cmake --build "$work" --target quorlin1 -j 4 >/dev/null
first="$(sha256sum <"$built")" again="$(sha256sum <"$work/quorlin1.scr")"
echo "this build:  $first"
echo "built again: $again"
[ "$first" = "$again" ] || { echo "FAIL: the second build differs"; exit 1; }
echo "ok:   the same bytes"
