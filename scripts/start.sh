#!/usr/bin/env bash
# Builds Tollwick for the terminal and starts it. Installs the Debian packages it needs when run as
# root; otherwise it names the missing ones and stops. Settings, from the environment:
#   TOLLWICK_MINUTE_MS          how long a minute lasts, in milliseconds (default 60000)
#   TOLLWICK_POWER_SUPPLY_DIR   the power-supply folder read (default /sys/class/power_supply)
#   TOLLWICK_RUNTIME_DIR        where the running copy can be found (default $XDG_RUNTIME_DIR)
# With --build-only it builds and stops there; any other arguments go to tollwick.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages "${BUILD_PACKAGES[@]}"

# The program and the files installed with it, without tests, in build/release.
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
[ "${1:-}" != --build-only ] || exit 0
exec build/release/tollwick "$@"
