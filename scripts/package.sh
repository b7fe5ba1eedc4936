#!/usr/bin/env bash
# Builds the Debian packages as Debian builds them, from debian/ with dpkg-buildpackage,
# and checks them as a packager would:
#   - twice, from two copies of the sources in two folders, under another umask, time zone
#     and locale: each .deb the same to the byte both times (every file dated from the
#     changelog's entry, SOURCE_DATE_EPOCH);
#   - dpkg-deb --info and --contents of each package, and no Qt among the CLI's
#     dependencies;
#   - lintian --pedantic, with its informational tags: any tag at all fails the script.
# The build dependencies (debian/control) and the packaging tools are installed with apt.
#   scripts/package.sh     writes build-package/beta-reduction{,-cli}{,-dbgsym}_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
out="$root/build-package"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
aptget() {
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 "$@"
}
packagetools=(dpkg-dev debhelper lintian)
packagemissing=()
for p in "${packagetools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || packagemissing+=("$p")
done
if ((${#packagemissing[@]})) || ! dpkg-checkbuilddeps 2>/dev/null; then
  echo "Installing the packaging tools and the build dependencies"
  aptget update -qq
  ((${#packagemissing[@]} == 0)) || aptget install -y -qq --no-install-recommends "${packagemissing[@]}"
  aptget build-dep -y -qq --no-install-recommends ./
fi

# The sources as a packager gets them: the files that git knows or would add, without the
# build folders. dpkg-buildpackage writes its packages beside the source folder.
copysources() {
  local dest="$1"
  mkdir -p "$dest"
  if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$root" ls-files -z --cached --others --exclude-standard \
      | (cd "$root" && xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) \
      | tar -C "$root" --null -T - -cf - | tar -C "$dest" -xf -
  else
    tar -C "$root" --exclude='./build*' -cf - . | tar -C "$dest" -xf -
  fi
}

version="$(dpkg-parsechangelog -S Version)"
rm -rf "$out"
mkdir -p "$out"
# Each build on its own: no compiler cache, and two different settings for what a build
# must not depend on.
for pass in 1 2; do
  src="$out/pass$pass/beta-reduction-$version"
  copysources "$src"
  echo "== build $pass"
  if [ "$pass" = 1 ]; then
    settings=(TZ=UTC LC_ALL=C.UTF-8) mask=022
  else
    settings=(TZ=Asia/Kathmandu LC_ALL=C) mask=002
  fi
  (cd "$src" && umask "$mask" &&
    env -u CMAKE_CXX_COMPILER_LAUNCHER -u CMAKE_C_COMPILER_LAUNCHER -u CCACHE_DIR \
      -u SOURCE_DATE_EPOCH "${settings[@]}" dpkg-buildpackage -us -uc -b -J"$(nproc)") \
    >"$out/pass$pass/build.log" 2>&1 || {
    tail -n 40 "$out/pass$pass/build.log"
    echo "dpkg-buildpackage failed (build $pass): $out/pass$pass/build.log"
    exit 1
  }
done

echo "== the two builds"
sums() { (cd "$1" && sha256sum ./*.deb); }
sums "$out/pass1"
if ! diff <(sums "$out/pass1") <(sums "$out/pass2"); then
  echo "the two builds differ (< first, > second)"
  exit 1
fi
echo "the same sha256 for every package"
cp "$out"/pass1/*.deb "$out"/pass1/*.buildinfo "$out"/pass1/*.changes "$out/"

failures=0
for deb in "$out"/beta-reduction_*.deb "$out"/beta-reduction-cli_*.deb; do
  echo "== $(basename "$deb")"
  dpkg-deb --info "$deb"
  dpkg-deb --contents "$deb"
done
clideps="$(dpkg-deb --field "$out"/beta-reduction-cli_*.deb Depends Recommends)"
if grep -qi 'qt' <<<"$clideps"; then
  echo "beta-reduction-cli depends on Qt: $clideps"
  failures=$((failures + 1))
fi

echo "== lintian"
# Its tags on standard output; standard error only says that root should not run it.
report="$(lintian --pedantic --display-info --display-experimental "$out"/*.deb)" || true
echo "${report:-(no tags)}"
if [ -n "$report" ]; then
  echo "lintian has something to say"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "packages in $out: every check passed"
