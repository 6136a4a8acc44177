#!/usr/bin/env bash
# Builds what a user downloads, in build trees made afresh (no tests), and writes dist/:
#   quorlin1.scr                      the screen saver itself
#   quorlin1-<version>-setup.exe      its Windows installer
#   quorlin1_<version>_<arch>.deb     the Debian package of the X11 hack
#   quorlin1-<version>-web.zip        the web page's folder (index.html, page.js, quorlin1.js/.wasm)
#   SHA256SUMS                        over the four
# The version is the CMake project version. The same sources give the same quorlin1.scr
# and the same package (SOURCE_DATE_EPOCH defaults to the package changelog's date).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Every core unless the caller sets CMake's own variable for it, as the other scripts do.
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"

"$root/scripts/setup.sh"
cd "$root"
if [ -n "$(git status --porcelain 2>/dev/null)" ]; then
  echo "release: note: the working tree has changes that are not committed; they are built too" >&2
fi

release="$root/build/release"
rm -rf "$release"

# The Debian package's programs get Debian's hardening flags, as a package built by
# dpkg-buildpackage would; -ffile-prefix-map among them keeps the build path out.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
native_cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
native_cflags="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
native_ldflags="$(dpkg-buildflags --get LDFLAGS)"

cmake -S "$root" -B "$release/win32" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$release/win32" --target quorlin1 installer
cmake -S "$root" -B "$release/native" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
      -DCMAKE_CXX_FLAGS="$native_cxxflags" -DCMAKE_C_FLAGS="$native_cflags" \
      -DCMAKE_EXE_LINKER_FLAGS="$native_ldflags" >/dev/null
cmake --build "$release/native" --target deb

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$release/win32/CMakeCache.txt")"
arch="$(dpkg --print-architecture)"
files=(quorlin1.scr "quorlin1-$version-setup.exe" "quorlin1_${version}_$arch.deb")

dist="$root/dist"
rm -rf "$dist"
mkdir -p "$dist"
cp "$release/win32/quorlin1.scr" "$release/win32/quorlin1-$version-setup.exe" \
   "$release/native/quorlin1_${version}_$arch.deb" "$dist/"

# The web page: the folder a static host serves, as one zip with the same bytes from the same
# sources (fixed times and order, no extra fields).
cmake --preset web -S "$root" -B "$release/web" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$release/web" --target web_zip
cp "$release/web/quorlin1-$version-web.zip" "$dist/"
files+=("quorlin1-$version-web.zip")

(cd "$dist" && sha256sum "${files[@]}" >SHA256SUMS)

echo "release: $dist"
(cd "$dist" && ls -l "${files[@]}" SHA256SUMS | awk '{ printf "  %10d  %s\n", $5, $9 }')
