#!/usr/bin/env bash
# scripts/release.sh for real, on a copy of the sources: never half a release. A release signed
# by a CA-issued code-signing certificate (its CA embedded as the chain; key, certificate and
# password under names holding ";", "$(...)" and "\", given relative to where it is typed);
# each way it must refuse (certificates Windows would refuse, a name that names no file, a
# signature that does not verify, a timestamp server that never answers, a build that fails, a
# full disk while the files are copied), each leaving dist/ as it was, whole, and saying so in
# one line; an unsigned release then replacing the signed one whole.
#   release_test.sh <source dir> <work dir>
set -u
source_dir="$1" work="$2"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
listener_pid=""
trap '[ -z "$listener_pid" ] || kill "$listener_pid" 2>/dev/null' EXIT

rm -rf "$work"
src="$work/src" certs="$work/certificates"
mkdir -p "$src" "$certs/issued"
tar -C "$source_dir" --exclude=./build --exclude=./dist --exclude=./.git -cf - . |
  tar -C "$src" -xf -
dist="$src/dist"

echo "-- certificates: a CA, and what it issues"
cd "$certs" || exit 1
odd='x;$(id)\y'  # the shell, CMake and make would each take it for something else
printf 'throwaway password\n' >"pass $odd"
touch index.txt
echo 01 >serial
cat >ca.cnf <<'END'
[ ca ]
default_ca = test_ca
[ test_ca ]
database = ./index.txt
new_certs_dir = ./issued
serial = ./serial
default_md = sha256
policy = anything
unique_subject = no
[ anything ]
commonName = supplied
[ code ]
basicConstraints = CA:false
extendedKeyUsage = codeSigning
[ server ]
basicConstraints = CA:false
extendedKeyUsage = serverAuth
END
# issue <name> <extensions> [openssl ca's date options]: <name>-key.pem and <name>-cert.pem
issue() {
  local name="$1" extensions="$2"
  shift 2
  openssl req -newkey rsa:2048 -nodes -subj "/CN=quorlin1 test $name" -keyout "$name-key.pem" \
    -out "$name.csr" >/dev/null 2>&1 &&
    openssl ca -batch -config ca.cnf -cert ca-cert.pem -keyfile ca-key.pem -in "$name.csr" \
      -out "$name-cert.pem" -extensions "$extensions" -notext "$@" >/dev/null 2>&1
}
if ! openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=quorlin1 test CA' \
       -keyout ca-key.pem -out ca-cert.pem >/dev/null 2>&1 ||
   ! openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=another CA' \
       -keyout other-ca-key.pem -out other-ca-cert.pem >/dev/null 2>&1 ||
   ! issue signer code -days 2 || ! issue expired code -startdate 20200101000000Z \
       -enddate 20211231235959Z || ! issue future code -startdate 20990101000000Z \
       -enddate 20991231235959Z || ! issue server server -days 2; then
  echo "FAIL: openssl made no certificates"
  exit 1
fi
# The signer's key under a password, in a file whose name holds the odd characters.
openssl pkey -in signer-key.pem -aes256 -passout "file:pass $odd" -out "key $odd.pem"
cp signer-cert.pem "cert $odd.pem"

# release <log> [VAR=value...]: release.sh with only the given signing settings, typed in $certs
release() {
  local log="$1"
  shift
  # The copy is no git checkout: git must not report the changes of the tree around it. The
  # package's build-time tests run where the tests' own package is built; here they would repeat.
  (cd "$certs" && GIT_CEILING_DIRECTORIES="$work" DEB_BUILD_OPTIONS=nocheck \
     env -u QUORLIN_SIGN_CERT -u QUORLIN_SIGN_KEY \
     -u QUORLIN_SIGN_PASSWORD_FILE -u QUORLIN_SIGN_CHAIN -u QUORLIN_SIGN_TIMESTAMP "$@" \
     "$src/scripts/release.sh" "$dist") >"$log" 2>&1
}
whole() {  # whole: dist/ holds a release whose every file its SHA256SUMS lists, nothing else
  (cd "$dist" && sha256sum --quiet -c SHA256SUMS >/dev/null 2>&1) &&
    [ "$(ls -A "$dist" | wc -l)" -eq "$(($(wc -l <"$dist/SHA256SUMS") + 1))" ] &&
    [ -z "$(find "$(dirname "$dist")" -maxdepth 1 -name '.dist.*')" ]
}
said() { grep -qF -- "$2" "$1"; }  # said <log> <text>: the run said it

