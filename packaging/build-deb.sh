#!/usr/bin/env bash
# Makes the Debian package as Debian makes one: dpkg-buildpackage -us -uc -b from debian/, on a
# copy of the sources, so that the programs get Debian's build flags and stripping.
#   build-deb.sh <source root> <output folder>
# The package lands in the output folder as quorlin1_<version>_<arch>.deb, the name
# dpkg-buildpackage gives it; the copy, the build and dpkg-buildpackage's other files stay in
# <output folder>/deb-build. Same sources, same package: the time stamps are the changelog's
# date unless SOURCE_DATE_EPOCH says otherwise, and the build path is mapped out of the programs.
set -euo pipefail
source_root="$(cd "$1" && pwd)" output="$2"

version="$(dpkg-parsechangelog -l "$source_root/debian/changelog" -SVersion)"
package="quorlin1_${version}_$(dpkg --print-architecture).deb"
work="$output/deb-build"
tree="$work/quorlin1-$version"
rm -rf "$work"
mkdir -p "$tree"

bash "$(dirname "${BASH_SOURCE[0]}")/copy-sources.sh" "$source_root" "$tree"

# The package's own make is not a part of a make that may have started this one.
unset MAKEFLAGS MFLAGS MAKELEVEL
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
if ! (cd "$tree" && dpkg-buildpackage -us -uc -b -J"$jobs") >"$work/build.log" 2>&1; then
  tail -n 30 "$work/build.log" >&2
  echo "build-deb: dpkg-buildpackage failed; its whole output is in $work/build.log" >&2
  exit 1
fi
mv "$work/$package" "$output/$package"
echo "build-deb: $output/$package"
