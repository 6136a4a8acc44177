#!/usr/bin/env bash
# Builds what a user downloads, in build trees made afresh from the presets (no tests), and
# writes dist/:
#   quorlin1.scr                      the screen saver itself
#   quorlin1-<version>-setup.exe      its Windows installer
#   quorlin1_<version>_<arch>.deb     the Debian package of the X11 hack
#   quorlin1-<version>-web.zip        the web page's folder quorlin1-<version>-web/ (index.html,
#                                     sw.js and the files with hashed names)
#   LICENSE                           the licence they are released under
#   SHA256SUMS                        over the others
# The version is the CMake project version. The same sources give the same files
# (SOURCE_DATE_EPOCH defaults to the package changelog's date).
#
# Signing (Authenticode, SHA-256, with osslsigncode) of quorlin1.scr, the uninstaller and the
# installer, for whoever holds the certificate; without these the files are unsigned:
#   QUORLIN_SIGN_CERT            the certificate file, PEM (the chain may follow it)
#   QUORLIN_SIGN_KEY             its private key file, PEM
#   QUORLIN_SIGN_PASSWORD_FILE   the file holding the key's password, if it has one
#   QUORLIN_SIGN_TIMESTAMP       an RFC 3161 timestamp server's address, if one is to countersign
# A signature records when it was made: signed files differ from one run to the next unless
# SOURCE_DATE_EPOCH is set and no timestamp server is named.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/setup.sh"
cd "$root"
if [ -n "$(git status --porcelain 2>/dev/null)" ]; then
  echo "release: note: the working tree has changes that are not committed; they are built too" >&2
fi

sign_options=()
if [ -n "${QUORLIN_SIGN_CERT:-}${QUORLIN_SIGN_KEY:-}" ]; then
  for file in "${QUORLIN_SIGN_CERT:-}" "${QUORLIN_SIGN_KEY:-}" ${QUORLIN_SIGN_PASSWORD_FILE:+"$QUORLIN_SIGN_PASSWORD_FILE"}; do
    if [ ! -r "$file" ]; then
      echo "release: signing needs QUORLIN_SIGN_CERT and QUORLIN_SIGN_KEY to name readable files (not: '$file')" >&2
      exit 1
    fi
  done
  sign_options=(-DQUORLIN_SIGN_CERT="$(realpath "$QUORLIN_SIGN_CERT")"
                -DQUORLIN_SIGN_KEY="$(realpath "$QUORLIN_SIGN_KEY")"
                -DQUORLIN_SIGN_PASSWORD_FILE="${QUORLIN_SIGN_PASSWORD_FILE:+$(realpath "$QUORLIN_SIGN_PASSWORD_FILE")}"
                -DQUORLIN_SIGN_TIMESTAMP="${QUORLIN_SIGN_TIMESTAMP:-}")
  echo "release: signing with $QUORLIN_SIGN_CERT${QUORLIN_SIGN_TIMESTAMP:+, timestamped by $QUORLIN_SIGN_TIMESTAMP}"
else
  echo "release: unsigned (QUORLIN_SIGN_CERT and QUORLIN_SIGN_KEY name no certificate and key)"
fi

release="$root/build/release"
rm -rf "$release"

# The Debian package's programs get Debian's hardening flags, as a package built by
# dpkg-buildpackage would; -ffile-prefix-map among them keeps the build path out.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
native_cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
native_cflags="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
native_ldflags="$(dpkg-buildflags --get LDFLAGS)"

cmake --preset win32 -S "$root" -B "$release/win32" -DBUILD_TESTING=OFF "${sign_options[@]}" >/dev/null
cmake --build "$release/win32" --target quorlin1 installer
cmake --preset native -S "$root" -B "$release/native" -DBUILD_TESTING=OFF \
      -DCMAKE_CXX_FLAGS="$native_cxxflags" -DCMAKE_C_FLAGS="$native_cflags" \
      -DCMAKE_EXE_LINKER_FLAGS="$native_ldflags" >/dev/null
cmake --build "$release/native" --target deb

version="$(project_version "$release/win32")"
arch="$(dpkg --print-architecture)"
files=(quorlin1.scr "quorlin1-$version-setup.exe" "quorlin1_${version}_$arch.deb" LICENSE)

dist="$root/dist"
rm -rf "$dist"
mkdir -p "$dist"
# The .scr that the installer holds: the signed copy when signing.
cp "$(cache_value "$release/win32" QUORLIN_SHIPPED_SCR)" "$dist/quorlin1.scr"
cp "$release/win32/quorlin1-$version-setup.exe" "$release/native/quorlin1_${version}_$arch.deb" \
   "$root/LICENSE" "$dist/"

# The web page: the folder a static host serves, as one zip with the same bytes from the same
# sources (every file with the release's date, SOURCE_DATE_EPOCH or the changelog's; fixed order,
# no extra fields).
cmake --preset web -S "$root" -B "$release/web" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$release/web" --target web_zip
cp "$release/web/quorlin1-$version-web.zip" "$dist/"
files+=("quorlin1-$version-web.zip")

(cd "$dist" && sha256sum "${files[@]}" >SHA256SUMS)

echo "release: $dist"
(cd "$dist" && ls -l "${files[@]}" SHA256SUMS | awk '{ printf "  %10d  %s\n", $5, $9 }')
