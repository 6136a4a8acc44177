#!/usr/bin/env bash
# Makes the Wine prefix of a locale run (QUORLIN_WINEPREFIX, QUORLIN_LANG, QUORLIN_UI_LANG as
# wine-run.sh reads them). For a Japanese user on a system that is not Japanese, Wine, like an
# English Windows without its Japanese fonts, has no font with Japanese glyphs for the dialog font
# and the UI fonts and draws boxes: as a user would install Japanese fonts, IPA P Gothic stands in
# for the Japanese dialog fonts and is linked behind the UI fonts, so that pictures of the
# prefix show the texts.
#   make_prefix.sh <wine-run.sh> <expected language: Japanese or English>
set -u
wine_run="$1" language="$2"
"$wine_run" wineboot -i >/dev/null 2>&1
WINEPREFIX="$QUORLIN_WINEPREFIX" wineserver -w
[ "$language" = Japanese ] || exit 0
status=0
for face in 'ＭＳ Ｐゴシック' 'ＭＳ ゴシック' 'MS UI Gothic' 'Meiryo UI'; do
  "$wine_run" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ \
    /d IPAPGothic /f >/dev/null 2>&1 || status=1
done
link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
for face in Tahoma 'MS Shell Dlg' 'MS Shell Dlg 2' 'Microsoft Sans Serif' 'Segoe UI'; do
  "$wine_run" reg add "$link" /v "$face" /t REG_MULTI_SZ /d 'ipagp.ttf,IPAPGothic' /f \
    >/dev/null 2>&1 || status=1
done
WINEPREFIX="$QUORLIN_WINEPREFIX" wineserver -w
exit "$status"
