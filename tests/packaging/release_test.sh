#!/usr/bin/env bash
# scripts/release.sh for real, on a copy of the sources (a git checkout of its own): never half a
# release, never what is not one. A release signed by a CA-issued code-signing certificate (its
# CA embedded as the chain; key, certificate and password under names holding ";", "$(...)" and
# "\", given relative to where it is typed); outputs that are no release (the source tree, a
# folder holding it, a file, a folder of the user's, the home folder, /, a release with a file
# more or a file changed), each refused in one line with the user's file left as it was; each
# way it must refuse to sign (certificates and keys Windows would refuse, names that name no
# regular file of a sane size, a signature that does not verify, a timestamp server that never
# answers, a build that fails, a full disk while the files are copied), each leaving dist/ as it
# was, whole, and saying so. Then runs killed for real: at the one rename that puts the release
# in place (strace's fault injection kills the script at that system call, before and after it),
# each leaving the old release or the new one whole, and what is left beside it removed by the
# next run, never a live run's; a second run in the same clone refusing; a run ended by SIGTERM
# while it signs ending its children with it. At last an unsigned release replacing the signed
# one whole, and a release named by a link replacing the link, never what it points to.
#   release_test.sh <source dir> <work dir>
set -u
source_dir="$1" work="$2"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
listener_pid=""
trap '[ -z "$listener_pid" ] || kill "$listener_pid" 2>/dev/null' EXIT

rm -rf "$work"
src="$work/src" certs="$work/certificates" user="$work/user"
mkdir -p "$src" "$certs/issued" "$user"
copy_sources() {  # copy_sources <from> <to>: the sources without builds, releases or history
  mkdir -p "$2"
  tar -C "$1" --exclude=./build --exclude=./dist --exclude='./.dist.*' --exclude=./.git -cf - . |
    tar -C "$2" -xf -
}
copy_sources "$source_dir" "$src"
git -C "$src" init -q && git -C "$src" add -A &&
  git -C "$src" -c user.name=test -c user.email=test@invalid commit -q -m sources ||
  { echo "FAIL: no git checkout of the sources"; exit 1; }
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
[ intermediate ]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
END
# issue <name> <extensions> [openssl ca's options]: <name>-key.pem and <name>-cert.pem, the key
# as $newkey says (openssl req's -newkey and its -pkeyopt)
newkey="rsa:2048"
issue() {
  local name="$1" extensions="$2"
  shift 2
  # shellcheck disable=SC2086
  openssl req -newkey $newkey -nodes -subj "/CN=quorlin1 test $name" \
    -keyout "$name-key.pem" -out "$name.csr" >/dev/null 2>&1 &&
    openssl ca -batch -config ca.cnf -cert ca-cert.pem -keyfile ca-key.pem -in "$name.csr" \
      -out "$name-cert.pem" -extensions "$extensions" -notext "$@" >/dev/null 2>&1
}
if ! openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=quorlin1 test CA' \
       -keyout ca-key.pem -out ca-cert.pem >/dev/null 2>&1 ||
   ! openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=another CA' \
       -keyout other-ca-key.pem -out other-ca-cert.pem >/dev/null 2>&1 ||
   ! issue signer code -days 2 || ! issue expired code -startdate 20200101000000Z \
       -enddate 20211231235959Z || ! issue future code -startdate 20990101000000Z \
       -enddate 20991231235959Z || ! issue server server -days 2 ||
   ! issue sha1 code -days 2 -md sha1 || ! issue md5 code -days 2 -md md5 ||
   ! newkey="rsa:1024" issue rsa1024 code -days 2 ||
   ! newkey="ec -pkeyopt ec_paramgen_curve:secp256k1" issue secp256k1 code -days 2 ||
   ! issue sha1ca intermediate -days 2 -md sha1 ||
   ! openssl req -newkey rsa:2048 -nodes -subj '/CN=quorlin1 test below sha1ca' \
       -keyout below-sha1ca-key.pem -out below-sha1ca.csr >/dev/null 2>&1 ||
   ! openssl ca -batch -config ca.cnf -cert sha1ca-cert.pem -keyfile sha1ca-key.pem \
       -in below-sha1ca.csr -out below-sha1ca-cert.pem -extensions code -notext -days 2 \
       >/dev/null 2>&1; then
  echo "FAIL: openssl made no certificates"
  exit 1
