#!/usr/bin/env bash
# Builds what a user downloads, in build trees made afresh from the presets (no tests), and
# writes dist/ (or the folder given):
#   quorlin1.scr                      the screen saver itself
#   quorlin1-<version>-setup.exe      its Windows installer
#   quorlin1_<version>_<arch>.deb     the Debian package of the X11 hack
#   quorlin1-<version>-web.zip        the web page's folder quorlin1-<version>-web/ (index.html,
#                                     sw.js and the files with hashed names)
#   LICENSE                           the licence they are released under
#   SHA256SUMS                        over the others
#   release.sh [folder]
# The version is the CMake project version. The same sources give the same files
# (SOURCE_DATE_EPOCH defaults to the package changelog's date).
#
# Never half a release: the files are made in a fresh folder beside the old one, which is
# replaced as a whole only once every file is made, signed where asked and checked. A run that
# fails leaves the folder as it was and says so.
#
# Signing (Authenticode, SHA-256, with osslsigncode) of quorlin1.scr, the uninstaller and the
# installer, for whoever holds the certificate; without these the files are unsigned:
#   QUORLIN_SIGN_CERT            the certificate file, PEM (the chain may follow it)
#   QUORLIN_SIGN_KEY             its private key file, PEM
#   QUORLIN_SIGN_PASSWORD_FILE   the file holding the key's password, if it has one
#   QUORLIN_SIGN_CHAIN           the issuing CA's certificates, PEM, for a certificate that is
#                                not self-signed: embedded, and each signature checked against it
#   QUORLIN_SIGN_TIMESTAMP       an RFC 3161 timestamp server's address, if one is to countersign
# Relative file names are the caller's, from where the command was typed. A certificate that is
# not valid now, not for code signing or not the key's is refused before anything is built.
# A signature records when it was made: signed files differ from one run to the next unless
# SOURCE_DATE_EPOCH is set and no timestamp server is named.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Every name the caller gave, made absolute before anything changes the working directory.
absolute() { realpath -m -- "$1"; }
dist="$(absolute "${1:-$root/dist}")"
stage=""
files=()
placed=false
on_exit() {
  [ -z "$stage" ] || rm -rf -- "$stage"
  if ! $placed; then
    echo "release: failed; $dist is as it was" >&2
    exit 1
  fi
}
trap on_exit EXIT
signing=false
if [ -n "${QUORLIN_SIGN_CERT:-}${QUORLIN_SIGN_KEY:-}" ]; then
  signing=true
  for name in QUORLIN_SIGN_CERT QUORLIN_SIGN_KEY QUORLIN_SIGN_PASSWORD_FILE QUORLIN_SIGN_CHAIN; do
    [ -n "${!name:-}" ] || continue
    if [ ! -r "${!name}" ] || [ -d "${!name}" ]; then
      echo "release: $name names no readable file ('${!name}')" >&2
      exit 1
    fi
    export "$name=$(absolute "${!name}")"
  done
  if [ -z "${QUORLIN_SIGN_CERT:-}" ] || [ -z "${QUORLIN_SIGN_KEY:-}" ]; then
    echo "release: signing needs both QUORLIN_SIGN_CERT and QUORLIN_SIGN_KEY" >&2
    exit 1
  fi
fi

"$root/scripts/setup.sh"
cd "$root"
if [ -n "$(git status --porcelain 2>/dev/null)" ]; then
  echo "release: note: the working tree has changes that are not committed; they are built too" >&2
fi

sign_options=()
if $signing; then
  "$root/packaging/windows/check-signer.sh"
  # The build reads the names from its environment (sign.sh): they reach the signing step
  # exactly as given, whatever characters they hold.
  export QUORLIN_SIGN_TIMESTAMP="${QUORLIN_SIGN_TIMESTAMP:-}"
  sign_options=(-DQUORLIN_SIGN=ON)
  timestamped="${QUORLIN_SIGN_TIMESTAMP:+, timestamped by $QUORLIN_SIGN_TIMESTAMP}"
  echo "release: signing with $QUORLIN_SIGN_CERT$timestamped"
else
  unset QUORLIN_SIGN_TIMESTAMP
  echo "release: unsigned (QUORLIN_SIGN_CERT and QUORLIN_SIGN_KEY name no certificate and key)"
fi

release="$root/build/release"
rm -rf "$release"

# The new release is made beside the old one, on the same file system, so that one rename puts
# it in place.
mkdir -p "$(dirname "$dist")"
stage="$(mktemp -d "$(dirname "$dist")/.$(basename "$dist").new.XXXXXX")"
ship() {  # ship <file> [name]: one file of the release, into the new folder
  local name="${2:-$(basename "$1")}"
  cp -- "$1" "$stage/$name"
  files+=("$name")
}

# -- The Windows files: the .scr (the signed copy when signing, the one the installer holds)
# and its installer.
cmake --preset win32 -S "$root" -B "$release/win32" -DBUILD_TESTING=OFF "${sign_options[@]}" \
      >/dev/null
cmake --build "$release/win32" --target quorlin1 installer
version="$(project_version "$release/win32")"
ship "$(cache_value "$release/win32" QUORLIN_SHIPPED_SCR)" quorlin1.scr
ship "$release/win32/quorlin1-$version-setup.exe"

# -- The Debian package as the tests check it: dpkg-buildpackage from debian/ on a copy of the
# sources, with Debian's own flags and stripping.
bash "$root/packaging/build-deb.sh" "$root" "$release/native"
ship "$release/native/quorlin1_${version}_$(dpkg --print-architecture).deb"

# -- The web page: the folder a static host serves, as one zip with the same bytes from the
# same sources (every file with the release's date, SOURCE_DATE_EPOCH or the changelog's; fixed
# order, no extra fields).
cmake --preset web -S "$root" -B "$release/web" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$release/web" --target web_zip
ship "$release/web/quorlin1-$version-web.zip"

ship "$root/LICENSE"
(cd "$stage" && sha256sum -- "${files[@]}" >SHA256SUMS && sha256sum --quiet -c SHA256SUMS)

# -- In place as a whole: the old release moves aside, the new one takes its name (on failure
# the old one comes back), then the old one goes.
old=""
if [ -e "$dist" ] || [ -L "$dist" ]; then
  old="$(mktemp -u "$(dirname "$dist")/.$(basename "$dist").old.XXXXXX")"
  mv -T -- "$dist" "$old"
fi
if ! mv -T -- "$stage" "$dist"; then
  [ -z "$old" ] || mv -T -- "$old" "$dist"
  exit 1
fi
placed=true
[ -z "$old" ] || rm -rf -- "$old"

echo "release: $dist"
(cd "$dist" && ls -l -- "${files[@]}" SHA256SUMS | awk '{ printf "  %10d  %s\n", $5, $9 }')
