#!/usr/bin/env bash
# Makes the Wine prefix of a locale run (QUORLIN_WINEPREFIX, QUORLIN_LANG as wine-run.sh reads
# them), shared by the runs of every UI language in that locale: with the fonts of every
# language's texts (use_language_fonts), at QUORLIN_DPI dots an inch (96 unless set), the
# setting a user changes for a scaled display, and with Wine drawing its windows' frames itself:
# no window manager runs on the tests' screen, and Wine would wait 2 s for one each time a
# window it leaves to one is shown or hidden.
#   make_prefix.sh <wine-run.sh>
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
wine_run="$1"
prefix="$QUORLIN_WINEPREFIX"
wine_in "$prefix" wineboot -i >/dev/null 2>&1
WINEPREFIX="$prefix" wineserver -w
status=0
use_language_fonts "$prefix" || status=1
wine_in "$prefix" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
  >/dev/null 2>&1 || status=1
dpi="${QUORLIN_DPI:-96}"
if [ "$dpi" != 96 ]; then
  wine_in "$prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    >/dev/null 2>&1 || status=1
  WINEPREFIX="$prefix" wineserver -w
fi
exit "$status"
