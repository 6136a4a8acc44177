#!/usr/bin/env bash
# Installs whatever the build, the saver and the tests need on Debian 12.
# Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
  cmake make g++ pkg-config clang-format
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32:i386
  libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386 libxcomposite1:i386
  xvfb xserver-xephyr libxinerama1:i386 xdotool x11-utils imagemagick icoutils fonts-ipafont-gothic fonts-wine locales
  googletest libosmesa6-dev libglu1-mesa-dev libgl-dev libx11-dev libpng-dev
  libxrender-dev libxdamage-dev
  libgl1-mesa-dri libglx-mesa0
  python3 strace
  fonts-wqy-microhei fonts-dejavu-core
  nsis dpkg-dev build-essential debhelper desktop-file-utils lintian osslsigncode openssl
  mmdebstrap autopkgtest uidmap
  libwayland-dev libwayland-bin wayland-protocols libegl-dev sway grim wtype swayidle
  kwin-wayland
  xscreensaver xscreensaver-gl
  emscripten node-acorn chromium firefox-esr python3-websocket python3-pil nginx busybox
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages: ${missing[*]}; run as root (or with sudo) to install them" >&2
    exit 1
  fi
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# autopkgtest's unshare testbed runs in a user namespace that maps root's own range of
# subordinate ids.
if ! grep -q '^root:' /etc/subuid 2>/dev/null || ! grep -q '^root:' /etc/subgid 2>/dev/null; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: root has no subordinate ids for autopkgtest's testbed; run as root to add them" >&2
    exit 1
  fi
  usermod --add-subuids 100000-165535 --add-subgids 100000-165535 root
fi

# Wine takes its ANSI code page and the user's language from the locale: ja_JP.UTF-8 gives code
# page 932 and Japanese, en_US.UTF-8 code page 1252 and English (the tests run in both); the
# installer's and the settings dialog's languages tests run in one locale of each of their
# languages (their Chinese, Korean, Arabic and Hebrew letters come from WenQuanYi Micro Hei and
# DejaVu Sans).
for wanted in ja_JP en_US zh_CN zh_TW zh_HK ko_KR de_DE fr_FR es_ES pt_BR it_IT ru_RU pl_PL \
              tr_TR nl_NL uk_UA ar_SA he_IL; do
  if ! locale -a 2>/dev/null | grep -qi "^$wanted\.utf-\?8$"; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "setup: the $wanted.UTF-8 locale is missing; run as root to generate it" >&2
      exit 1
    fi
    sed -i "s/^# *\($wanted.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$wanted.UTF-8 UTF-8" /etc/locale.gen || echo "$wanted.UTF-8 UTF-8" >> /etc/locale.gen
    generate_locales=1
  fi
done
# Once for all of them: each run makes every locale listed.
[ -z "${generate_locales:-}" ] || locale-gen
