# shellcheck shell=bash
# Shared by the scripts and the shell tests: paths, the builds, waiting on a condition, the one
# way to start each server a program needs (a private Xvfb, Xephyr's monitors, a headless sway,
# a Wine prefix) and to end it by its pid, and the way the settings dialog is shown under Wine.
# Sourced, not run.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Builds use every core unless the caller sets CMake's own variable for it.
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"

# The presets of CMakePresets.json that build_all builds, in this order (the web tests compare
# with the native build's snapshots).
presets=(native win32 web)

# build_dir PRESET: the preset's build folder (its binaryDir).
build_dir() {
  echo "$root/build/$1"
}

# build_preset PRESET [TARGET...]: configures the preset the first time, then builds the targets
# (everything without any). CMake configures again by itself when a CMakeLists.txt changes.
build_preset() {
  local preset="$1" target
  shift
  if [ -f "$(build_dir "$preset")/CMakeCache.txt" ]; then
    # A target added since the tree was configured is unknown to its old Makefiles.
    [ $# -eq 0 ] || cmake "$(build_dir "$preset")" >/dev/null
  else
    cmake --preset "$preset" -S "$root" >/dev/null
  fi
  local targets=()
  for target in "$@"; do targets+=(--target "$target"); done
  cmake --build "$(build_dir "$preset")" "${targets[@]}"
}

build_all() {
  local preset
  for preset in "${presets[@]}"; do build_preset "$preset"; done
}

# cache_value BUILD_DIR NAME: a variable of a configured build tree, as its CMakeCache.txt holds it.
cache_value() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

# project_version BUILD_DIR: the project's version (CMake's) that the tree was configured with.
project_version() {
  cache_value "$1" CMAKE_PROJECT_VERSION
}

# wait_until SECONDS COMMAND...: runs the command every tenth of a second until it succeeds;
# fails with one line naming it once SECONDS have passed. The command's own output passes
# through, so a command that prints only on success hands its answer to the caller.
wait_until() {
  local seconds="$1" deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "wait_until: not within $seconds s: $*" >&2
      return 1
    fi
    sleep 0.1
  done
}

# first_line FILE: the file's first line, which a server started in the background writes once
# it listens; fails, printing nothing, while there is none.
first_line() {
  head -n 1 "$1" 2>/dev/null | grep .
}

# The options every private X server starts with (the C++ test kit reads the same file).
mapfile -t x_server_options < <(grep -v '^#' "$root/tests/support/xvfb_options")

# start_x_server PID_VARIABLE SERVER ARGUMENT...: the X server on a free display (the server
# picks it and names it through -displayfd, so no two runs race for a number), with the common
# options before the given ones (which may undo one: "-extension GLX"); its pid goes into the
# named variable and DISPLAY is exported.
# A server that gives no display is reaped and the variable left empty.
start_x_server() {
  local -n server_pid="$1"
  local server="$2" fifo_dir display=""
  shift 2
  fifo_dir="$(mktemp -d)"
  mkfifo "$fifo_dir/display"
  "$server" -displayfd 3 "${x_server_options[@]}" "$@" 3>"$fifo_dir/display" >/dev/null 2>&1 &
  server_pid=$!
  read -r display <"$fifo_dir/display" || true
  rm -rf "$fifo_dir"
  if [ -z "$display" ]; then
    echo "start_x_server: $server did not start" >&2
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
    return 1
  fi
  export DISPLAY=":$display"
}

xvfb_pid=""
# start_xvfb [WxHxD [XVFB_ARGUMENT...]]: a private Xvfb (start_x_server); stop_xvfb ends it by
# its pid.
start_xvfb() {
  local size="${1:-1024x768x24}"
  [ $# -eq 0 ] || shift
  start_x_server xvfb_pid Xvfb -screen 0 "$size" "$@"
}

stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}

# window_named NAME: the id of the first window on $DISPLAY whose name matches NAME (a regular
# expression, as xdotool's --name takes it); fails, printing nothing, while there is none.
window_named() {
  xdotool search --name "$1" 2>/dev/null | head -n 1 | grep .
}

# wait_for_window NAME [SECONDS]: waits until such a window is on $DISPLAY and prints its id;
# fails when none has come within SECONDS (60 unless given: Wine starts slowly on a busy machine).
wait_for_window() {
  wait_until "${2:-60}" window_named "$1"
}

# screen_lit [WxH+X+Y]: the screen of $DISPLAY (that part of it, if given) shows something
# brighter than a fifth of white: a program has drawn into it.
screen_lit() {
  local crop=()
  [ $# -eq 0 ] || crop=(-crop "$1")
  [ "$(import -window root png:- 2>/dev/null |
       convert - "${crop[@]}" -colorspace Gray -format '%[fx:maxima > 0.2]' info: 2>/dev/null)" = 1 ]
}

# screen_steady FILE: the screen of $DISPLAY shows the same picture as at the last call with
# FILE, which keeps the picture: two looks alike in a row, a program has drawn what it shows.
screen_steady() {
  import -window root -depth 8 "rgb:$1.new" 2>/dev/null || return 1
  if [ -f "$1" ] && cmp -s "$1" "$1.new"; then
    rm -f "$1.new"
    return 0
  fi
  mv -f "$1.new" "$1"
  return 1
}

xephyr_pid=""
# start_monitors XEPHYR_ARGUMENT...: a desktop of several monitors, one Xinerama head of an
# Xephyr for each of its -screen arguments (laid out left to right, or at the place -origin X,Y
# gives the next one), itself a client of a private Xvfb; exports DISPLAY (Xephyr's).
start_monitors() {
  start_xvfb 4096x2048x24 || return 1
  start_x_server xephyr_pid Xephyr "$@" +xinerama
}

stop_monitors() {
  if [ -n "$xephyr_pid" ]; then
    kill "$xephyr_pid" 2>/dev/null || true
    wait "$xephyr_pid" 2>/dev/null || true
    xephyr_pid=""
  fi
  stop_xvfb
}

# use_xinerama PREFIX [WINE_RUN]: Wine in the prefix (made the first time) takes the monitors
# from Xinerama's heads; through XRandR it would see Xephyr's one screen. WINE_RUN is the build's
# wine-run.sh, the win32 preset's unless given.
use_xinerama() {
  local run="${2:-$(build_dir win32)/wine-run.sh}"
  [ -f "$1/system.reg" ] || QUORLIN_WINEPREFIX="$1" "$run" wineboot -i >/dev/null 2>&1 || true
  QUORLIN_WINEPREFIX="$1" "$run" reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR \
    /t REG_SZ /d N /f >/dev/null 2>&1
  WINEPREFIX="$1" wineserver -w 2>/dev/null || true
}

# True when a window manager runs on $DISPLAY (it announces itself on the root window).
window_manager_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# wine_in PREFIX PROGRAM [ARG...]: a program under Wine in the given prefix, in a Japanese locale
# (or QUORLIN_LANG's), through the win32 build's wine-run.sh (or $wine_run).
wine_in() {
  local prefix="$1"
  shift
  QUORLIN_WINEPREFIX="$prefix" "${wine_run:-$(build_dir win32)/wine-run.sh}" "$@"
}

# init_prefix PREFIX: makes the prefix the first time (that takes a while) and waits for its server.
init_prefix() {
  local prefix="$1"
  wine_in "$prefix" wineboot -i >/dev/null 2>&1 || true
  WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
}

stop_prefix() {
  WINEPREFIX="$1" wineserver -k 2>/dev/null || true
}

# open_wine_screen PREFIX: for a picture of a Windows program, a private Xvfb and the prefix
# (made the first time) with the Windows look; a temporary folder in $work. All of it ends with
# the script.
open_wine_screen() {
  wine_screen_prefix="$1"
  work="$(mktemp -d)"
  trap close_wine_screen EXIT
  start_xvfb 1024x768x24
  init_prefix "$wine_screen_prefix"
  use_windows_look "$wine_screen_prefix"
}
close_wine_screen() {
  stop_prefix "$wine_screen_prefix"
  stop_xvfb
  rm -rf "$work"
}

# use_windows_look PREFIX: the dialog's font and the windows' captions under Wine.
# The dialog asks for "ＭＳ Ｐゴシック", which Linux lacks; Wine's own stand-in is narrower than the
# labels were laid out for and cuts "ミリ秒" to "ミリ", so IPA P Gothic stands in. Where no window
# manager runs, no one would draw the captions and their close boxes: then Wine draws them itself
# (unmanaged windows), with its Marlett font, which this Wine reads from the prefix's own font folder.
use_windows_look() {
  local prefix="$1"
  wine_in "$prefix" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /t REG_SZ \
    /d 'IPAPGothic' /f >/dev/null 2>&1
  cp /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/"
  if window_manager_running; then
    wine_in "$prefix" reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1 || true
  else
    wine_in "$prefix" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  fi
  WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
}

# use_language_fonts PREFIX: the fonts of every language's dialog and messages, as a user of
# that language has them. This Wine does not find its own Tahoma, the face that the dialogs' "MS
# Shell Dlg" stands for, and would draw them in a wider font than Windows: it reads it from the
# prefix's own font folder. Linux lacks the faces the East Asian templates name, and Tahoma has no
# East Asian glyphs: IPA P Gothic stands in for the Japanese faces and WenQuanYi Micro Hei for the
# Chinese and Korean ones, and both are linked behind the UI fonts, Japanese first. Neither Tahoma
# nor a font linked behind it gives this Wine Hebrew: DejaVu Sans stands in for the Hebrew
# dialog's Microsoft Sans Serif (the face "MS Shell Dlg" is on Windows). Fails if a setting could
# not be made.
use_language_fonts() {
  local prefix="$1" face status=0
  cp /usr/share/wine/fonts/tahoma.ttf "$prefix/drive_c/windows/Fonts/" || status=1
  local replacements='HKCU\Software\Wine\Fonts\Replacements'
  for face in 'ＭＳ Ｐゴシック' 'ＭＳ ゴシック' 'MS UI Gothic' 'Meiryo UI'; do
    wine_in "$prefix" reg add "$replacements" /v "$face" /t REG_SZ /d IPAPGothic /f \
      >/dev/null 2>&1 || status=1
  done
  for face in '宋体' '新細明體' '굴림'; do
    wine_in "$prefix" reg add "$replacements" /v "$face" /t REG_SZ /d 'WenQuanYi Micro Hei' /f \
      >/dev/null 2>&1 || status=1
  done
  wine_in "$prefix" reg add "$replacements" /v 'Microsoft Sans Serif' /t REG_SZ /d 'DejaVu Sans' /f \
    >/dev/null 2>&1 || status=1
  local link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
  for face in Tahoma 'MS Shell Dlg' 'MS Shell Dlg 2' 'Microsoft Sans Serif' 'Segoe UI'; do
    wine_in "$prefix" reg add "$link" /v "$face" /t REG_MULTI_SZ \
      /d 'ipagp.ttf,IPAPGothic\0wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1 || status=1
  done
  WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
  return "$status"
}

# sway_user DIR: the words that run sway as a user it accepts, in $sway_user (empty unless root),
# its runtime folder DIR made reachable for that user. sway refuses to run as root: in a user
# namespace it is no longer root; where namespaces are refused (a chroot, some containers) it runs
# as nobody. Root's clients reach it either way.
sway_user() {
  sway_user=()
  [ "$(id -u)" -eq 0 ] || return 0
  if unshare --user true 2>/dev/null; then
    sway_user=(unshare --user)
  else
    chown nobody:nogroup "$1"
    sway_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
}

# socket_in DIR GLOB: the name of the first socket matching GLOB that a server made in DIR;
# fails, printing nothing, while there is none.
socket_in() {
  find "$1" -maxdepth 1 -type s -name "$2" -printf '%f\n' 2>/dev/null | head -n 1 | grep .
}

sway_pid=""
sway_dir=""
# start_sway [WxH]: a headless sway with one output of that size (default 1024x768) in a
# runtime folder of its own; exports XDG_RUNTIME_DIR, WAYLAND_DISPLAY and SWAYSOCK for its
# clients.
start_sway() {
  local size="${1:-1024x768}" socket ipc
  sway_dir="$(mktemp -d /tmp/quorlin1-sway-XXXXXX)"
  chmod 700 "$sway_dir"
  printf 'xwayland disable\noutput HEADLESS-1 resolution %s\n' "$size" >"$sway_dir/config"
  sway_user "$sway_dir"
  env -u WAYLAND_DISPLAY -u DISPLAY -u SWAYSOCK XDG_RUNTIME_DIR="$sway_dir" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "${sway_user[@]}" sway -c "$sway_dir/config" >"$sway_dir/log" 2>&1 &
  sway_pid=$!
  if ! socket="$(wait_until 20 socket_in "$sway_dir" 'wayland-*')" ||
     ! ipc="$(wait_until 20 socket_in "$sway_dir" 'sway-ipc.*')"; then
    echo "start_sway: headless sway did not start:" >&2
    cat "$sway_dir/log" >&2
    return 1
  fi
  export XDG_RUNTIME_DIR="$sway_dir" WAYLAND_DISPLAY="$socket" SWAYSOCK="$sway_dir/$ipc"
}

stop_sway() {
  if [ -n "$sway_pid" ]; then
    kill "$sway_pid" 2>/dev/null || true
    wait "$sway_pid" 2>/dev/null || true
    sway_pid=""
  fi
  [ -n "$sway_dir" ] && rm -rf "$sway_dir"
  sway_dir=""
}
