#!/usr/bin/env bash
# The manual pages against the option tables, as the built programs print them with -help:
# every option is in the page's synopsis and options, and each number's range and default are
# the table's ("0 to 1000000", "default 50000"); no option is described that the program does
# not take.
#   man_pages_test.sh <man folder> <program> <page> [<program> <page>...]
set -u
man_folder="$1"
shift

source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

# "name low high default" for each option of -help; "-" where the table gives none. A number
# option's line ends "(L to H, default D)"; a text option may say "L to H (default D)".
table_of() {
  "$1" -help | awk '
    /^  -/ {
      name = $1; low = high = fallback = "-"
      if (match($0, /[0-9]+ to [0-9]+/)) {
        split(substr($0, RSTART, RLENGTH), range, " to "); low = range[1]; high = range[2]
      }
      if (match($0, /default [^)]+\)/)) fallback = substr($0, RSTART + 8, RLENGTH - 9)
      print name, low, high, fallback
    }'
}
# The page's text with roff escapes for the minus sign undone.
plain() { sed 's/\\-/-/g' "$1"; }
# The page's options: "name<TAB>description" for each .TP entry under OPTIONS.
options_of() {
  plain "$1" | awk '
    /^\.SH/ { inside = ($2 == "OPTIONS"); if (name != "") print name "\t" text; name = ""; next }
    !inside { next }
    /^\.TP/ { if (name != "") print name "\t" text; name = ""; text = ""; wanted = 1; next }
    /^\.PP/ { if (name != "") print name "\t" text; name = ""; wanted = 0; next }
    wanted && name == "" && /^\.BI? / { name = $2; next }
    name != "" { text = text " " $0 }
    END { if (name != "") print name "\t" text }'
}
synopsis_of() { plain "$1" | awk '/^\.SH/ { inside = ($2 == "SYNOPSIS"); next } inside'; }

while [ $# -ge 2 ]; do
  program="$1" page="$man_folder/$2"
  shift 2
  echo "-- $(basename "$page") against $(basename "$program") -help"
  table="$(table_of "$program")"
  described="$(options_of "$page")"
  synopsis="$(synopsis_of "$page")"
  [ -n "$table" ] || fail "$(basename "$program") -help lists no option"
  while read -r name low high fallback; do
    text="$(printf '%s\n' "$described" | awk -F '\t' -v n="$name" '$1 == n { print $2 }')"
    if [ -z "$text" ]; then
      fail "$name is not described under OPTIONS"
      continue
    fi
    if printf '%s\n' "$synopsis" | grep -qF -- "$name"; then pass "$name is in the synopsis"
    else fail "$name is not in the synopsis"; fi
    if [ "$low" != - ]; then
      if printf '%s\n' "$text" | grep -qF -- "$low to $high"; then pass "$name: $low to $high"
      else fail "$name: the table says $low to $high, the page:$text"; fi
    fi
    if [ "$fallback" != - ]; then
      if printf '%s\n' "$text" | grep -qF -- "default $fallback"; then pass "$name: default $fallback"
      else fail "$name: the table's default is $fallback, the page:$text"; fi
    fi
  done <<<"$table"
  while IFS=$'\t' read -r name _; do
    [ -z "$name" ] && continue
    if printf '%s\n' "$table" | awk -v n="$name" '$1 == n { found = 1 } END { exit !found }'; then :
    else fail "$name is described but $(basename "$program") does not take it"; fi
  done <<<"$described"
done

finish
