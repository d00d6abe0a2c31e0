#!/usr/bin/env bash
# What an installer package holds, read with msiinfo without installing it: its platform and
# installer version, the product's name, version, publisher and upgrade code, a per-machine
# install of tollwick.exe (this build's own, byte for byte, with its version) into Program Files
# for its platform, the Start-menu shortcut, the major upgrade, the helper that closes a running
# copy, and what Programs and Features shows: the icon, the comment and the size, no Change button
# and no home page.
# Usage: installer_tables.sh PACKAGE PLATFORM TOLLWICK_EXE VERSION   (PLATFORM: x64, x86 or arm64)
set -euo pipefail
package=$1 platform=$2 exe=$3 version=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The rows of a table, tab-separated, without the two lines of column names and types and the
# line that names the table.
rows() { msiinfo export "$package" "$1" | tr -d '\r' | tail -n +4; }
expect_row() {
    local table=$1 row=$2
    rows "$table" | grep -qxF "$row" || fail "$table has no row \"$row\"; it has:
$(rows "$table")"
}

case $platform in
x64) template=x64 folder=ProgramFiles64Folder attributes=256 ;;
x86) template=Intel folder=ProgramFilesFolder attributes=0 ;;
arm64) template=Arm64 folder=ProgramFiles64Folder attributes=256 ;;
*) echo "usage: installer_tables.sh PACKAGE x64|x86|arm64 TOLLWICK_EXE VERSION" >&2; exit 2 ;;
esac

summary=$(msiinfo suminfo "$package")
grep -qx "Template: $template;1033" <<<"$summary" || fail "not a package for $template: $(grep Template <<<"$summary")"
grep -qx 'Version: 500 (1f4)' <<<"$summary" || fail "not for Windows Installer 5.0: $(grep '^Version' <<<"$summary")"
grep -qx 'Author: The Tollwick developers' <<<"$summary" || fail "not by the publisher: $(grep Author <<<"$summary")"

tab=$'\t'
for property in "ProductName${tab}Tollwick" "ProductVersion${tab}$version" "Manufacturer${tab}The Tollwick developers" \
    "UpgradeCode${tab}{079C5644-B38C-4202-8931-DEDA2667891E}" "ALLUSERS${tab}1" "ARPNOMODIFY${tab}1" \
    "ARPPRODUCTICON${tab}tollwick.ico" "ARPCOMMENTS${tab}Battery-life estimator" \
    "ARPSIZE${tab}$((($(stat -c %s "$exe") + 1023) / 1024))"; do
    expect_row Property "$property"
done
# No home page: the project has none.
! rows Property | grep -q '^ARPURLINFOABOUT' || fail "the package names a home page: $(rows Property | grep ARPURL)"
expect_row Directory "INSTALLDIR${tab}$folder${tab}Tollwick"
component=$(rows Component | grep -P "^Program\t" || true)
[ "$(cut -f3,4,6 <<<"$component")" = "INSTALLDIR${tab}$attributes${tab}tollwick.exe" ] ||
    fail "the program's component is not $attributes in INSTALLDIR with tollwick.exe as its key: $component"
# The program's file version has four parts, the project's version and zeros after it.
IFS=. read -r major minor patch _ <<<"$version"
file_version=$major.${minor:-0}.${patch:-0}.0
expect_row File "tollwick.exe${tab}Program${tab}tollwick.exe${tab}$(stat -c %s "$exe")${tab}$file_version${tab}1033${tab}512${tab}1"
shortcut=$(rows Shortcut | grep -P '^StartMenuShortcut\t' | cut -f2,3,4,5,12 || true)
[ "$shortcut" = "ProgramMenuFolder${tab}Tollwick${tab}Program${tab}[#tollwick.exe]${tab}INSTALLDIR" ] ||
    fail "the shortcut is not Tollwick in the Start menu's Programs, to tollwick.exe: $shortcut"
upgrade=$(rows Upgrade | cut -f1,2,3,5,7)
expected_upgrade="{079C5644-B38C-4202-8931-DEDA2667891E}${tab}${tab}$version${tab}1${tab}WIX_UPGRADE_DETECTED
{079C5644-B38C-4202-8931-DEDA2667891E}${tab}$version${tab}${tab}2${tab}WIX_DOWNGRADE_DETECTED"
[ "$upgrade" = "$expected_upgrade" ] || fail "the upgrade does not find the earlier versions and refuse later ones:
$upgrade"
rows InstallExecuteSequence | grep -qxP 'RemoveExistingProducts\t\t1401' ||
    fail "the earlier version is not removed right after InstallValidate: $(rows InstallExecuteSequence | grep Remove)"

# Right before InstallValidate, the helper from the Binary table, given the installed program's path,
# closes a running copy; the installation goes on whatever it returns (type 2 + 64).
expect_row CustomAction "CloseRunningCopy${tab}66${tab}CloseRunning${tab}\"[INSTALLDIR]tollwick.exe\"${tab}"
expect_row InstallExecuteSequence "CloseRunningCopy${tab}${tab}1399"
msiinfo streams "$package" | grep -qx 'Binary.CloseRunning' || fail "the package carries no helper to close a running copy"

# The program inside is this build's signed tollwick.exe.
msiextract -C "$work" "$package" >/dev/null
packed=$(find "$work" -type f -name tollwick.exe)
if [ -z "$packed" ] || ! cmp -s "$packed" "$exe"; then
    fail "the package does not hold $exe as it is"
fi

[ "$failures" -eq 0 ] || exit 1
echo "passed: $template;1033, version $version, tollwick.exe $file_version, $(stat -c %s "$package") bytes"
