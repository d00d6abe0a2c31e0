#!/usr/bin/env bash
# Tollwick on a battery of its own, for a machine without one: a power-supply tree in a temporary
# folder loses one percent every minute (a second, unless TOLLWICK_MINUTE_MS says otherwise),
# charges from 10 percent back to 100, and runs down again. It has a runtime folder of its own, so
# it runs beside a Tollwick already running on the real battery.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/start.sh --build-only
export TOLLWICK_MINUTE_MS=${TOLLWICK_MINUTE_MS:-1000}
tree=$(mktemp -d /tmp/tollwick-demo.XXXXXX)
export TOLLWICK_POWER_SUPPLY_DIR=$tree
runtime=$(mktemp -d /tmp/tollwick-demo-run.XXXXXX)
export TOLLWICK_RUNTIME_DIR=$runtime
# The first reading is in place before Tollwick looks.
scripts/power-supply-tree.sh "$tree" 90

discharge() {
    local percent=90 charging=0
    local pause
    printf -v pause '%d.%03d' $((TOLLWICK_MINUTE_MS / 1000)) $((TOLLWICK_MINUTE_MS % 1000))
    while :; do
        scripts/power-supply-tree.sh "$tree" "$percent" "$([ "$charging" = 1 ] && echo Charging || echo Discharging)" \
            "$charging"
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
trap 'kill "$discharger" 2>/dev/null || true; rm -rf "$tree" "$runtime"' EXIT

build/release/tollwick
