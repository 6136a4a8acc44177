# shellcheck shell=bash
# What the reproducibility tests report of a file built twice: both sums, then whether the
# second build gave the same bytes. Sourced.
# same_bytes <file of this build> <the same file built again>: fails where they differ
same_bytes() {
  local name first again
  name="$(basename "$1")"
  first="$(sha256sum <"$1")" again="$(sha256sum <"$2")"
  echo "$name this build:  $first"
  echo "$name built again: $again"
  if [ "$first" = "$again" ]; then
    echo "ok:   $name: the same bytes"
  else
    echo "FAIL: $name: the second build differs"
    return 1
  fi
}
