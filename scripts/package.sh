#!/usr/bin/env bash
# Builds the Debian package into build-package/ and checks it as a packager would:
# dpkg-deb --info and --contents, then lintian. The compiler and linker flags are Debian's
# own (dpkg-buildflags, with every hardening feature), as a Debian build would set them, and
# the CLI is linked dynamically, as Debian wants every program.
#   scripts/package.sh     writes build-package/beta-reduction_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

packagetools=(dpkg-dev fakeroot lintian file)
packagemissing=()
for p in "${packagetools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || packagemissing+=("$p")
done
if ((${#packagemissing[@]})); then
  echo "Installing: ${packagemissing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${packagemissing[@]}"
fi

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DBETA_STATIC_CLI=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-package -j"$(nproc)"
rm -f build-package/*.deb
(cd build-package && cpack -G DEB >/dev/null)
deb="$(ls build-package/*.deb)"
echo "== $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
echo "== lintian"
# Errors fail the script; warnings and the rest are for the packager to read.
report="$(lintian --info --display-info --pedantic "$deb" 2>&1)" || true
echo "$report"
if grep -q '^E:' <<<"$report"; then
  echo "lintian found errors"
  exit 1
fi
