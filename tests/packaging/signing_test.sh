#!/usr/bin/env bash
# A signed release, for real: a throwaway self-signed code-signing certificate whose key is kept
# under a password in a file, a timestamp server of the test's own on 127.0.0.1 (openssl ts),
# a Windows build configured from the preset with them, each of the three signatures
# (quorlin1.scr, the uninstaller, the installer) and its timestamp checked with osslsigncode
# against those certificates, and the signed installer installed and removed silently under Wine.
# Also what signing does to the bytes: without its signature the .scr is the unsigned build's,
# and without a timestamp, SOURCE_DATE_EPOCH fixed, the same key signs it into the same bytes;
# an ECDSA P-256 key signs as well; and a timestamp server that answers wrongly (HTTP 500, bytes
# that are no timestamp, a refused connection) leaves the file unsigned, in one line naming the
# server and its answer.
#   signing_test.sh <source dir> <wine-run.sh> <unsigned quorlin1.scr> <work dir>
set -u
source_dir="$1" wine_run="$2" unsigned_scr="$3" work="$4"
prefix="$work/prefix"
source "$(dirname "${BASH_SOURCE[0]}")/installer_support.sh"
server_pids=()
cleanup() {
  [ "${#server_pids[@]}" -eq 0 ] || kill "${server_pids[@]}" 2>/dev/null
  stop_wine
}
trap cleanup EXIT
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

rm -rf "$work"
mkdir -p "$work/certificate"
cd "$work/certificate" || exit 1
printf 'throwaway password\n' >password
# A second certificate that signed nothing, to show that a check against it fails.
if ! openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj '/CN=quorlin1 test signer' \
       -addext extendedKeyUsage=codeSigning -keyout key.pem -passout file:password \
       -out cert.pem >/dev/null 2>&1 ||
   ! openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj '/CN=someone else' -nodes \
       -keyout other-key.pem -out other-cert.pem >/dev/null 2>&1 ||
   ! openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj '/CN=quorlin1 test timestamps' \
       -addext extendedKeyUsage=critical,timeStamping -nodes \
       -keyout tsa-key.pem -out tsa-cert.pem >/dev/null 2>&1; then
  echo "FAIL: openssl made no certificate"
  exit 1
fi
echo 01 >tsa-serial
cat >tsa.cnf <<'END'
[ tsa ]
default_tsa = test_tsa
[ test_tsa ]
serial = ./tsa-serial
signer_cert = ./tsa-cert.pem
signer_key = ./tsa-key.pem
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_alg = sha256
END
# serve <answer>: a timestamp server of that kind; its address in $url
serve() {
  python3 "$here/timestamp_server.py" tsa.cnf "$1" >"server-$1" 2>>server.log &
  server_pids+=($!)
  url="$(wait_until 10 first_line "server-$1")" ||
    { echo "FAIL: the timestamp server ($1) did not start"; exit 1; }
}
serve timestamp
timestamp_url="$url"
# The server is on this machine: no proxy between.
export no_proxy=127.0.0.1 NO_PROXY=127.0.0.1
cd "$work" || exit 1

echo "-- a signed build"
export SOURCE_DATE_EPOCH=1766016000
build="$work/build"
cmake --preset win32 -S "$source_dir" -B "$build" -DBUILD_TESTING=OFF -DQUORLIN_SIGN=ON >/dev/null
if ! QUORLIN_SIGN_CERT="$work/certificate/cert.pem" QUORLIN_SIGN_KEY="$work/certificate/key.pem" \
     QUORLIN_SIGN_PASSWORD_FILE="$work/certificate/password" \
     QUORLIN_SIGN_TIMESTAMP="$timestamp_url" \
     cmake --build "$build" --target installer >"$work/build.log" 2>&1; then
  cat "$work/build.log"
  echo "FAIL: the signed build failed"
  exit 1
fi
pass "the signed build succeeds"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
setup="$build/quorlin1-$version-setup.exe"
signed_scr="$(sed -n 's/^QUORLIN_SHIPPED_SCR:INTERNAL=//p' "$build/CMakeCache.txt")"
check "the password is on no command line of the build" eval '! grep -rqs "throwaway password" "$build"'

