#!/usr/bin/env bash
# Tollwick's installer under the tests' Wine session, run silently as an administrator would:
#   1. an earlier version, then this one over it, then this one again, then the earlier one, which
#      refuses: each leaves one copy (one product in Programs and Features, with its version and
#      publisher, one tollwick.exe in the Program Files folder of the package's platform, and one
#      Start-menu shortcut);
#   2. the shortcut starts the installed tollwick.exe, which shows the exact first report
#      (window_test.sh's report scenario);
#   3. removing it leaves the prefix's files and registry as they were before the first install,
#      apart from what Wine changes there by itself (see snapshot below).
# Usage: installer_test.sh SESSION_DIR PACKAGE EARLIER_PACKAGE INSPECTOR_EXE REGISTRY_SAVE_EXE
set -euo pipefail
session=$1 package=$2 earlier=$3 inspector=$4 registry_save=$5
here=$(dirname "$0")
# shellcheck source=/dev/null
. "$session/session.env"
work=$(mktemp -d "$session/installer.XXXXXX")
# shellcheck source=tests/win32/installer_common.sh
. "$here/installer_common.sh"
finish() {
    remove_packages "$package" "$earlier"
    rm -rf "$work"
}
trap finish EXIT

msiexec() {
    local status=0
    wine msiexec "$@" /qn >"$work/msiexec.log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || { cat "$work/msiexec.log"; fail "msiexec $* /qn ended with $status, not 0"; }
}

# The prefix as it stands: its registry, one line for each key and for each value with its key in
# front, and the files under C:. Both leave out what Wine changes there by itself whatever is
# installed: the time it writes with each key; the display adapters and monitors that it registers
# again for each new X display (and the video keys with them); and the keys and the folder of
# Windows Installer's own registrations and cache, which it makes at the first install and leaves
# empty after the last removal (Windows has them from the start).
snapshot() {
    local name=$1 hive
    wine "$registry_save" "$work/$name.machine" "$work/$name.users" >"$work/save.log" 2>&1 ||
        { cat "$work/save.log"; fail "the registry cannot be saved"; }
    for hive in machine users; do
        awk '/^#time=/ || /^$/ { next }
            /^\[/ { sub(/\] [0-9]+$/, "]"); key = $0 }
            key ~ /^\[System\\\\CurrentControlSet\\\\Control\\\\(Class\\\\\{4D36E96[8E]-E325-11CE-BFC1-08002BE10318\}|Video)(\\\\|\])/ { next }
            key ~ /^\[Software\\\\(Classes\\\\Installer\\\\(Features|Products|UpgradeCodes)|Microsoft\\\\Windows\\\\CurrentVersion\\\\Installer\\\\(UpgradeCodes|UserData\\\\S-1-5-18\\\\(Components|Products)))\]$/ { next }
            /^\[/ { print; next }
            { print key " " $0 }' "$work/$name.$hive" >"$work/$name.$hive.keys"
    done
    (cd "$WINEPREFIX/drive_c" && find . -printf '%y %p\n' | grep -vx 'd \./windows/Installer' | LC_ALL=C sort) \
        >"$work/$name.files"
}

# The lines that differ between two snapshots.
changes() {
    local from=$1 to=$2 part
    for part in machine.keys users.keys files; do
        { diff "$work/$from.$part" "$work/$to.$part" || true; } | { grep '^[<>]' || true; }
    done
}

# One installed copy of VERSION: one product named Tollwick in Programs and Features (either view
# of the registry), with that version and the publisher, one tollwick.exe and one shortcut to it.
expect_one_copy() {
    local version=$1 name=$2
    snapshot "$name"
    local products
    products=$(grep '^\[Software\\\\\(Wow6432Node\\\\\)\?Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\.*\] "DisplayName"="Tollwick"$' \
        "$work/$name.machine.keys" | sed 's/\] .*/]/' || true)
    [ "$(grep -c . <<<"$products")" -eq 1 ] || fail "$name: not one Tollwick in Programs and Features: ${products:-none}"
    grep -qxF "$products \"DisplayVersion\"=\"$version\"" "$work/$name.machine.keys" ||
        fail "$name: Programs and Features shows no version $version"
    grep -qxF "$products \"Publisher\"=\"The Tollwick developers\"" "$work/$name.machine.keys" ||
        fail "$name: Programs and Features shows no publisher"
    programs=$(grep -i '/tollwick\.exe$' "$work/$name.files" | grep -v '^f \./windows/' || true)
    shortcuts=$(grep -i '/Start Menu/Programs/Tollwick\.lnk$' "$work/$name.files" || true)
    [ "$programs" = "f ./$folder/tollwick.exe" ] || fail "$name: not one tollwick.exe, in $folder: ${programs:-none}"
    [ "$(grep -c . <<<"$shortcuts")" -eq 1 ] || fail "$name: not one shortcut: ${shortcuts:-none}"
    echo "$name: one copy of $version, ${programs#f ./}, with the shortcut ${shortcuts#f ./}"
}

# Where the package's platform puts programs: the 64-bit Program Files for x64 and ARM64, the
# 32-bit one for x86 (Program Files (x86) where Windows is 64-bit). Wine 8 on ARM64 is the
# exception: it sets no ProgramFiles64Folder (its x86-64 build does), so there the package lands in
# C:\Tollwick, where Windows on ARM gives it C:\Program Files\Tollwick.
case $(msiinfo suminfo "$package" | sed -n 's/^Template: //p') in
"x64;"*) folder="Program Files/Tollwick" ;;
"Arm64;"*) folder=Tollwick ;;
*) folder="Program Files/Tollwick"
    [ -d "$WINEPREFIX/drive_c/windows/syswow64" ] && folder="Program Files (x86)/Tollwick" ;;
