#!/usr/bin/env bash
# Refuses, in one line and before anything is built, a certificate whose signatures Windows would
# refuse: one that is not valid now (not yet, or no longer), one whose extended key usage leaves
# out code signing, one that does not belong to the key, an RSA key under 2048 bits or an EC key
# on a curve other than P-256, P-384 and P-521, and a certificate (the signer's or one of its
# chain's below the root) signed with SHA-1 or MD5. Reads what sign.sh reads:
#   QUORLIN_SIGN_CERT, QUORLIN_SIGN_KEY, QUORLIN_SIGN_PASSWORD_FILE, QUORLIN_SIGN_CHAIN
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

# Windows has long distrusted code signed with weaker keys.
public="$(openssl x509 -in "$cert" -noout -pubkey | openssl pkey -pubin -noout -text)"
bits="$(sed -n '1s/.*(\([0-9]*\) bit).*/\1/p' <<<"$public")"
curve="$(sed -n 's/^ *NIST CURVE: //p' <<<"$public")"
if grep -q '^ *Modulus:' <<<"$public" && [ "${bits:-0}" -lt 2048 ]; then
  refuse "has an RSA key of $bits bits; Windows takes 2048 bits or more"
fi
if grep -q '^ *ASN1 OID: ' <<<"$public" && ! grep -qx -E 'P-(256|384|521)' <<<"$curve"; then
  refuse "has an EC key on the curve $(sed -n 's/^ *ASN1 OID: //p' <<<"$public");" \
    "Windows takes P-256, P-384 and P-521"
fi

# Every certificate between the key and the root must be signed with a hash Windows still
# trusts; a root's signature of itself counts for nothing. The first certificate is the signer's.
first=true
while IFS='|' read -r algorithm subject issuer; do
  if { $first || [ "$subject" != "$issuer" ]; } && grep -qi -E 'sha1|md5' <<<"$algorithm"; then
    hash=SHA-1
    if grep -qi md5 <<<"$algorithm"; then hash=MD5; fi
    if $first; then refuse "is signed with $hash ($algorithm), which Windows distrusts"; fi
    refuse "has in its chain '$subject', signed with $hash ($algorithm), which Windows distrusts"
  fi
  first=false
done < <(cat -- "$cert" ${QUORLIN_SIGN_CHAIN:+"$QUORLIN_SIGN_CHAIN"} |
         openssl crl2pkcs7 -nocrl -certfile /dev/stdin 2>/dev/null |
         openssl pkcs7 -print_certs -text -noout 2>/dev/null |
         awk '/^Certificate:/ { algorithm = "" }
              /^ *Signature Algorithm:/ && algorithm == "" { sub(/^ *Signature Algorithm: /, "")
                                                             algorithm = $0 }
              /^ *Issuer:/ { sub(/^ *Issuer: /, ""); issuer = $0 }
              /^ *Subject:/ { sub(/^ *Subject: /, ""); subject = $0 }
              /^ *Subject Public Key Info:/ { print algorithm "|" subject "|" issuer }')
