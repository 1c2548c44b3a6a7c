#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds the .deb from it; checks that the
# installed programs run, the desktop entry and metainfo validate, the package lists every
# installed file, and lintian finds no error in it.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
"$tmp/prefix/bin/quorvane-calc" --version | grep -q '^quorvane-calc ' || fail "installed --version"
[ "$(LC_ALL=C "$tmp/prefix/bin/quorvane-calc" means bg 10 8 4)" = "$(printf 'd\t1\nr\t0.4472')" ] ||
  fail "installed quorvane-calc computes wrongly"
desktop-file-validate "$tmp/prefix/share/applications/org.quorvane.Quorvane.desktop" ||
  fail "desktop entry"
# The study sheet, where the build has the page: its own entry, and a launcher that finds it.
if [ -e "$tmp/prefix/share/quorvane/quorvane.html" ]; then
  desktop-file-validate "$tmp/prefix/share/applications/org.quorvane.Quorvane.Studies.desktop" ||
    fail "the study sheet's desktop entry"
  mkdir "$tmp/xdg"
  printf '#!/bin/sh\necho "$1" >"%s/opened"\n' "$tmp" >"$tmp/xdg/xdg-open"
  chmod +x "$tmp/xdg/xdg-open"
  PATH="$tmp/xdg:$PATH" "$tmp/prefix/bin/quorvane-studies" || fail "quorvane-studies"
  [ "$(cat "$tmp/opened")" = "file://$(readlink -f "$tmp/prefix/share/quorvane/quorvane.html")#studies" ] ||
    fail "quorvane-studies opened $(cat "$tmp/opened")"
fi
appstreamcli validate --no-net --pedantic "$tmp/prefix/share/metainfo/org.quorvane.Quorvane.metainfo.xml" >/dev/null ||
  fail "metainfo"
man --warnings -l "$tmp/prefix/share/man/man1/quorvane-calc.1.gz" 2>&1 >/dev/null | grep . && fail "man page warnings"
echo "installed and validated under $tmp/prefix"

(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >/dev/null)
deb=$(ls "$tmp"/pkg/quorvane_*.deb)
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./usr/||' | grep -v -e '/$' -e '^$' | sort >"$tmp/in-deb"
(cd "$tmp/prefix" && find . -type f | sed 's|^\./||' | sort) >"$tmp/installed"
diff "$tmp/installed" "$tmp/in-deb" || fail "the package does not hold what the install does"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "dependencies were not computed"
errors=$(lintian "$deb" 2>/dev/null | grep '^E:' || true)
[ -z "$errors" ] || fail "lintian: $errors"
echo "package $(basename "$deb"): $(wc -l <"$tmp/in-deb") files, depends $(dpkg-deb -f "$deb" Depends)"
