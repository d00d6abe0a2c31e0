#!/usr/bin/env bash
# Packs a build into a .deb, unpacks it into a staging root and runs what it installed there: the
# program's --version and its manual page. Also checks what `cmake --install` puts under a prefix.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack did not make the package"; }
debs=("$work"/out/*.deb)
{ [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ]; } || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tollwick ] || fail "package name $(field Package)"
[ "$(field Version)" = 0.7 ] || fail "version $(field Version)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
[ -n "$(field Description)" ] || fail "no description"
depends=$(field Depends)
for library in libc6 libncursesw6 libstdc++6; do
    grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done

dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/tollwick usr/share/man/man1/tollwick.1 usr/share/doc/tollwick/README.md; do
    [ -f "$work/root/$file" ] || fail "the package lacks /$file"
done
version=$("$work/root/usr/bin/tollwick" --version)
[ "$version" = "tollwick 0.7" ] || fail "installed tollwick --version said '$version'"
MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/man1/tollwick.1" >"$work/man.txt" 2>"$work/man.err" ||
    fail "man -l failed: $(cat "$work/man.err")"
[ ! -s "$work/man.err" ] || fail "the manual page has warnings: $(cat "$work/man.err")"
for word in TOLLWICK_MINUTE_MS TOLLWICK_POWER_SUPPLY_DIR TOLLWICK_RUNTIME_DIR XDG_RUNTIME_DIR TERM 'EXIT STATUS'; do
    grep -q "$word" "$work/man.txt" || fail "the manual page does not mention $word"
done

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in bin/tollwick share/man/man1/tollwick.1 share/doc/tollwick/README.md; do
    [ -f "$work/prefix/$file" ] || fail "cmake --install did not put $file under the prefix"
done
echo "passed: $(basename "$deb") installs, answers '$version' and its manual page reads cleanly"
