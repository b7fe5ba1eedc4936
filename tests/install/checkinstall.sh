#!/usr/bin/env bash
# Installs a build under /usr in a temporary DESTDIR and checks the tree as a packager would:
# exactly the expected files; the desktop entry and the AppStream metainfo valid and naming
# each other, the icons and the programs; every icon of its size; the manual pages rendered
# without a warning; the licence the same everywhere; the installed programs run; every
# installed file claimed by exactly one Debian package (debian/*.install) or left out on
# purpose (debian/not-installed).
#
#   checkinstall.sh BUILD_DIR APPID VERSION LICENSE_FILE DEBIAN_DIR
set -euo pipefail
build="$1" appid="$2" version="$3" licence="$4" debian="$5"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
usr="$root/usr"
iconsizes=(16 22 24 32 48 64 128 256)

# Exactly these files, so nothing lands outside the prefix and nothing is forgotten.
expected="$({
  echo usr/bin/beta-reduction
  echo usr/bin/beta-reduction-cli
  echo usr/share/applications/$appid.desktop
  echo usr/share/bash-completion/completions/beta-reduction-cli
  echo usr/share/doc/beta-reduction/changelog.gz
  echo usr/share/doc/beta-reduction/copyright
  for s in "${iconsizes[@]}"; do echo usr/share/icons/hicolor/${s}x${s}/apps/$appid.png; done
  echo usr/share/man/man1/beta-reduction-cli.1.gz
  echo usr/share/man/man1/beta-reduction.1.gz
  echo usr/share/metainfo/$appid.metainfo.xml
} | LC_ALL=C sort)"
actual="$(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)"
if [ "$expected" != "$actual" ]; then
  diff <(echo "$expected") <(echo "$actual") || true
  fail "the installed files differ from the expected list (< expected, > installed)"
fi

# The desktop entry: valid without a warning or hint, and pointing at what is installed.
desktop="$usr/share/applications/$appid.desktop"
out="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate failed"
[ -z "$out" ] || fail "desktop-file-validate: $out"
key() { sed -n "s/^$1=//p" "$desktop"; }
[ -x "$usr/bin/$(key Exec)" ] || fail "Exec=$(key Exec) is no installed program"
[ -x "$usr/bin/$(key TryExec)" ] || fail "TryExec=$(key TryExec) is no installed program"
[ "$(key Icon)" = "$appid" ] || fail "Icon=$(key Icon), not $appid"
[ "$(key Name)" = "beta reduction (left)" ] || fail "Name=$(key Name) is not the window's title"

# The metainfo: valid, offline, and naming the desktop entry and both programs.
metainfo="$usr/share/metainfo/$appid.metainfo.xml"
appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net --strict "$root" || fail "appstreamcli validate-tree"
grep -qF "<id>$appid</id>" "$metainfo" || fail "metainfo id is not $appid"
grep -qF "<launchable type=\"desktop-id\">$appid.desktop</launchable>" "$metainfo" \
  || fail "metainfo launchable is not $appid.desktop"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"
# The metainfo goes into the window's package, which does not hold the CLI.
grep -qF "<binary>beta-reduction</binary>" "$metainfo" || fail "metainfo does not provide beta-reduction"
if grep -qF "<binary>beta-reduction-cli</binary>" "$metainfo"; then
  fail "metainfo provides beta-reduction-cli, which is in a package of its own"
fi

# Every icon a PNG of its own size (width and height from the IHDR chunk).
for s in "${iconsizes[@]}"; do
  icon="$usr/share/icons/hicolor/${s}x${s}/apps/$appid.png"
  [ -f "$icon" ] || continue
  [ "$(od -An -tx1 -N8 "$icon" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$icon is no PNG"
  size="$(od -An -tu1 -j16 -N8 "$icon" \
    | awk '{ printf "%dx%d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }')"
  [ "$size" = "${s}x${s}" ] || fail "$icon is $size, not ${s}x${s}"
done

# The manual pages: man and groff render them without a warning, and the NAME line parses.
for page in beta-reduction beta-reduction-cli; do
  file="$usr/share/man/man1/$page.1.gz"
  [ -f "$file" ] || continue
  out="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)" \
    || fail "man -l $page"
  [ -z "$out" ] || fail "man -l $page: $out"
  out="$(zcat "$file" | LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 2>&1)" || fail "groff $page"
  [ -z "$out" ] || fail "groff -man -ww $page: $out"
  # Outputs are captured before grep: grep -q stops reading early, and under pipefail the
  # writer's broken pipe would count as a failure.
  out="$(lexgrog "$file")" || true
  grep -qF ": \"$page - " <<<"$out" || fail "lexgrog cannot read the NAME of $page: $out"
  out="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$file" 2>/dev/null)" || true
  grep -qF "beta reduction (left) $version" <<<"$out" || fail "$page does not name version $version"
