#!/usr/bin/env bash
# Tollwick's installer while the installed program runs, as for a user who upgrades or removes it
# without closing it first, run silently as an administrator would: the earlier version is
# installed and started, then this one installed over it, started again and removed. Each time the
# running copy is asked to close and ends with exit code 0, msiexec ends with 0 (not 3010, "restart
# needed"), and no file waits for a restart: after the upgrade the installed tollwick.exe is this
# build's, after the removal there is none. While this version is installed, Programs and Features
# shows its comment and its size, and no home page.
# Usage: installer_running_test.sh SESSION_DIR PACKAGE EARLIER_PACKAGE INSPECTOR_EXE TOLLWICK_EXE
set -euo pipefail
session=$1 package=$2 earlier=$3 inspector=$4 exe=$5
# shellcheck source=/dev/null
. "$session/session.env"
# shellcheck source=tests/win32/installer_common.sh
. "$(dirname "$0")/installer_common.sh"
work=$(mktemp -d "$session/running.XXXXXX")
app_pid=
finish() {
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    remove_packages "$package" "$earlier"
    rm -rf "$work"
}
trap finish EXIT

# msiexec with the running copy: it ends with 0, and so does the copy, which it asked to close.
msiexec_while_running() {
    local status=0
    wine msiexec "$@" /qn >"$work/msiexec.log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || fail "msiexec $* /qn with a copy running ended with $status, not 0 (3010: restart needed)"
    wine "$inspector" gone >"$work/inspector.log" 2>&1 || fail "msiexec $* /qn left the running copy running"
    status=0
    wait "$app_pid" || status=$?
    app_pid=
    [ "$status" -eq 0 ] || fail "the running copy ended with exit code $status, not 0"
    echo "msiexec $* /qn: the running copy closed with exit code 0"
}

# The installed tollwick.exe (a path under drive C:), whichever Program Files folder it is in.
installed() {
    (cd "$WINEPREFIX/drive_c" && find . -ipath '*/tollwick/tollwick.exe' -not -path './windows/*' | sed 's|^\./||')
}

start_installed() {
    local program
    program=$(installed)
    [ -n "$program" ] || fail "no tollwick.exe is installed"
    wine "C:\\${program//\//\\}" >"$work/tollwick.log" 2>&1 &
    app_pid=$!
    wine "$inspector" running >"$work/inspector.log" 2>&1 || { tr -d '\r' <"$work/inspector.log"; fail "no window"; }
}

no_pending_renames() {
    if wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations \
        >"$work/pending.log" 2>&1; then
        fail "$1: files wait for a restart: $(tr -d '\r' <"$work/pending.log")"
    fi
}

# The product's entry in Programs and Features, in the registry view of the package's platform.
arp_value() {
    local view=64 code
    [ "$(msiinfo suminfo "$package" | sed -n 's/^Template: //p')" != "Intel;1033" ] || view=32
    code=$(msiinfo export "$package" Property | sed -n 's/^ProductCode\t//p' | tr -d '\r')
    wine reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code" /v "$1" /reg:$view 2>/dev/null |
        tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

wine msiexec /i "$(windows_path "$earlier")" /qn >"$work/msiexec.log" 2>&1 ||
    { cat "$work/msiexec.log"; fail "the earlier version does not install"; }
start_installed
msiexec_while_running /i "$(windows_path "$package")"
no_pending_renames "the upgrade"
cmp -s "$WINEPREFIX/drive_c/$(installed)" "$exe" || fail "the installed tollwick.exe is not this build's"

# The size is the package's ARPSIZE, tollwick.exe's in KB, which Wine 8 shows as Size (it writes an
# EstimatedSize of 0 whatever the package says; Windows works that one out itself).
comments=$(arp_value Comments)
size=$(arp_value Size)
[ "$comments" = "Battery-life estimator" ] || fail "Programs and Features' comment is \"$comments\""
[ "$size" = $((($(wc -c <"$exe") + 1023) / 1024)) ] || fail "Programs and Features shows a size of \"$size\" KB"
[ -z "$(arp_value URLInfoAbout)" ] || fail "Programs and Features shows a home page the project does not have"
echo "Programs and Features: \"$comments\", $size KB"

start_installed
msiexec_while_running /x "$(windows_path "$package")"
no_pending_renames "the removal"
[ -z "$(installed)" ] || fail "removing it left $(installed)"
echo "passed"
