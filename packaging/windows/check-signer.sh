#!/usr/bin/env bash
# Refuses, in one line and before anything is built, a certificate whose signatures Windows would
# refuse: one that is not valid now (not yet, or no longer), one whose extended key usage leaves
# out code signing, one that does not belong to the key. Reads what sign.sh reads:
#   QUORLIN_SIGN_CERT, QUORLIN_SIGN_KEY, QUORLIN_SIGN_PASSWORD_FILE
# Exits 1 with the reason on standard error, 0 when the certificate may sign.
set -euo pipefail
cert="$QUORLIN_SIGN_CERT" key="$QUORLIN_SIGN_KEY"
refuse() {
  echo "release: the certificate '$cert' $*" >&2
  exit 1
}

# The first certificate of the file is the signer's; any that follow are its chain.
if ! subject="$(openssl x509 -in "$cert" -noout -subject -nameopt oneline 2>/dev/null)"; then
  refuse "is not a PEM certificate"
fi
not_before="$(openssl x509 -in "$cert" -noout -startdate | sed 's/^notBefore=//')"
not_after="$(openssl x509 -in "$cert" -noout -enddate | sed 's/^notAfter=//')"
if [ "$(date -u -d "$not_before" +%s)" -gt "$(date -u +%s)" ]; then
  refuse "is not valid yet (from $not_before)"
fi
if ! openssl x509 -in "$cert" -noout -checkend 0 >/dev/null; then
  refuse "has expired ($not_after)"
fi

# Without the extension a certificate may be used for anything; with it, only for what it lists.
usage="$(openssl x509 -in "$cert" -noout -ext extendedKeyUsage 2>/dev/null | sed -n '2,$p' |
         sed 's/^ *//')"
if [ -n "$usage" ] && ! grep -q 'Code Signing' <<<"$usage"; then
  refuse "is not for code signing (its extended key usage: $usage)"
fi

password=(-passin pass:)
if [ -n "${QUORLIN_SIGN_PASSWORD_FILE:-}" ]; then
  password=(-passin "file:$QUORLIN_SIGN_PASSWORD_FILE")
fi
if ! key_public="$(openssl pkey -in "$key" "${password[@]}" -pubout 2>/dev/null)"; then
  echo "release: the key '$key' cannot be read (not a PEM key, or not with this password)" >&2
  exit 1
fi
if [ "$key_public" != "$(openssl x509 -in "$cert" -noout -pubkey)" ]; then
  refuse "is not the key's ($subject; the key '$key' belongs to another)"
fi
