# Shared by the scripts: paths, the builds, a private X server and the Wine prefix.
# Sourced, not run.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

build_all() {
  cmake --preset native -S "$root" >/dev/null
  cmake --build "$root/build/native" -j "$jobs"
  cmake --preset win32 -S "$root" >/dev/null
  cmake --build "$root/build/win32" -j "$jobs"
  build_web
}

# The web page (build/web): emscripten, after the native build whose snapshots its tests use.
build_web() {
  cmake --preset web -S "$root" >/dev/null
  cmake --build "$root/build/web" -j "$jobs"
}

xvfb_pid=""
# Starts Xvfb on a free display (the server picks it) and exports DISPLAY.
start_xvfb() {
  local size="${1:-1024x768x24}" fifo
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp +extension GLX 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  local display
  read -r display <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$display"
}

stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}

# wine_in <prefix> <program> <args...>: Wine in a Japanese locale with the given prefix.
wine_in() {
  local prefix="$1"; shift
  QUORLIN_WINEPREFIX="$prefix" "$root/build/win32/wine-run.sh" "$@"
}

# Makes the prefix once (the first start of Wine takes a while) and waits for its server.
init_prefix() {
  local prefix="$1"
  wine_in "$prefix" wineboot -i >/dev/null 2>&1 || true
  WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
}

stop_prefix() {
  WINEPREFIX="$1" wineserver -k 2>/dev/null || true
}
