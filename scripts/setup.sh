#!/usr/bin/env bash
# Installs with apt-get whatever the build and the tests need and the machine lacks.
# Sourced by run.sh and test.sh; quick when everything is there.
set -euo pipefail

betapackages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-private-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  xvfb xauth openbox x11-utils
  at-spi2-core python3-pyatspi dbus-daemon dbus-session-bus-common
  fonts-dejavu-core fonts-liberation
  desktop-file-utils appstream man-db groff-base
  emscripten node-acorn chromium chromium-driver python3
)

betamissing=()
for p in "${betapackages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || betamissing+=("$p")
done
# npm installs what the page's tests take from npm (tests/web/package.json); Node.js often
# brings an npm of its own.
command -v npm >/dev/null || betamissing+=(npm)
if ((${#betamissing[@]})); then
  echo "Installing: ${betamissing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${betamissing[@]}"
fi

# Debian's emscripten: its JavaScript tools find acorn under /usr/share/nodejs, and its cache
# of prebuilt system libraries (frozen) must lie where the build can take its lock.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
if [ -z "${EM_CACHE:-}" ]; then
  if [ -w /usr/share/emscripten/cache ]; then
    export EM_CACHE=/usr/share/emscripten/cache
  else
    export EM_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/beta-reduction/emscripten"
    if [ ! -e "$EM_CACHE/sysroot_install.stamp" ]; then
      mkdir -p "$EM_CACHE"
      cp -as /usr/share/emscripten/cache/. "$EM_CACHE/"  # links: the files are only read
    fi
  fi
fi
