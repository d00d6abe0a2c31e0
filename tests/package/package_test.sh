#!/usr/bin/env bash
# Packs a build into its .deb packages and checks each as Debian does: lintian finds no error and no
# warning. Then unpacks the terminal program's package into a staging root and runs what it
# installed there: the program's --version and its manual page. Also checks what `cmake --install`
# puts under a prefix. With --hardened (the release build) the program must also carry the hardening
# Debian builds with: lintian's hardening tags fail it even where they are only information.
# Usage: package_test.sh BUILD_DIR [--hardened]
set -euo pipefail
build=$(realpath "$1")
hardened=${2:-}
source=$(realpath "$(dirname "$0")/../..")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack did not make the packages"; }
debs=("$work"/out/*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no .deb"

for package in "${debs[@]}"; do
    lintian --fail-on none --display-info --tag-display-limit 0 "$package" >"$work/lintian.txt" 2>"$work/lintian.err" ||
        fail "lintian could not check $(basename "$package"): $(cat "$work/lintian.err")"
    refused='^[EW]: '
    [ "$hardened" != --hardened ] || refused="$refused|^I: [^ ]+ hardening-"
    ! grep -E "$refused" "$work/lintian.txt" || fail "lintian refuses $(basename "$package") (tags above)"
done

debs=("$work"/out/tollwick_*.deb)
{ [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ]; } || fail "expected one tollwick package, found: ${debs[*]}"
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tollwick ] || fail "package name $(field Package)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
# The description reads as it is written, its long lines indented by one space.
diff <(field Description) <(sed '1!s/^/ /' "$source/cmake/debian/tollwick.description") >"$work/description.diff" ||
    fail "the description is not the one written: $(cat "$work/description.diff")"
depends=$(field Depends)
for library in libc6 libncursesw6 libstdc++6; do
    grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done
! grep -qi gtk <<<"$depends" || fail "the terminal program's package depends on GTK: $depends"

dpkg-deb -x "$deb" "$work/root"
docs=$work/root/usr/share/doc/tollwick
for file in usr/bin/tollwick usr/share/man/man1/tollwick.1.gz usr/share/doc/tollwick/README.md; do
    [ -f "$work/root/$file" ] || fail "the package lacks /$file"
done
version=$("$work/root/usr/bin/tollwick" --version)
# One version throughout: the program's, the package's and the changelog's latest entry.
[ "$version" = "tollwick $(field Version)" ] || fail "installed tollwick --version said '$version', the package is $(field Version)"
changelog_version=$(zcat "$docs/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$(field Version)" ] || fail "the changelog's latest entry is $changelog_version"

# Every link of the installed README that is not to the web leads to a file installed beside it.
while read -r link; do
    case $link in http://* | https://* | mailto:*) continue ;; esac
    [ -e "$docs/$link" ] || fail "the installed README links to $link, which is not installed"
done < <(grep -o ']([^)]*)' "$docs/README.md" | sed 's/^](//; s/)$//; s/#.*//')

MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/man1/tollwick.1.gz" >/dev/null 2>"$work/man.err" ||
    fail "man -l failed: $(cat "$work/man.err")"
[ ! -s "$work/man.err" ] || fail "the manual page has warnings: $(cat "$work/man.err")"
# Unhyphenated and with its lines joined, so that a phrase can be found across a line break.
man --nh --nj -l "$work/root/usr/share/man/man1/tollwick.1.gz" | tr -s '[:space:]' ' ' >"$work/man.txt"
for word in "tollwick $(field Version)" TOLLWICK_MINUTE_MS TOLLWICK_POWER_SUPPLY_DIR TOLLWICK_RUNTIME_DIR \
    XDG_RUNTIME_DIR TERM 'EXIT STATUS' FILES tollwick.lock 'SEE ALSO' 'no battery found' 'battery charge unknown' \
    'did not answer' 'start level'; do
    grep -q "$word" "$work/man.txt" || fail "the manual page does not mention $word"
done

if [ "$hardened" = --hardened ]; then
    # lintian does not look for the stack protector.
    nm -D "$work/root/usr/bin/tollwick" >"$work/symbols.txt"
    grep -q __stack_chk_fail "$work/symbols.txt" || fail "tollwick is built without the stack protector"
fi

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in bin/tollwick share/man/man1/tollwick.1.gz share/doc/tollwick/README.md share/doc/tollwick/copyright \
    share/doc/tollwick/changelog.gz; do
    [ -f "$work/prefix/$file" ] || fail "cmake --install did not put $file under the prefix"
done
echo "passed: $(basename "$deb") is lintian-clean, installs, answers '$version' and its manual page reads cleanly"
