#!/usr/bin/env bash
# Packs a build into its .deb packages and checks each as Debian does: lintian finds no error and no
# warning. Then unpacks the terminal program's package into a staging root and runs what it
# installed there: the program's --version and its manual page. Where the build made the window
# program, its package is checked the same way, and its desktop files as a desktop reads them:
# desktop-file-validate and appstreamcli find nothing wrong, what they name is installed, and the
# icons read back at each size. Also checks what `cmake --install` puts under a prefix. With
# --hardened (the release build) the programs must also carry the hardening Debian builds with:
# lintian's hardening tags fail it even where they are only information.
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

# unpack NAME: the one package NAME made, unpacked into $work/NAME; its path in $deb.
unpack() {
    local found=("$work"/out/"$1"_*.deb)
    { [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ]; } || fail "expected one $1 package, found: ${found[*]}"
    deb=${found[0]}
    dpkg-deb -x "$deb" "$work/$1"
}
field() { dpkg-deb -f "$deb" "$1"; }

# check_package NAME PROGRAM: what every package holds: its fields, the description as written, one
# version in the program, the package and the changelog, and a manual page that reads cleanly;
# the page's text, unhyphenated and with its lines joined (so that a phrase can be found across a
# line break), is left in $work/man.txt.
check_package() {
    local name=$1 program=$2 root=$work/$1
    [ "$(field Package)" = "$name" ] || fail "package name $(field Package)"
    [ -n "$(field Maintainer)" ] || fail "$name: no maintainer"
    # The description reads as it is written, its long lines indented by one space.
    diff <(field Description) <(sed '1!s/^/ /' "$source/cmake/debian/$name.description") >"$work/description.diff" ||
        fail "$name: the description is not the one written: $(cat "$work/description.diff")"
    for file in "usr/bin/$program" "usr/share/man/man1/$program.1.gz" "usr/share/doc/$name/copyright"; do
        [ -f "$root/$file" ] || fail "$name lacks /$file"
    done
    version=$("$root/usr/bin/$program" --version)
    [ "$version" = "$program $(field Version)" ] || fail "installed $program --version said '$version', the package is $(field Version)"
    changelog_version=$(zcat "$root/usr/share/doc/$name/changelog.gz" | dpkg-parsechangelog -l - -S Version)
    [ "$changelog_version" = "$(field Version)" ] || fail "$name: the changelog's latest entry is $changelog_version"

    local page=$root/usr/share/man/man1/$program.1.gz
    MANWIDTH=80 man --warnings -l "$page" >/dev/null 2>"$work/man.err" || fail "man -l $program failed: $(cat "$work/man.err")"
    [ ! -s "$work/man.err" ] || fail "the manual page of $program has warnings: $(cat "$work/man.err")"
    man --nh --nj -l "$page" | tr -s '[:space:]' ' ' >"$work/man.txt"
    if [ "$hardened" = --hardened ]; then
        # lintian does not look for the stack protector.
        nm -D "$root/usr/bin/$program" >"$work/symbols.txt"
        grep -q __stack_chk_fail "$work/symbols.txt" || fail "$program is built without the stack protector"
    fi
}

# The terminal program: one executable.
unpack tollwick
check_package tollwick tollwick
depends=$(field Depends)
for library in libc6 libncursesw6; do
    grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done
if [ ! -f "$work/tollwick/usr/bin/tollwick" ] || [ -L "$work/tollwick/usr/bin/tollwick" ]; then
    fail "/usr/bin/tollwick is not the program itself"
fi
# Without a terminal, the program itself says so: the installed command found and ran it.
status=0
"$work/tollwick/usr/bin/tollwick" </dev/null >/dev/null 2>"$work/run.err" || status=$?
if [ "$status" != 1 ] || ! grep -q "must be a terminal" "$work/run.err"; then
    fail "the installed tollwick did not run its program (exit $status): $(cat "$work/run.err")"
fi
! grep -qi gtk <<<"$depends" || fail "the terminal program's package depends on GTK: $depends"
terminal_version=$version
docs=$work/tollwick/usr/share/doc/tollwick
[ -f "$docs/README.md" ] || fail "the package lacks the README"
# Every link of the installed README that is not to the web leads to a file installed beside it.
while read -r link; do
    case $link in http://* | https://* | mailto:*) continue ;; esac
    [ -e "$docs/$link" ] || fail "the installed README links to $link, which is not installed"
done < <(grep -o ']([^)]*)' "$docs/README.md" | sed 's/^](//; s/)$//; s/#.*//')
# Nor does it send its reader to the source tree: its scripts, build folders and other documents.
if grep -noE '(^|[^a-z])(scripts|tools|docs|build|tests|cmake)/|HACKING|LICENSE|source tree' "$docs/README.md" \
    >"$work/source_tree.txt"; then
    fail "the installed README names the source tree, at line:word $(head -n 5 "$work/source_tree.txt" | tr '\n' ' ')"