fi
# A signer of its own SHA-256 signature whose intermediate CA was signed with SHA-1, the chain
# after the signer's certificate in one file.
cat below-sha1ca-cert.pem sha1ca-cert.pem >below-sha1ca-chain.pem
# The signer's key under a password, in a file whose name holds the odd characters.
openssl pkey -in signer-key.pem -aes256 -passout "file:pass $odd" -out "key $odd.pem"
cp signer-cert.pem "cert $odd.pem"

# release <log> [VAR=value...]: release.sh with only the given signing settings, typed in $certs,
# under the umask $mask; $launch goes before it (strace, for the runs it kills)
mask=022 launch=()
release() {
  local log="$1"
  shift
  # git must not report the changes of a tree around the work folder. The package's build-time
  # tests run where the tests' own package is built; here they would repeat.
  (cd "$certs" && umask "$mask" && GIT_CEILING_DIRECTORIES="$work" DEB_BUILD_OPTIONS=nocheck \
     "${launch[@]}" env \
     -u QUORLIN_SIGN_CERT -u QUORLIN_SIGN_KEY -u QUORLIN_SIGN_PASSWORD_FILE \
     -u QUORLIN_SIGN_CHAIN -u QUORLIN_SIGN_TIMESTAMP "$@" "$src/scripts/release.sh" "$dist") \
    >"$log" 2>&1
}
whole() {  # whole: dist/ holds a release whose every file its SHA256SUMS lists, nothing else
  (cd "$dist" && sha256sum --quiet -c SHA256SUMS >/dev/null 2>&1) &&
    [ "$(ls -A "$dist" | wc -l)" -eq "$(($(wc -l <"$dist/SHA256SUMS") + 1))" ] &&
    [ -z "$(find "$(dirname "$dist")" -maxdepth 1 -name '.dist.*')" ]
}
said() { grep -qF -- "$2" "$1"; }  # said <log> <text>: the run said it
last_said() { tail -n 1 "$1" | grep -qF -- "$2"; }  # last_said <log> <text>: its last line says it
left_beside() {  # left_beside <folder>: what runs left beside the output <folder>/dist
  find "$1" -maxdepth 1 -name '.dist.new.*'
}
modes() {  # modes <folder>: the folder's mode, then each of its files' modes
  stat -c %a "$1" && stat -c %a "$1"/* | sort -u
}

echo "-- a signed release, under the umask 027"
signed_with=(QUORLIN_SIGN_CERT="cert $odd.pem" QUORLIN_SIGN_KEY="key $odd.pem"
             QUORLIN_SIGN_PASSWORD_FILE="pass $odd" QUORLIN_SIGN_CHAIN=ca-cert.pem)
mask=027 release "$work/signed.log" "${signed_with[@]}"
check "it succeeds with relative names holding ;, \$(...) and \\" test $? -eq 0
check "it says what signs" said "$work/signed.log" "release: signing with $certs/cert $odd.pem"
check "dist/ holds a whole release" whole
check "dist/ is 750, its files 640, as the umask gives" \
  eval '[ "$(modes "$dist" | tr "\n" " ")" = "750 640 " ]'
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

echo "-- outputs that are no release: refused in one line, the user's files as they were"
mkdir -p "$user/mydocs" "$user/home"
echo "my notes" >"$user/notes.txt"
echo "a letter" >"$user/mydocs/letter.txt"
echo "export EDITOR=vi" >"$user/home/.profile"
cp -a "$dist" "$user/release and more" && echo "mine" >"$user/release and more/mine.txt"
cp -a "$dist" "$user/edited release" && echo "my own terms" >>"$user/edited release/LICENSE"
# where it is typed | the output named | a file of the user's that must survive | what it says
outputs=(
  "$src|.|$src/.git/HEAD|'$src' is not a release to replace: it is the source tree"
  "$src/web|../..|$src/README.md|'$work' is not a release to replace: it holds the source tree"
  "$user|notes.txt|$user/notes.txt|it is a file, not a folder"
  "$user|mydocs/|$user/mydocs/letter.txt|it holds files and no SHA256SUMS, so it is no release"
  "$user|home|$user/home/.profile|'$user/home' is not a release to replace: it is the home folder"
  "$user|/|$user/notes.txt|'/' is not a release to replace: it is /"
  "$user|release and more|$user/release and more/mine.txt|it holds 'mine.txt', which is no file"
  "$user|edited release|$user/edited release/LICENSE|its files do not match its SHA256SUMS"
)
for case in "${outputs[@]}"; do
  IFS='|' read -r typed_in output kept outcome <<<"$case"
  before="$(sha256sum <"$kept")" listing="$(ls -la "$(dirname "$kept")")"
  (cd "$typed_in" && HOME="$user/home" "$src/scripts/release.sh" "$output") >"$work/output.log" 2>&1
  status=$?
  check "$output (typed in ${typed_in#"$work"/}): exit code 1, \"$outcome\"" \
    eval '[ $status -eq 1 ] && said "$work/output.log" "$outcome"'
  check "  in one line, saying nothing was changed" eval \
    '[ "$(wc -l <"$work/output.log")" -eq 1 ] && said "$work/output.log" "; nothing was changed"'
  check "  ${kept#"$work"/} and its folder are as they were" eval \
    '[ "$(sha256sum <"$kept")" = "$before" ] && [ "$(ls -la "$(dirname "$kept")")" = "$listing" ]'
done
check "dist/ is as it was" as_before

echo "-- signing material refused before anything is built"
server_usage="(its extended key usage: TLS Web Server Authentication)"
mkfifo fifo
truncate -s 300M "300 MB"
# the line it must say | certificate | key (none where empty) | password file (none where empty)
refusals=(
  "has expired|expired-cert.pem|expired-key.pem"
  "is not valid yet|future-cert.pem|future-key.pem"
  "is not for code signing $server_usage|server-cert.pem|server-key.pem"
  "is not the key's|signer-cert.pem|server-key.pem"
  "cannot be read (not a PEM key, or not with this password)|cert $odd.pem|key $odd.pem"
  "QUORLIN_SIGN_KEY names no readable file ('missing $odd.pem')|cert $odd.pem|missing $odd.pem"
  "signing needs both QUORLIN_SIGN_CERT and QUORLIN_SIGN_KEY|signer-cert.pem|"
  "has an RSA key of 1024 bits; Windows takes 2048 bits or more|rsa1024-cert.pem|rsa1024-key.pem"
  "is signed with SHA-1 (sha1WithRSAEncryption), which Windows distrusts|sha1-cert.pem|sha1-key.pem"
  "is signed with MD5 (md5WithRSAEncryption), which Windows distrusts|md5-cert.pem|md5-key.pem"
  "has an EC key on the curve secp256k1; Windows takes P-256, P-384 and P-521|secp256k1-cert.pem|secp256k1-key.pem"
  "has in its chain 'CN=quorlin1 test sha1ca', signed with SHA-1 (sha1WithRSAEncryption), which Windows distrusts|below-sha1ca-chain.pem|below-sha1ca-key.pem"
)
# Each of the three files named as a FIFO, /dev/zero and a file of 300 MB: openssl would wait or
# read for ever.
for hostile in fifo /dev/zero "300 MB"; do
  case "$hostile" in
    fifo) what="names no regular file ('fifo' is a fifo)" ;;
    /dev/zero) what="names no regular file ('/dev/zero' is a character special file)" ;;
    *) what="names a file of 314572800 bytes ('300 MB')" ;;
  esac
  refusals+=("QUORLIN_SIGN_CERT $what|$hostile|key $odd.pem|pass $odd"
             "QUORLIN_SIGN_KEY $what|cert $odd.pem|$hostile|pass $odd"
             "QUORLIN_SIGN_PASSWORD_FILE $what|cert $odd.pem|key $odd.pem|$hostile")
done
# A run that waits for ever would hold the test: after 60 s it counts as a failure.
launch=(timeout 60)
for case in "${refusals[@]}"; do
  IFS='|' read -r outcome cert key password <<<"$case"
  log="$work/refused.log"
  release "$log" QUORLIN_SIGN_CERT="$cert" ${key:+QUORLIN_SIGN_KEY="$key"} \
    ${password:+QUORLIN_SIGN_PASSWORD_FILE="$password"}
  status=$?
  check "$cert, ${key:-no key}${password:+, $password}: exit code 1, \"$outcome\"" \
    eval '[ $status -eq 1 ] && said "$log" "$outcome"'
  check "  in one line, then that dist/ is as it was, and nothing more" eval \
    '[ "$(wc -l <"$log")" -eq 2 ] && last_said "$log" "failed; $dist is as it was"'
  check "  and it is" as_before
done
launch=()

echo "-- a signature that does not verify against the chain given"
release "$work/other-chain.log" "${signed_with[@]}" QUORLIN_SIGN_CHAIN=other-ca-cert.pem
check "exit code 1" test $? -eq 1
check "it names the file and the chain" said "$work/other-chain.log" \
  "does not verify against '$certs/other-ca-cert.pem'"
check "it says dist/ is as it was" said "$work/other-chain.log" "is as it was"
check "and it is" as_before

echo "-- a timestamp server that accepts and never answers"
python3 "$(dirname "${BASH_SOURCE[0]}")/timestamp_server.py" - silent >"$work/listener" &
listener_pid=$!
url="$(wait_until 10 first_line "$work/listener")"
export NO_PROXY=127.0.0.1 no_proxy=127.0.0.1
started=$SECONDS
release "$work/silent.log" "${signed_with[@]}" QUORLIN_SIGN_TIMESTAMP="$url"
status=$?
check "it ends, with exit code 1, in $((SECONDS - started)) s" test "$status" -eq 1
check "one line names the server" said "$work/silent.log" "the timestamp server $url did not answer"
check "its last line says dist/ is as it was, and names the server" \
  last_said "$work/silent.log" "failed; $dist is as it was (the timestamp server $url did not answer"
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
export work certs src small size_kb mask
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

# -- Runs killed for real. strace traces the script alone (not its builds) and acts on the
# renames it makes itself: the one that puts the release in place.
renames=rename,renameat,renameat2
killed_at_rename() {  # killed_at_rename <log> <strace's log> [VAR=value...]: killed as it enters it
  local log="$1" trace="$2"
  shift 2
  launch=(strace -o "$trace" -e trace="$renames" -e inject="$renames:signal=SIGKILL:when=1")
  release "$log" "$@" 2>/dev/null  # (not the shell's word that it was killed)
  local status=$?
  launch=()
  return "$status"
}

echo "-- the first release into a folder, killed at its rename"
fresh="$work/fresh"
dist="$fresh/dist" killed_at_rename "$work/fresh.log" "$work/fresh.strace"
check "the script is killed (exit code 137)" test $? -eq 137
check "  at its one rename, that of the new release to dist" \
  grep -q "^renameat2(.*\"$fresh/dist\", RENAME_NOREPLACE) = ?" "$work/fresh.strace"
check "  there is still no dist/" test ! -e "$fresh/dist"
left="$(left_beside "$fresh")"
check "  the finished release is beside it, whole" \
  eval '[ -n "$left" ] && (cd "$left" && sha256sum --quiet -c SHA256SUMS)'

echo "-- a release killed as it is put in place"
killed_at_rename "$work/killed-before.log" "$work/killed-before.strace"
check "the script is killed (exit code 137)" test $? -eq 137
check "  at its one rename, the exchange of the new release and dist/" \
  grep -q "^renameat2(.*\"$dist\", RENAME_EXCHANGE) = ?" "$work/killed-before.strace"
check "  dist/ is the old release, whole" \
  eval 'diff -r "$work/signed-release" "$dist" >/dev/null && (cd "$dist" && sha256sum --quiet -c SHA256SUMS)'
dead_run="$(left_beside "$src")"
check "  the new one is left beside it, whole" \
  eval '[ -n "$dead_run" ] && (cd "$dead_run" && sha256sum --quiet -c SHA256SUMS)'

echo "-- a run ended by SIGTERM while it signs; meanwhile a second run in the same clone, and one in another clone"
python3 "$(dirname "${BASH_SOURCE[0]}")/timestamp_server.py" - silent >"$work/term-listener" &
listener_pid=$!
url="$(wait_until 10 first_line "$work/term-listener")"
# Every process of the run carries this in its environment, wherever it is in the tree.
token="QUORLIN_RELEASE_TEST_RUN=$$"
run_processes() {  # the processes of the run now living, one line each
  grep -l -a -x -F -z -- "$token" /proc/[0-9]*/environ 2>/dev/null
}
# (the script's own pid into a file, as it starts)
with_pid_in() { launch+=(bash -c 'echo $$ >"$0"; exec "$@"' "$1"); }
with_pid_in "$work/term.pid"
release "$work/term.log" "${signed_with[@]}" QUORLIN_SIGN_TIMESTAMP="$url" "$token" &
term_pid=$!
launch=()
# The server has taken the signing step's connection: the run waits for its answer (unless it
# has ended, which the checks below tell).
wait_until 300 eval '[ "$(wc -l <"$work/term-listener")" -ge 2 ] || ! kill -0 "$term_pid"'
term_stage="$(left_beside "$src" | grep -v -x -F -- "$dead_run")"
# shellcheck disable=SC2034  # (used in the checks' eval)
release "$work/second.log"
status=$?
check "a second run in the same clone refuses, in one line, then that dist/ is as it was" eval \
  '[ $status -eq 1 ] && said "$work/second.log" "another release is being made from $src" &&
   [ "$(wc -l <"$work/second.log")" -eq 2 ]'