esac

snapshot before
earlier_version=$(msiinfo export "$earlier" Property | sed -n 's/^ProductVersion\t//p' | tr -d '\r')
version=$(msiinfo export "$package" Property | sed -n 's/^ProductVersion\t//p' | tr -d '\r')

msiexec /i "$(windows_path "$earlier")"
expect_one_copy "$earlier_version" earlier
msiexec /i "$(windows_path "$package")"
expect_one_copy "$version" upgraded
changes before upgraded >"$work/installed"
msiexec /i "$(windows_path "$package")"
expect_one_copy "$version" again
# The earlier version refuses to replace this one, and changes nothing.
status=0
wine msiexec /i "$(windows_path "$earlier")" /qn >"$work/msiexec.log" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "the earlier version installed over this one"
expect_one_copy "$version" downgrade

# The shortcut's target, started as the Start menu starts it.
program=${programs#f ./}
shortcut=${shortcuts#f ./}
status=0
"$here/window_test.sh" "$session" "$WINEPREFIX/drive_c/$shortcut" "$inspector" report >"$work/window.log" 2>&1 ||
    status=$?
cat "$work/window.log"
[ "$status" -eq 0 ] || exit "$status"
# The inspector shows each backslash doubled.
started=$(sed -n 's/^program //p' "$work/window.log" | sed 's/\\\\/\\/g')
installed="C:\\${program//\//\\}"
[ "$started" = "$installed" ] || fail "the shortcut started ${started:-nothing}, not the installed $installed"

msiexec /x "$(windows_path "$package")"
snapshot removed
left=$(changes before removed)
[ -z "$left" ] || fail "removing it left the prefix changed:
$left"

echo "the install added these keys (and $(grep -c '^> \[.*\] ' "$work/installed" || true) values in them) and files:"
grep -E '^> (\[[^]]*\]$|[df] )' "$work/installed" | sed 's/^> /  /'
echo "removing it left the prefix's files and registry as before"
echo "passed"
