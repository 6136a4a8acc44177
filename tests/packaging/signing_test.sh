#!/usr/bin/env bash
# A signed release, for real: a throwaway self-signed code-signing certificate whose key is kept
# under a password in a file, a Windows build configured from the preset with them, each of the
# three signatures (quorlin1.scr, the uninstaller, the installer) checked with osslsigncode
# against that certificate, and the signed installer installed and removed silently under Wine.
# Also what signing does to the bytes: without its signature the .scr is the unsigned build's,
# and with SOURCE_DATE_EPOCH fixed the same key signs it into the same bytes again.
#   signing_test.sh <source dir> <wine-run.sh> <unsigned quorlin1.scr> <work dir>
set -u
source_dir="$1" wine_run="$2" unsigned_scr="$3" work="$4"
prefix="$work/prefix"
source "$(dirname "${BASH_SOURCE[0]}")/installer_support.sh"
trap stop_wine EXIT

rm -rf "$work"
mkdir -p "$work/certificate"
cd "$work/certificate" || exit 1
printf 'throwaway password\n' >password
# A second certificate that signed nothing, to show that a check against it fails.
if ! openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj '/CN=quorlin1 test signer' \
       -addext extendedKeyUsage=codeSigning -keyout key.pem -passout file:password \
       -out cert.pem >/dev/null 2>&1 ||
   ! openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj '/CN=someone else' -nodes \
       -keyout other-key.pem -out other-cert.pem >/dev/null 2>&1; then
  echo "FAIL: openssl made no certificate"
  exit 1
fi
cd "$work" || exit 1

echo "-- a signed build"
export SOURCE_DATE_EPOCH=1766016000
build="$work/build"
cmake --preset win32 -S "$source_dir" -B "$build" -DBUILD_TESTING=OFF \
      -DQUORLIN_SIGN_CERT="$work/certificate/cert.pem" -DQUORLIN_SIGN_KEY="$work/certificate/key.pem" \
      -DQUORLIN_SIGN_PASSWORD_FILE="$work/certificate/password" >/dev/null
if ! cmake --build "$build" --target installer >"$work/build.log" 2>&1; then
  cat "$work/build.log"
  echo "FAIL: the signed build failed"
  exit 1
fi
pass "the signed build succeeds"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
setup="$build/quorlin1-$version-setup.exe"
signed_scr="$(sed -n 's/^QUORLIN_SHIPPED_SCR:INTERNAL=//p' "$build/CMakeCache.txt")"
check "the password is on no command line of the build" eval '! grep -rqs "throwaway password" "$build"'

verifies() {  # verifies <file> [certificate]
  osslsigncode verify -CAfile "${2:-$work/certificate/cert.pem}" -in "$1" >"$work/verify.log" 2>&1 &&
    grep -q '^Message digest algorithm *: SHA256' "$work/verify.log"
}
check "quorlin1.scr verifies against the certificate (SHA-256)" verifies "$signed_scr"
check "the installer verifies against it" verifies "$setup"
check "against another certificate the .scr does not verify" eval '! verifies "$signed_scr" "$work/certificate/other-cert.pem"'
check "the unsigned build does not verify" eval '! verifies "$unsigned_scr"'

echo "-- what signing does to the bytes"
osslsigncode remove-signature -in "$signed_scr" -out "$work/unsigned-again.scr" >/dev/null 2>&1
check "without its signature the .scr is the unsigned build, byte for byte" \
  cmp -s "$work/unsigned-again.scr" "$unsigned_scr"
cp "$unsigned_scr" "$work/signed-again.scr"
QUORLIN_SIGN_CERT="$work/certificate/cert.pem" QUORLIN_SIGN_KEY="$work/certificate/key.pem" \
  QUORLIN_SIGN_PASSWORD_FILE="$work/certificate/password" \
  "$source_dir/packaging/windows/sign.sh" "$work/signed-again.scr"
check "with SOURCE_DATE_EPOCH fixed, signing again gives the same bytes" \
  cmp -s "$work/signed-again.scr" "$signed_scr"

echo "-- the signed installer under Wine"
new_prefix
check "it installs silently with exit code 0" install_silently /USESAVER
check "the installed saver is the signed one" cmp -s "$signed_scr" "$system_scr"
check "the installed uninstaller verifies against the certificate" verifies "$uninstaller"
uninstall_silently
check "the signed uninstaller removes the saver" test ! -e "$system_scr"
check "and the entry" eval '! key_exists "$uninstall_key"'
check "and the screen saver choice" eval '! has_value "$desktop_key" SCRNSAVE.EXE'

finish