echo "-- a signed release"
signed_with=(QUORLIN_SIGN_CERT="cert $odd.pem" QUORLIN_SIGN_KEY="key $odd.pem"
             QUORLIN_SIGN_PASSWORD_FILE="pass $odd" QUORLIN_SIGN_CHAIN=ca-cert.pem)
release "$work/signed.log" "${signed_with[@]}"
check "it succeeds with relative names holding ;, \$(...) and \\" test $? -eq 0
check "it says what signs" said "$work/signed.log" "release: signing with $certs/cert $odd.pem"
check "dist/ holds a whole release" whole
verifies() {  # verifies <file> <CA certificate>
  osslsigncode verify -CAfile "$2" -in "$1" >/dev/null 2>&1
}
for file in "$dist"/quorlin1.scr "$dist"/quorlin1-*-setup.exe; do
  check "${file##*/} verifies against the CA" verifies "$file" "$certs/ca-cert.pem"
  check "${file##*/} does not verify against another CA" eval \
    '! verifies "$file" "$certs/other-ca-cert.pem"'
done
osslsigncode extract-signature -pem -in "$dist/quorlin1.scr" -out "$work/signature.pem" \
  >/dev/null 2>&1
embedded="$(openssl pkcs7 -in "$work/signature.pem" -print_certs | grep -c '^subject=')"
check "the CA's certificate is embedded beside the signer's" test "$embedded" -eq 2
cp -a "$dist" "$work/signed-release"
as_before() { whole && diff -r "$work/signed-release" "$dist" >/dev/null; }

echo "-- refused before anything is built"
server_usage="(its extended key usage: TLS Web Server Authentication)"
# the line it must say | certificate | key (none where empty)
refusals=(
  "has expired|expired-cert.pem|expired-key.pem"
  "is not valid yet|future-cert.pem|future-key.pem"
  "is not for code signing $server_usage|server-cert.pem|server-key.pem"
  "is not the key's|signer-cert.pem|server-key.pem"
  "cannot be read (not a PEM key, or not with this password)|cert $odd.pem|key $odd.pem"
  "QUORLIN_SIGN_KEY names no readable file ('missing $odd.pem')|cert $odd.pem|missing $odd.pem"
  "signing needs both QUORLIN_SIGN_CERT and QUORLIN_SIGN_KEY|signer-cert.pem|"
)
for case in "${refusals[@]}"; do
  IFS='|' read -r outcome cert key <<<"$case"
  log="$work/refused.log"
  release "$log" QUORLIN_SIGN_CERT="$cert" ${key:+QUORLIN_SIGN_KEY="$key"}
  status=$?
  check "$cert, ${key:-no key}: exit code 1, \"$outcome\"" \
    eval '[ $status -eq 1 ] && said "$log" "$outcome"'
  check "  in one line, then that dist/ is as it was" eval \
    '[ "$(grep -c "^release: " "$log")" -eq 2 ] && said "$log" "failed; $dist is as it was"'
  check "  and it is" as_before
done

echo "-- a signature that does not verify against the chain given"
release "$work/other-chain.log" "${signed_with[@]}" QUORLIN_SIGN_CHAIN=other-ca-cert.pem
check "exit code 1" test $? -eq 1
check "it names the file and the chain" said "$work/other-chain.log" \
  "does not verify against '$certs/other-ca-cert.pem'"
check "it says dist/ is as it was" said "$work/other-chain.log" "is as it was"
check "and it is" as_before