verifies() {  # verifies <file> [certificate]: a SHA-256 signature by it, with a valid timestamp
  osslsigncode verify -CAfile "${2:-$work/certificate/cert.pem}" \
    -TSA-CAfile "$work/certificate/tsa-cert.pem" -in "$1" >"$work/verify.log" 2>&1 &&
    grep -q '^Message digest algorithm *: SHA256' "$work/verify.log" &&
    grep -q '^Timestamp Server Signature verification: ok' "$work/verify.log"
}
check "quorlin1.scr verifies against the certificate, timestamped" verifies "$signed_scr"
check "the installer verifies against it, timestamped" verifies "$setup"
check "against another certificate the .scr does not verify" eval '! verifies "$signed_scr" "$work/certificate/other-cert.pem"'
check "the unsigned build does not verify" eval '! verifies "$unsigned_scr"'

echo "-- what signing does to the bytes"
osslsigncode remove-signature -in "$signed_scr" -out "$work/unsigned-again.scr" >/dev/null 2>&1
check "without its signature the .scr is the unsigned build, byte for byte" \
  cmp -s "$work/unsigned-again.scr" "$unsigned_scr"
sign_copy() {  # sign_copy <name> [VAR=value...]: the unsigned build signed, by default without a timestamp
  local name="$1"
  shift
  cp "$unsigned_scr" "$work/$name"
  env QUORLIN_SIGN_CERT="$work/certificate/cert.pem" QUORLIN_SIGN_KEY="$work/certificate/key.pem" \
    QUORLIN_SIGN_PASSWORD_FILE="$work/certificate/password" "$@" \
    "$source_dir/packaging/windows/sign.sh" "$work/$name"
}
# The second signing starts in a later second of the clock than the first ended in.
sign_copy first.scr && signed_at="$(date +%s)" &&
  wait_until 5 eval '[ "$(date +%s)" -gt "$signed_at" ]' && sign_copy again.scr
check "without a timestamp, SOURCE_DATE_EPOCH fixed, signing again gives the same bytes" \
  cmp -s "$work/first.scr" "$work/again.scr"

echo "-- an ECDSA P-256 key"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -sha256 -days 2 -nodes \
  -subj '/CN=quorlin1 test ECDSA signer' -addext extendedKeyUsage=codeSigning \
  -keyout "$work/certificate/ec-key.pem" -out "$work/certificate/ec-cert.pem" >/dev/null 2>&1
ec=(QUORLIN_SIGN_CERT="$work/certificate/ec-cert.pem" QUORLIN_SIGN_KEY="$work/certificate/ec-key.pem"
    QUORLIN_SIGN_PASSWORD_FILE=)
check "the release takes it" env "${ec[@]}" "$source_dir/packaging/windows/check-signer.sh"
sign_copy ec.scr "${ec[@]}" QUORLIN_SIGN_TIMESTAMP="$timestamp_url"
check "it signs quorlin1.scr, timestamped, and that verifies" \
  verifies "$work/ec.scr" "$work/certificate/ec-cert.pem"

echo "-- timestamp servers that answer wrongly"
# answer | what the one line must say of the server
for case in "error|answered HTTP 500 Internal Server Error" \
            "garbage|answered with something that is no timestamp" \
            "refuse|refused the connection"; do
  IFS='|' read -r answer said <<<"$case"
  serve "$answer"
  sign_copy "$answer.scr" QUORLIN_SIGN_TIMESTAMP="$url" QUORLIN_SIGN_FAILURE="$work/$answer.why" \
    2>"$work/$answer.log"
  status=$?
  check "$answer: exit code 1, the file unsigned" \
    eval '[ $status -eq 1 ] && cmp -s "$work/$answer.scr" "$unsigned_scr"'
  check "  one line: \"the timestamp server $url $said\"" eval \
    '[ "$(cat "$work/$answer.log")" = "sign: the timestamp server $url $said; $work/$answer.scr is not signed" ]'
  check "  the same for the release's last line" \
    eval '[ "$(cat "$work/$answer.why")" = "the timestamp server $url $said" ]'
done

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
