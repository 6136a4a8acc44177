#!/usr/bin/env bash
# The manual pages as the Debian package holds them, against the option tables that the
# package's programs print with -help: every option is in the page's synopsis and options, and
# each number's range and default are the table's ("0 to 1000000", "default 50000"); no option
# is described that the program does not take. Each page is in the section of its folder (the
# commands in 1, the hack in 6x), and its SEE ALSO names every other page of the package.
#   man_pages_test.sh <package.deb> <work dir> <program> <page> [<program> <page>...]
# (programs and pages as paths inside the package)
set -u
deb="$1" work="$2"
shift 2

source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

root="$work/root"
rm -rf "$work"
mkdir -p "$root"
dpkg-deb -x "$deb" "$root" || { fail "dpkg-deb -x cannot unpack $deb"; finish; }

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
# The page's text (compressed or not) with roff escapes for the minus sign undone.
plain() { zcat -f "$1" | sed 's/\\-/-/g'; }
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
  program="$root/$1" page="$root/$2"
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


echo "-- sections and SEE ALSO"
man="$root/usr/share/man"
# The commands a user types in section 1, the hack in 6x, as Debian has XScreenSaver's own.
for command in "$root"/usr/bin/*; do
  check "$(basename "$command") has its page in section 1" \
    test -f "$man/man1/$(basename "$command").1.gz"
done
check "the hack's page is quorlin1(6x)" test -f "$man/man6/quorlin1.6x.gz"
# Every page: name and section from its file name (quorlin1.6x.gz: quorlin1, 6x).
pages=()
while IFS= read -r page; do pages+=("$page"); done < <(find "$man" -type f -name '*.gz' | sort)
page_name() { local file; file="$(basename "$1" .gz)"; echo "${file%.*}"; }
page_section() { local file; file="$(basename "$1" .gz)"; echo "${file##*.}"; }
see_also_of() { plain "$1" | awk '/^\.SH/ { inside = ($2 == "SEE") ; next } inside'; }
for page in "${pages[@]}"; do
  name="$(page_name "$page")" section="$(page_section "$page")"
  check "$name($section) is in man${section:0:1}" \
    test "$(basename "$(dirname "$page")")" = "man${section:0:1}"
  check "$name($section): its .TH names it in section $section" test \
    "$(plain "$page" | awk '/^\.TH/ { print $2, $3; exit }')" = "${name^^} $section"
  see_also="$(see_also_of "$page")"
  for other in "${pages[@]}"; do
    [ "$other" = "$page" ] && continue
    reference="$(page_name "$other") ($(page_section "$other"))"
    check "$name($section): SEE ALSO names $reference" \
      grep -qF -- ".BR $reference" <<<"$see_also"
  done
done

finish
