#!/usr/bin/env bash
# The Debian package that the tests check is the one a release ships: scripts/release.sh makes
# it with the same script, and the same sources give the same package, so a second build from
# scratch, at another time and in another folder, must be byte for byte this build's. The second
# build runs without its checks (nocheck): they may change nothing in the package.
#   reproducible_deb_test.sh <source dir> <built package.deb> <work dir>
set -eu
source="$1" built="$2" work="$3"
source "$(dirname "${BASH_SOURCE[0]}")/same_bytes.sh"
rm -rf "$work"
mkdir -p "$work"
DEB_BUILD_OPTIONS=nocheck CMAKE_BUILD_PARALLEL_LEVEL=4 bash "$source/packaging/build-deb.sh" \
  "$source" "$work" >/dev/null
same_bytes "$built" "$work/$(basename "$built")"
