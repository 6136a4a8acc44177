#!/usr/bin/env bash
# The same sources give the same quorlin1.scr and the same unsigned installer: a second build
# from scratch, at another time and in another folder, must be byte for byte the files of this
# build (the linker writes no time stamp, the installer keeps no file dates).
#   reproducible_scr_test.sh <source dir> <built quorlin1.scr> <built setup.exe> <work dir>
set -eu
source="$1" built_scr="$2" built_setup="$3" work="$4"
source "$(dirname "${BASH_SOURCE[0]}")/same_bytes.sh"
rm -rf "$work"
cmake --preset win32 -S "$source" -B "$work" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$work" --target quorlin1 installer -j 4 >/dev/null
status=0
for built in "$built_scr" "$built_setup"; do
  same_bytes "$built" "$work/$(basename "$built")" || status=1
done
exit "$status"