fi
for word in "tollwick $(field Version)" TOLLWICK_MINUTE_MS TOLLWICK_POWER_SUPPLY_DIR TOLLWICK_RUNTIME_DIR \
    XDG_RUNTIME_DIR TERM 'EXIT STATUS' FILES tollwick.lock 'SEE ALSO' 'no battery found' 'battery charge unknown' \
    'did not answer' 'start level'; do
    grep -q "$word" "$work/man.txt" || fail "the manual page does not mention $word"
done
installed=(bin/tollwick share/man/man1/tollwick.1.gz
    share/doc/tollwick/README.md share/doc/tollwick/copyright share/doc/tollwick/changelog.gz)
passed="$(basename "$deb") answers '$terminal_version'"

# The window program, where the build made it.
if compgen -G "$work/out/tollwick-gtk_*.deb" >/dev/null; then
    unpack tollwick-gtk
    check_package tollwick-gtk tollwick-gtk
    root=$work/tollwick-gtk
    depends=$(field Depends)
    for library in libc6 libgtk-4-1 libstdc++6; do
        grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
    done
    for word in "tollwick-gtk $(field Version)" TOLLWICK_MINUTE_MS WAYLAND_DISPLAY 'session bus' 'EXIT STATUS' \
        tollwick.lock 'SEE ALSO' 'no battery found' 'start level'; do
        grep -q "$word" "$work/man.txt" || fail "the manual page of tollwick-gtk does not mention $word"
    done
    "$root/usr/bin/tollwick-gtk" --help | grep -q 'tollwick-gtk(1)' || fail "tollwick-gtk --help names no manual page"
    code=0
    "$root/usr/bin/tollwick-gtk" --bogus >/dev/null 2>"$work/bogus.err" || code=$?
    { [ "$code" = 2 ] && [ "$(wc -l <"$work/bogus.err")" = 1 ]; } ||
        fail "tollwick-gtk --bogus ended with $code and said: $(cat "$work/bogus.err")"

    id=org.tollwick.Tollwick
    entry=$root/usr/share/applications/$id.desktop
    metainfo=$root/usr/share/metainfo/$id.metainfo.xml
    [ -f "$entry" ] || fail "tollwick-gtk lacks /usr/share/applications/$id.desktop"
    [ -f "$metainfo" ] || fail "tollwick-gtk lacks /usr/share/metainfo/$id.metainfo.xml"
    desktop-file-validate "$entry" >"$work/desktop.txt" 2>&1 || fail "desktop-file-validate: $(cat "$work/desktop.txt")"
    [ ! -s "$work/desktop.txt" ] || fail "desktop-file-validate: $(cat "$work/desktop.txt")"
    appstreamcli validate --no-net "$metainfo" >"$work/metainfo.txt" 2>&1 ||
        fail "appstreamcli validate: $(cat "$work/metainfo.txt")"
    ! grep -E '^[EW]: ' "$work/metainfo.txt" || fail "appstreamcli validate warns (above)"
    # What the desktop entry and the metainfo name is what the package installs.
    key() { sed -n "s/^$1=//p" "$entry"; }
    [ -x "$root/usr/bin/$(key Exec)" ] || fail "the desktop entry starts $(key Exec), which is not installed"
    [ "$(key Icon)" = "$id" ] || fail "the desktop entry's icon is $(key Icon)"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches no $id.desktop"
    grep -q "<binary>$(key Exec)</binary>" "$metainfo" || fail "the metainfo provides no $(key Exec)"
    grep -q "<release version=\"$(field Version)\"" "$metainfo" || fail "the metainfo's release is not $(field Version)"
    # Each screenshot is a file of the tree's docs/, where the project's web site serves it.
    while read -r image; do
        [ -f "$source/docs/${image##*/docs/}" ] || fail "the metainfo shows $image, which docs/ does not hold"
    done < <(sed -n 's:.*<image>\(.*\)</image>.*:\1:p' "$metainfo")
    /usr/bin/python3 "$source/tests/icons/icons_test.py" "$root/usr/share/icons/hicolor" "$id" >"$work/icons.txt" ||
        fail "the installed icons: $(cat "$work/icons.txt")"
    installed+=(bin/tollwick-gtk share/man/man1/tollwick-gtk.1.gz "share/applications/$id.desktop"
        "share/metainfo/$id.metainfo.xml" "share/icons/hicolor/48x48/apps/$id.png" share/doc/tollwick-gtk/copyright)
    passed="$passed, $(basename "$deb") answers '$version', its desktop entry, metainfo and icons are clean"
fi

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in "${installed[@]}"; do
    [ -f "$work/prefix/$file" ] || fail "cmake --install did not put $file under the prefix"
done
echo "passed: every package is lintian-clean; $passed; the manual pages read cleanly"
