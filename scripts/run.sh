#!/usr/bin/env bash
# Installs what is missing, builds the three presets (native, win32, web) and runs the real
# quorlin1.scr under Wine, in a private prefix of the build tree (build/win32/run-prefix).
#
#   scripts/run.sh              full screen (/s) until a key is pressed or the mouse moves
#   scripts/run.sh preview      the preview (/p) inside a small host window, until its close box,
#                               a key or Ctrl+C closes it
#   scripts/run.sh configure    the settings dialog (/c)
#   scripts/run.sh web          the web page, served on 127.0.0.1 until Ctrl+C
#
# On $DISPLAY when there is one. Without a display the program runs for a few seconds on an
# Xvfb of its own; a screenshot is left in the build tree and its path printed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# The finished page (build/web/site, nothing else) on a free port of 127.0.0.1 only, the .wasm
# as application/wasm; Ctrl+C ends the server.
serve_web() {
  exec /usr/bin/python3 "$root/tools/web/server.py" "$(build_dir web)/site"
}

mode="${1:-fullscreen}"
case "$mode" in
  fullscreen | preview | configure) ;;
  web)
    "$root/scripts/setup.sh"
    build_preset web
    serve_web
    ;;
  *)
    echo "usage: $0 [fullscreen|preview|configure|web]" >&2
    exit 2
    ;;
esac

"$root/scripts/setup.sh"
build_all

build="$(build_dir win32)"
saver="$build/quorlin1.scr"
host="$build/tools/preview_host.exe"
prefix="$build/run-prefix"
screenshot="$build/run-$mode.png"

# llvmpipe costs less CPU for the same 20 frames a second when it draws on the calling thread and
# skips LLVM's optimisation passes. Mesa reads only the Unix environment, so the program itself
# cannot ask for this; a value the user set stays.
export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
export GALLIVM_PERF="${GALLIVM_PERF:-nopt}"

# The program's own command line for each mode; the preview goes through a host window.
start_saver() {
  case "$mode" in
    fullscreen) wine_in "$prefix" "$saver" /s ;;
    preview) wine_in "$prefix" "$host" "$saver" ;;
    configure) wine_in "$prefix" "$saver" /c ;;
  esac
}

# X window name that shows the mode has its window up.
window_name() {
  case "$mode" in
    fullscreen) echo "^Screen Saver$" ;;
    preview) echo "^quorlin1 preview$" ;;
    configure) echo "^スクリーンセーバーの設定$" ;;
  esac
}

own_xvfb=""
saver_pid=""
cleanup() {
  stop_prefix "$prefix"
  [ -z "$saver_pid" ] || wait "$saver_pid" 2>/dev/null || true
  [ -z "$own_xvfb" ] || stop_xvfb
}
trap cleanup EXIT
# Ctrl+C in the terminal is a usual way to end it: the cleanup stops every Wine process.
trap 'echo "run: interrupted; Wine stopped"; exit 0' INT TERM

if [ -n "${DISPLAY:-}" ]; then
  init_prefix "$prefix"
  use_windows_look "$prefix"
  case "$mode" in
    fullscreen) echo "run: quorlin1.scr /s on $DISPLAY; press a key to end it" ;;
    preview) echo "run: quorlin1.scr /p in a host window on $DISPLAY; its close box, a key or Ctrl+C ends it" ;;
    configure) echo "run: quorlin1.scr /c on $DISPLAY; OK or キャンセル ends it" ;;
  esac
  start_saver && code=0 || code=$?
  echo "run: quorlin1.scr ended with exit code $code"
  exit 0
fi

start_xvfb 1024x768x24
own_xvfb=1
init_prefix "$prefix"
use_windows_look "$prefix"
start_saver &
saver_pid=$!

# Wait for the window, then for what it draws: the figure, or the dialog drawn whole.
drawn() {
  if [ "$mode" = configure ]; then screen_steady "$build/run-steady.rgb"; else screen_lit; fi
}
rm -f "$build/run-steady.rgb"
if ! wait_for_window "$(window_name)" >/dev/null || ! wait_until 30 drawn; then
  echo "run: quorlin1.scr ($mode) showed no window" >&2
  exit 1
fi
rm -f "$build/run-steady.rgb"
rm -f "$screenshot"
import -window root "$screenshot"
echo "run: screenshot of quorlin1.scr ($mode) on a private Xvfb: $screenshot"

# A key ends the full-screen saver as it would a person's; the other modes end with the prefix.
if [ "$mode" = fullscreen ]; then
  # Again at each look, until it has taken one.
  if wait_until 10 eval 'xdotool key space; ! kill -0 "$saver_pid" 2>/dev/null'; then
    wait "$saver_pid" && code=0 || code=$?
    saver_pid=""
    echo "run: the key ended quorlin1.scr with exit code $code"
  fi
fi
