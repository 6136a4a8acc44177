#!/usr/bin/env bash
# The installer and the uninstaller in each of their languages, under Wine in one fresh prefix
# whose programs each run in that language's locale (Wine takes the system's language from it):
# the first page says what that language's own texts say, and every page of the install (the
# first, the components, the Finish page) and the uninstaller's confirm page show each of their
# texts whole in that language's font (texts_fit.exe; the longest of each page is shown); and Hong
# Kong's Chinese reads in Traditional characters.
# DISPLAY comes from the environment (scripts/test.sh).
#   installer_languages_test.sh <wine-run.sh> <setup.exe> <work dir> <texts_fit.exe> <lang dir>
#                               <desk.cpl>
# (lang dir: packaging/windows/lang, the installer's own texts; desk.cpl: the stand-in for the
# system's, so that the Finish page shows its offer of the screen saver settings)
set -u
wine_run="$1" setup="$2" work="$3" texts_fit="$4" lang_dir="$5" desk_cpl="$6"
prefix="$work/prefix"
setup_title='quorlin1'
source "$(dirname "${BASH_SOURCE[0]}")/installer_support.sh"

# The pages are told apart by what texts_fit.exe finds on them: the first and the last hold the
# picture down their side (whose place and colours change with the language's font and direction).
shows_picture() {
  wine_here "$texts_fit" "$page_font" "$page_points" 2>/dev/null | grep -q '^picture:'
}

cleanup() {
  [ -n "$setup_pid" ] && kill "$setup_pid" 2>/dev/null
  stop_wine
}
trap cleanup EXIT

nsis_languages='/usr/share/nsis/Contrib/Language files'
# page_font_of <NSIS language>: "<face>|<points>" as its language file names them ("-" keeps
# the pages' own: MS Shell Dlg, 8 points).
page_font_of() {
  local face points
  { read -r _; read -r _; read -r face; read -r points; } < <(
    sed '1s/^\xEF\xBB\xBF//' "$nsis_languages/$1.nlf" | grep -v '^#' | tr -d '\r')
  [ "$face" = - ] && face='MS Shell Dlg'
  [ "$points" = - ] && points=8
  echo "$face|$points"
}
# first_sentence <tag>: what the first page says first, from that language's own texts.
first_sentence() {
  sed -n 's/^LangString WelcomeText [^ ]* "\(.*\)"$/\1/p' "$lang_dir/$1.nsh" |
    sed 's/\$\\r\$\\n.*//; s/\$(^NameDA)/quorlin1/'
}
# How many texts were measured, the longest ("<needs> of <has> pixels: <text>") and the one
# with the least room to spare.
longest_text() {
  awk '/^fits:/ { n++; if (match($0, /needs [0-9]+ pixels, has [0-9]+$/)) {
         split(substr($0, RSTART), f, " ")
         text = $0; sub(/^fits: control -?[0-9]+ "/, "", text); sub(/" needs .*/, "", text)
         shown = f[2] " of " f[5] " pixels: \"" text "\""
         if (f[2] + 0 > most) { most = f[2] + 0; longest = shown }
         if (n == 1 || f[5] - f[2] < least) { least = f[5] - f[2]; tightest = shown } } }
       END { print n + 0 " texts, the longest " longest "; the tightest " tightest }' \
    "$work/texts_fit.out"
}
# page_whole <page>: the page in front shows each text whole; one line of it either way.
page_whole() {
  if page_texts_whole >/dev/null; then
    pass "  $1: $(longest_text)"
  else
    fail "  $1: a text is cut"
    sed -n 's/^cut:/      cut:/p' "$work/texts_fit.out"
  fi
}
# Starts the uninstaller (it runs from a copy of itself) and waits for its confirm page.
uninstaller_shown() {
  wine_here "$uninstaller" >/dev/null 2>&1
  setup_window="$(wait_for_window 'quorlin1' 30)"
}
# Escape (again at each look, if a key was lost) until its window has gone; then every program
# of the prefix has ended.
uninstaller_cancelled() {
  wait_until 20 eval 'xdotool key Escape 2>/dev/null; ! window_named quorlin1 >/dev/null'
  settle
}

new_prefix
cp "$desk_cpl" "$system32/desk.cpl"

# tag | NSIS's name of the language | the locale it runs in
languages=(
  'en|English|en_US.UTF-8'
  'ja|Japanese|ja_JP.UTF-8'
  'zh-Hans|SimpChinese|zh_CN.UTF-8'
  'zh-Hant|TradChinese|zh_TW.UTF-8'
  'ko|Korean|ko_KR.UTF-8'
  'de|German|de_DE.UTF-8'
  'fr|French|fr_FR.UTF-8'
  'es|SpanishInternational|es_ES.UTF-8'
  'pt-BR|PortugueseBR|pt_BR.UTF-8'
  'it|Italian|it_IT.UTF-8'
  'ru|Russian|ru_RU.UTF-8'
  'pl|Polish|pl_PL.UTF-8'
  'tr|Turkish|tr_TR.UTF-8'
  'nl|Dutch|nl_NL.UTF-8'
  'uk|Ukrainian|uk_UA.UTF-8'
  'ar|Arabic|ar_SA.UTF-8'
  'he|Hebrew|he_IL.UTF-8'
)
for language in "${languages[@]}"; do
  IFS='|' read -r tag nsis_name locale <<<"$language"
  IFS='|' read -r page_font page_points <<<"$(page_font_of "$nsis_name")"
  export QUORLIN_LANG="$locale"
  echo "-- $tag ($locale; its pages in $page_font, $page_points points)"
  if ! start_interactive_setup; then
    fail "the installer shows its first page"
    [ -n "$setup_pid" ] && kill "$setup_pid" 2>/dev/null
    setup_pid=""
    settle
    continue
  fi
  page_whole "the first page"
  sentence="$(first_sentence "$tag")"
  check "  it reads \"$sentence\"" grep -qF -- "$sentence" "$work/texts_fit.out"
  if leave_first_page; then
    page_whole "the components page"
  else
    fail "  the components page shows"
  fi
  if to_finish_page; then
    page_whole "the Finish page"
  else
    fail "  the Finish page shows"
  fi
  check "  the installer exits with 0" setup_ends
  if uninstaller_shown; then
    page_whole "the uninstaller's confirm page"
  else
    fail "  the uninstaller's confirm page shows"
  fi
  uninstaller_cancelled
done

echo "-- zh_HK.UTF-8: the Chinese of Hong Kong is written in Traditional characters"
export QUORLIN_LANG=zh_HK.UTF-8
IFS='|' read -r page_font page_points <<<"$(page_font_of TradChinese)"
if start_interactive_setup && page_texts_whole >/dev/null; then
  sentence="$(first_sentence zh-Hant)"
  check "the first page reads \"$sentence\"" grep -qF -- "$sentence" "$work/texts_fit.out"
else
  fail "the installer shows its first page"
fi
# Cancelled: "Are you sure?" takes Return for Yes.
xdotool key Escape
wait_until 10 eval '[ "$(xdotool search --name quorlin1 2>/dev/null | wc -l)" -ge 2 ]'
setup_ends
settle
unset QUORLIN_LANG

finish