# The other clone's run fails in its first step, after it has tidied beside the output.
other="$work/other"
copy_sources "$src" "$other"
echo 'message(FATAL_ERROR "broken on purpose")' >>"$other/CMakeLists.txt"
(cd "$certs" && GIT_CEILING_DIRECTORIES="$work" "$other/scripts/release.sh" "$dist") \
  >"$work/other.log" 2>&1
check "the run removed what the killed run left" \
  eval '[ ! -e "$dead_run" ] && said "$work/term.log" "release: removed $dead_run"'
check "a run from another clone, failing, leaves the living run's new folder alone" \
  eval '[ -n "$term_stage" ] && [ -d "$term_stage" ] && said "$work/other.log" "failed; $dist is as it was"'
processes="$(run_processes | wc -l)"
sent=$(date +%s%N)
kill -TERM "$(cat "$work/term.pid")"
wait "$term_pid"
status=$?
gone_in() { [ -z "$(run_processes)" ] && echo "$(( ($(date +%s%N) - sent) / 1000000 ))"; }
ms="$(wait_until 30 gone_in)"
check "SIGTERM ends the run (exit code 143), and its $processes processes within ${ms:-more than 30000} ms" \
  eval '[ $status -eq 143 ] && [ -n "$ms" ]'
check "  its last line says so, and that dist/ is as it was" \
  last_said "$work/term.log" "release: ended by SIGTERM; $dist is as it was"
