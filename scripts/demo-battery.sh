#!/usr/bin/env bash
# Tollwick on a battery of its own, for a machine without one: a power-supply tree in a temporary
# folder loses one percent every minute (a second, unless TOLLWICK_MINUTE_MS says otherwise),
# charges from 10 percent back to 100, and runs down again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/start.sh --build-only
export TOLLWICK_MINUTE_MS=${TOLLWICK_MINUTE_MS:-1000}
tree=$(mktemp -d /tmp/tollwick-demo.XXXXXX)
export TOLLWICK_POWER_SUPPLY_DIR=$tree
mkdir -p "$tree/BAT0" "$tree/AC"

# Each value is written whole and then moved in place, so that no reading sees half a file.
put() {  # FILE VALUE
    printf '%s\n' "$2" >"$1.new"
    mv "$1.new" "$1"
}
put "$tree/BAT0/type" Battery
put "$tree/BAT0/present" 1
put "$tree/AC/type" Mains

discharge() {
    local percent=90 charging=0
    local pause
    printf -v pause '%d.%03d' $((TOLLWICK_MINUTE_MS / 1000)) $((TOLLWICK_MINUTE_MS % 1000))
    while :; do
        put "$tree/BAT0/capacity" "$percent"
        put "$tree/BAT0/status" "$([ "$charging" = 1 ] && echo Charging || echo Discharging)"
        put "$tree/AC/online" "$charging"
        sleep "$pause"
        if [ "$charging" = 1 ]; then
            percent=$((percent + 3))
            ((percent < 100)) || { percent=100; charging=0; }
        else
            percent=$((percent - 1))
            ((percent > 10)) || charging=1
        fi
    done
}
discharge &
discharger=$!
trap 'kill "$discharger" 2>/dev/null || true; rm -rf "$tree"' EXIT

# The first reading is in place before Tollwick looks.
until [ -f "$tree/AC/online" ]; do sleep 0.01; done
build/release/tollwick
