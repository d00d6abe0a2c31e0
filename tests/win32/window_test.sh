#!/usr/bin/env bash
# One end-to-end scenario of tollwick.exe under the tests' Wine session: makes a power-supply tree
# for the test (on battery, 80 percent), puts it over /sys/class/power_supply in a private mount
# namespace, starts tollwick.exe, runs the inspector's scenario, then closes the window and expects
# exit code 0. The "report" scenario also keeps a screenshot of the window; in the "note" one the
# battery tells the current it draws too, so that Windows has a time left of its own.
# TOLLWICK may be a shortcut (.lnk), which starts its target as the Start menu does.
# The "dpi" scenario gives Wine the DPI instead and runs the DPI check, which runs the application
# itself in its own process (so PROGRAM is the DPI check there).
# Usage: window_test.sh SESSION_DIR TOLLWICK PROGRAM SCENARIO [SCREENSHOT_PNG | DPI]
set -euo pipefail
session=$1 exe=$2 program=$3 scenario=$4 argument=${5:-}
skipped=77

if [ -z "${TOLLWICK_NAMESPACE:-}" ]; then
    if [ "$(id -u)" -ne 0 ] || ! unshare -m true 2>/dev/null; then
        echo "SKIPPED: needs root and a private mount namespace (unshare -m) to give Wine a battery of the test's own"
        exit $skipped
    fi
    exec env TOLLWICK_NAMESPACE=1 unshare -m --propagation private "$0" "$@"
fi

# shellcheck source=/dev/null
. "$session/session.env"
work=$(mktemp -d "$session/test.XXXXXX")
app_pid=
from_shortcut=
dpi_set=
finish() {
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        wine "$program" close >>"$work/inspector.log" 2>&1 || kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    elif [ -n "$from_shortcut" ]; then
        wine "$program" close >>"$work/inspector.log" 2>&1 || true
    fi
    if [ -n "$dpi_set" ]; then
        wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >>"$work/wine.log" 2>&1 || true
        set_source_dpi 96
    fi
    rm -rf "$work"
}
trap finish EXIT

# Wine 10 keeps the DPI of each monitor with its display source, in the source's key here (its Dpi
# value), taken from LogPixels when the session first registers the displays, and gives that DPI to
# a per-monitor aware window; Wine 8 has no such value and gives LogPixels. A test's DPI goes to
# both, and the session's own, Windows' default of 96, back to both when the test ends.
SOURCES='HKLM\System\CurrentControlSet\Hardware Profiles\Current\System\CurrentControlSet\Control\Video'
set_source_dpi() {
    local source
    while read -r source; do
        wine reg query "$source" /v Dpi </dev/null >/dev/null 2>&1 || continue
        wine reg add "$source" /v Dpi /t REG_DWORD /d "$1" /f </dev/null >>"$work/wine.log" 2>&1 || true
    done < <(wine reg query "$SOURCES" /s 2>/dev/null | tr -d '\r' | grep -E '^HKEY_.*\\[0-9]{4}$' || true)
}

# What Wine reads: a mains supply and a battery whose charge_now / charge_full is the percent.
tree=$work/power_supply
if [ "$scenario" = note ]; then
    # At 10 V: 5 Ah full (50 Wh), 4 Ah now (40 Wh, 80 percent), 1.02 A drawn (10.2 W).
    "$(dirname "$0")/../../scripts/power-supply-tree.sh" "$tree" - voltage_now=10000000 charge_full=5000000 \
        charge_now=4000000 current_now=1020000
else
    "$(dirname "$0")/../../scripts/power-supply-tree.sh" "$tree" - voltage_now=10000000 charge_full=1000000 \
        charge_now=800000
fi
# Under an ARM root (tools/arm-run.sh) Wine reads the root's /sys, which is this system's.
mount --bind "$tree" "${TOLLWICK_WINE_ROOT:-}/sys/class/power_supply"

# Every Wine program's output goes to a file: a helper that Wine starts must not hold CTest's pipe.
inspect() {
    local status=0
    wine "$program" "$@" >"$work/inspector.log" 2>&1 || status=$?
    tr -d '\r' <"$work/inspector.log"
    return $status
}

if [ "$scenario" = dpi ]; then
    # Each Wine program reads the DPI when it starts; the prefix has none, which is 96, and gets
    # none back when the test ends.
    dpi_set=1
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$argument" /f >>"$work/wine.log" 2>&1
    set_source_dpi "$argument"
    inspect "$exe" "$argument"
    exit
fi

case $exe in
*.lnk)
    # Started as the Start menu starts it: the launcher ends once the target runs (Wine 10's
    # `start /wait` does not wait for a shortcut's target either, and ends at once with 4), so the
    # program is waited on by its window's process, which the inspector's close sees end with 0.
    from_shortcut=1
    status=0
    wine start /unix "$exe" >"$work/tollwick.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAIL: the shortcut did not start its target (exit code $status)"
        cat "$work/tollwick.log"
        exit 1
    fi
    ;;
*)
    wine "$exe" >"$work/tollwick.log" 2>&1 &
    app_pid=$!
    ;;
esac

case $scenario in
report)
    inspect report
    if [ -n "$argument" ]; then
        read -r _ x y width height < <(grep '^window ' "$work/inspector.log" | tr -d '\r')
        convert "xwd:$session/Xvfb_screen0" -crop "${width}x${height}+${x}+${y}" +repage "$argument"
        echo "screenshot: $argument"
    fi
    ;;
soft-keys | menu-keys | note) inspect "$scenario" "$tree" ;;
second-start) inspect second-start "$exe" ;;
desktop) inspect desktop ;;
close) ;;
*) echo "unknown scenario $scenario" >&2; exit 2 ;;
esac

inspect close
from_shortcut=
status=0
[ -z "$app_pid" ] || wait "$app_pid" || status=$?
app_pid=
if [ "$status" -ne 0 ]; then
    echo "FAIL: tollwick.exe ended with exit code $status, not 0"
    cat "$work/tollwick.log"
    exit 1
fi
echo "passed"
