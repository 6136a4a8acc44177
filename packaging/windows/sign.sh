#!/usr/bin/env bash
# Signs a Windows program in place (Authenticode, SHA-256) with osslsigncode, for the release:
#   QUORLIN_SIGN_CERT            the certificate, PEM (the chain up to the issuer may follow it)
#   QUORLIN_SIGN_KEY             its private key, PEM
#   QUORLIN_SIGN_PASSWORD_FILE   the file holding the key's password, if it has one
#   QUORLIN_SIGN_TIMESTAMP       an RFC 3161 timestamp server's address, if one is to countersign
#   SOURCE_DATE_EPOCH            where set and no server is named, the signing time it records
#   sign.sh <file>
# Run by the build on quorlin1.scr and by makensis on the uninstaller and the installer.
set -euo pipefail
file="$1"
args=(sign -certs "$QUORLIN_SIGN_CERT" -key "$QUORLIN_SIGN_KEY" -h sha256 -n quorlin1)
# The password is read from its file by osslsigncode itself, never put on a command line.
if [ -n "${QUORLIN_SIGN_PASSWORD_FILE:-}" ]; then
  args+=(-readpass "$QUORLIN_SIGN_PASSWORD_FILE")
fi
if [ -n "${QUORLIN_SIGN_TIMESTAMP:-}" ]; then
  args+=(-ts "$QUORLIN_SIGN_TIMESTAMP")
elif [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  # The signing time is the only part that changes from run to run (the signature itself is
  # deterministic): fixed, the same key signs the same file into the same bytes.
  args+=(-time "$SOURCE_DATE_EPOCH")
fi
signed="$file.signed"
rm -f "$signed"
if ! osslsigncode "${args[@]}" -in "$file" -out "$signed" >"$signed.log" 2>&1; then
  cat "$signed.log" >&2
  rm -f "$signed" "$signed.log"
  echo "sign: could not sign $file" >&2
  exit 1
fi
rm -f "$signed.log"
mv -f "$signed" "$file"