check "  and it is; nothing is left beside it" as_before
kill "$listener_pid" 2>/dev/null
listener_pid=""

echo "-- an unsigned release, killed just after it is put in place"
# Killed as it enters its first removal of a file: that of the old release, after the exchange.
removals=unlink,unlinkat,rmdir
launch=(strace -o "$work/killed-after.strace" -e trace="$renames,$removals"
        -e inject="$removals:signal=SIGKILL:when=1")
release "$work/killed-after.log" 2>/dev/null
status=$?
launch=()
steps="$(grep -E "^(${renames//,/|}|${removals//,/|})\(" "$work/killed-after.strace")"
check "the script is killed (exit code 137)" test "$status" -eq 137
check "  after the exchange, as it starts removing the old release" eval \
  '[ "$(wc -l <<<"$steps")" -eq 2 ] &&
   grep -q "^renameat2(.*\"$dist\", RENAME_EXCHANGE) = 0$" <<<"$steps" &&
   tail -n 1 <<<"$steps" | grep -q "^unlinkat(.* = ?$"'
check "  dist/ is the new release, whole" \
  eval '(cd "$dist" && sha256sum --quiet -c SHA256SUMS) && ! diff -r "$work/signed-release" "$dist" >/dev/null'
check "  its quorlin1.scr is unsigned" eval '! verifies "$dist/quorlin1.scr" "$certs/ca-cert.pem"'
check "  the release's files are all there" eval \
  '[ "$(ls "$dist")" = "$(ls "$work/signed-release")" ]'
old_left="$(left_beside "$src")"
check "  the old one is left beside it" eval '[ -n "$old_left" ] && diff -r "$work/signed-release" "$old_left" >/dev/null'

echo "-- a release named by a link to a folder of the user's"
rm -rf "$dist"
ln -s "$user/mydocs" "$dist"
release "$work/link.log"
check "it succeeds" test $? -eq 0
check "dist/ is a folder now, holding a whole release" eval '[ ! -L "$dist" ] && whole'
check "  its folder 755, its files 644, as the umask 022 gives" \
  eval '[ "$(modes "$dist" | tr "\n" " ")" = "755 644 " ]'
check "  the folder it pointed to holds the user's file alone, as before" \
  eval '[ "$(ls -A "$user/mydocs")" = letter.txt ] && [ "$(cat "$user/mydocs/letter.txt")" = "a letter" ]'
check "  what the killed run left is gone" said "$work/link.log" "release: removed $old_left"
check "  no note of uncommitted changes (a link for dist is none)" \
  eval '! said "$work/link.log" "working tree has changes"'

finish