echo "-- a timestamp server that accepts and never answers"
python3 -c 'import socket
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(16)
print(f"http://127.0.0.1:{server.getsockname()[1]}/", flush=True)
held = []
while True:
    held.append(server.accept()[0])' >"$work/listener" &
listener_pid=$!
url="$(wait_until 10 first_line "$work/listener")"
started=$SECONDS
release "$work/silent.log" "${signed_with[@]}" QUORLIN_SIGN_TIMESTAMP="$url" NO_PROXY=127.0.0.1 \
  no_proxy=127.0.0.1
status=$?
check "it ends, with exit code 1, in $((SECONDS - started)) s" test "$status" -eq 1
check "one line names the server" said "$work/silent.log" "the timestamp server $url did not answer"
check "it says dist/ is as it was" said "$work/silent.log" "is as it was"
check "and it is" as_before
kill "$listener_pid" 2>/dev/null
listener_pid=""

echo "-- a build that fails (the web page, the last one)"
cp "$src/web/frame.cpp" "$work/frame.cpp"
echo '#error "broken on purpose"' >>"$src/web/frame.cpp"
release "$work/broken.log" "${signed_with[@]}"
check "exit code 1" test $? -eq 1
check "it says dist/ is as it was" said "$work/broken.log" "is as it was"
check "and it is" as_before
cp "$work/frame.cpp" "$src/web/frame.cpp"

echo "-- a full disk while the files are copied"
# dist/ on a file system that holds the old release and not a second one beside it: a small
# tmpfs, in a mount namespace of the test's own. Where none may be made (a container without the
# right), a limit on the size of each file copied there stands in for the full disk.
small="$work/small"
mkdir -p "$small"
size_kb=$(($(du -sk "$work/signed-release" | cut -f1) + 64))
full_disk_release() {  # the release into $small/dist, then whether that is the old one, whole
  dist="$small/dist" release "$work/full.log" && echo "released" >>"$work/full.log"
  (cd "$small/dist" && sha256sum --quiet -c SHA256SUMS) >"$work/full-check.log" 2>&1 &&
    diff -r "$work/signed-release" "$small/dist" >>"$work/full-check.log" 2>&1 &&
    [ -z "$(find "$small" -maxdepth 1 -name '.dist.*')" ] &&
    echo "as before" >>"$work/full-check.log"
}
on_small_tmpfs() {
  mount -t tmpfs -o "size=${size_kb}k" quorlin1-release-test "$small" &&
    cp -a "$work/signed-release" "$small/dist" && full_disk_release
}
export -f full_disk_release on_small_tmpfs release
export work certs src small size_kb
namespace=(unshare --mount --propagation private)
"${namespace[@]}" true 2>/dev/null || namespace=(unshare --map-root-user --mount)
if "${namespace[@]}" true 2>/dev/null; then
  "${namespace[@]}" bash -c on_small_tmpfs
  no_room="No space left on device"
else
  echo "note: no mount namespace here; each copy into the folder may write 64 KB at most"
  mkdir -p "$work/limited"
  cat >"$work/limited/cp" <<END
#!/bin/bash
for last; do :; done
case "\$last" in "$small"/*) trap '' XFSZ; ulimit -f 64 ;; esac
exec /bin/cp "\$@"
END
  chmod +x "$work/limited/cp"
  cp -a "$work/signed-release" "$small/dist"
  PATH="$work/limited:$PATH" full_disk_release
  no_room="File too large"
fi
check "it fails" eval '! grep -qx released "$work/full.log"'
check "for want of room" said "$work/full.log" "$no_room"
check "it says dist/ is as it was" said "$work/full.log" "is as it was"
check "and it is, whole" grep -qx "as before" "$work/full-check.log"

echo "-- an unsigned release replaces the signed one"
release "$work/unsigned.log"
check "it succeeds" test $? -eq 0
check "dist/ holds a whole release" whole
check "its quorlin1.scr is unsigned" eval '! verifies "$dist/quorlin1.scr" "$certs/ca-cert.pem"'
check "the release's files are all there" eval \
  '[ "$(ls "$dist")" = "$(ls "$work/signed-release")" ]'

finish