done

# One licence: LICENSE, the package's copyright file and the metainfo all say MIT, and the
# copyright file holds the licence's terms.
[ "$(head -n 1 "$licence")" = "MIT License" ] || fail "LICENSE is not the MIT licence"
copyright="$usr/share/doc/beta-reduction/copyright"
grep -qx "License: MIT" "$copyright" || fail "copyright file does not say MIT"
grep -qF "<project_license>MIT</project_license>" "$metainfo" || fail "metainfo does not say MIT"
terms="$(sed -n '/^Permission is hereby granted/,$p' "$licence" | tr -s ' \n' ' ')"
copied="$(sed -n '/^ Permission is hereby granted/,$p' "$copyright" | sed 's/^ \.$//; s/^ //' \
  | tr -s ' \n' ' ')"
[ "$terms" = "$copied" ] || fail "the copyright file's terms differ from LICENSE"

# The installed programs: the CLI says its version and licence and steps a term; the window
# links Qt dynamically.
out="$("$usr/bin/beta-reduction-cli" --version)" || fail "beta-reduction-cli --version failed"
[ "$(head -n 1 <<<"$out")" = "beta-reduction-cli $version" ] || fail "--version says '$out'"
grep -qx "License MIT: .*" <<<"$out" || fail "--version names no MIT licence: '$out'"
# The bash completion defines its function and completes the options.
out="$(bash -c 'source "$1" && COMP_WORDS=(beta-reduction-cli --ver) COMP_CWORD=1 &&
  _beta_reduction_cli && echo "${COMPREPLY[*]}"' bash \
  "$usr/share/bash-completion/completions/beta-reduction-cli")" || fail "the bash completion failed"
[ "$out" = "--version" ] || fail "the bash completion completes --ver to '$out'"
out="$("$usr/bin/beta-reduction-cli" '(λx.(x)x)λy.y')" || fail "beta-reduction-cli failed on a term"
[ "$out" = "$(printf '(λx.(x)x)λy.y\n->  (λy.y)λy.y\n->  λy.y\nNORMAL FORM')" ] \
  || fail "beta-reduction-cli wrote: $out"
out="$(ldd "$usr/bin/beta-reduction")" || true
grep -q 'libQt6Widgets\.so\.6 => /' <<<"$out" || fail "the window does not link Qt dynamically"

# The Debian packages: dh_install takes each line of debian/PACKAGE.install (a file, a
# folder or a pattern) from this same tree, and dh_missing refuses a file that no package
# takes unless debian/not-installed names it. Each file in exactly one of them, and each
# line taking something, so that a file added to the installation is not lost from the
# packages nor packaged twice.
claims() {
  local file="$1" list pattern
  for list in "$debian"/*.install "$debian"/not-installed; do
    while read -r pattern; do
      [ -n "$pattern" ] || continue
      # shellcheck disable=SC2053  # the pattern is a glob on purpose
      if [[ "$file" == $pattern || "$file" == "$pattern"/* ]]; then
        echo "$(basename "$list")"
      fi
    done <"$list"
  done
}
while read -r file; do
  owners="$(claims "$file")"
  case "$(grep -c . <<<"$owners")" in
    1) ;;
    0) fail "$file is in no debian/*.install nor in debian/not-installed" ;;
    *) fail "$file is claimed by more than one list: $(tr '\n' ' ' <<<"$owners")" ;;
  esac
done <<<"$actual"
for list in "$debian"/*.install "$debian"/not-installed; do
  while read -r pattern; do
    [ -n "$pattern" ] || continue
    found=0
    while read -r file; do
      # shellcheck disable=SC2053
      if [[ "$file" == $pattern || "$file" == "$pattern"/* ]]; then
        found=1
        break
      fi
    done <<<"$actual"
    [ "$found" -eq 1 ] || fail "$(basename "$list"): $pattern takes no installed file"
  done <"$list"
done

# The maintainer's name as a mail program reads it (RFC 822): whole, with no part of it
# taken for a comment, in the control file, the changelog's trailer and the copyright file.
while read -r where contact; do
  name="$(python3 -c 'import email.utils, sys; print(email.utils.parseaddr(sys.argv[1])[0])' "$contact")"
  [ "$name" = "beta reduction (left) maintainers" ] || fail "$where: the name reads as '$name': $contact"
done < <(sed -n 's/^Maintainer: /control /p' "$debian/control"
         sed -n 's/^ -- \(.*>\)  .*/changelog \1/p' "$debian/changelog" | head -n 1
         sed -n 's/^Upstream-Contact: /copyright /p' "$debian/copyright")

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "installed tree under $root: every check passed"
