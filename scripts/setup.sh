#!/usr/bin/env bash
# Installs with apt-get whatever the build and the tests need and the machine lacks.
# Sourced by run.sh and test.sh; quick when everything is there.
set -euo pipefail

betapackages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-private-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  xvfb xauth
  fonts-dejavu-core fonts-liberation
  desktop-file-utils appstream man-db groff-base
)

betamissing=()
for p in "${betapackages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || betamissing+=("$p")
done
if ((${#betamissing[@]})); then
  echo "Installing: ${betamissing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${betamissing[@]}"
fi
