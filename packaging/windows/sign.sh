#!/usr/bin/env bash
# Signs a Windows program in place (Authenticode, SHA-256) with osslsigncode, then checks the
# signature as Windows would, for the release:
#   QUORLIN_SIGN_CERT            the certificate, PEM (the chain up to the issuer may follow it)
#   QUORLIN_SIGN_KEY             its private key, PEM
#   QUORLIN_SIGN_PASSWORD_FILE   the file holding the key's password, if it has one
#   QUORLIN_SIGN_CHAIN           the issuing CA's certificates, PEM, if the certificate is not
#                                self-signed: embedded in the signature and checked against
#   QUORLIN_SIGN_TIMESTAMP       an RFC 3161 timestamp server's address, if one is to countersign
#   SOURCE_DATE_EPOCH            where set and no server is named, the signing time it records
#   QUORLIN_SIGN_FAILURE         where set, the file that gets why signing failed, in one line
#                                (release.sh ends with it)
#   sign.sh <file>
# Run by the build on quorlin1.scr and by makensis on the uninstaller and the installer. The
# names come from the environment, never through CMake or make, so that they arrive as given.
set -euo pipefail
file="$1"
# A timestamp server answers in seconds; one that accepts and never answers must not hold the
# release for ever.
timestamp_limit=60
args=(sign -certs "$QUORLIN_SIGN_CERT" -key "$QUORLIN_SIGN_KEY" -h sha256 -n quorlin1)
# The password is read from its file by osslsigncode itself, never put on a command line.
if [ -n "${QUORLIN_SIGN_PASSWORD_FILE:-}" ]; then
  args+=(-readpass "$QUORLIN_SIGN_PASSWORD_FILE")
fi
if [ -n "${QUORLIN_SIGN_CHAIN:-}" ]; then
  args+=(-ac "$QUORLIN_SIGN_CHAIN")
fi
if [ -n "${QUORLIN_SIGN_TIMESTAMP:-}" ]; then
  args+=(-ts "$QUORLIN_SIGN_TIMESTAMP")
elif [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  # The signing time is the only part that changes from run to run (the signature itself is
  # deterministic): fixed, the same key signs the same file into the same bytes.
  args+=(-time "$SOURCE_DATE_EPOCH")
fi
signed="$file.signed"
log="$file.sign-log"
rm -f "$signed" "$log"
# fail <why> [log]: the log where it tells more, then one line, also for release.sh's last line
fail() {
  [ -z "${2:-}" ] || cat "$2" >&2
  rm -f "$signed" "$log"
  echo "sign: $1; $file is not signed" >&2
  [ -z "${QUORLIN_SIGN_FAILURE:-}" ] || echo "$1" >"$QUORLIN_SIGN_FAILURE"
  exit 1
}
# timestamp_answer: what the timestamp server answered, as osslsigncode's log tells it; nothing
# when signing failed for another reason.
timestamp_answer() {
  local http
  if http="$(grep -o -m 1 'code=[0-9]*, reason=.*' "$log")"; then
    http="${http#code=}"
    echo "answered HTTP ${http%%,*} ${http#*, reason=}"
  elif grep -q -m 1 'Connection refused' "$log"; then
    echo "refused the connection"
  elif grep -q -m 1 'Failed to convert timestamp reply' "$log"; then
    echo "answered with something that is no timestamp"
  elif grep -q -m 1 -E 'RFC 3161 timestamping failed|HTTP failure' "$log"; then
    echo "gave no timestamp"
  fi
}
status=0
timeout --kill-after=5 "$timestamp_limit" osslsigncode "${args[@]}" -in "$file" -out "$signed" \
  >"$log" 2>&1 || status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  fail "the timestamp server $QUORLIN_SIGN_TIMESTAMP did not answer within $timestamp_limit s"
fi
if [ "$status" -ne 0 ]; then
  # A server that answers wrongly is named with its answer, without the signing tool's pages.
  if [ -n "${QUORLIN_SIGN_TIMESTAMP:-}" ] && answer="$(timestamp_answer)" && [ -n "$answer" ]; then
    fail "the timestamp server $QUORLIN_SIGN_TIMESTAMP $answer"
  fi
  fail "could not sign it" "$log"
fi

# Checked against the CA (a self-signed certificate is its own): a signature Windows would refuse
# (expired, not for code signing, not from that CA) is no release.
anchor="${QUORLIN_SIGN_CHAIN:-$QUORLIN_SIGN_CERT}"
if ! osslsigncode verify -CAfile "$anchor" -in "$signed" >"$log" 2>&1; then
  reason="$(grep -m 1 -i -E 'error|failed' "$log" | sed 's/^[[:space:]]*//' || true)"
  fail "the signature does not verify against '$anchor' (${reason:-no reason given})"
fi
rm -f "$log"
mv -f "$signed" "$file"
