#!/usr/bin/env bash
# Builds Tollwick and starts it: for the terminal, or with --window as a window on the desktop
# (GTK 4). Installs the Debian packages it needs when run as root; otherwise it names the missing
# ones and stops. Settings, from the environment:
#   TOLLWICK_MINUTE_MS          how long a minute lasts, in milliseconds (default 60000)
#   TOLLWICK_POWER_SUPPLY_DIR   the power-supply folder read (default /sys/class/power_supply)
#   TOLLWICK_RUNTIME_DIR        where the running copy can be found (default $XDG_RUNTIME_DIR)
# With --build-only (after --window, if given) it builds and stops there; any other arguments go
# to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh

if [ "${1:-}" = --window ]; then
    shift
    need_packages "${WINDOW_BUILD_PACKAGES[@]}"
    # The window program alone, without tests, in build/release.
    cmake --preset release -DTOLLWICK_GTK=ON >/dev/null
    cmake --build --preset release -j "$(nproc)" --target tollwick-gtk >/dev/null
    program=build/release/tollwick-gtk
else
    need_packages "${BUILD_PACKAGES[@]}"
    # The program and the files installed with it, without tests, in build/release.
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$(nproc)" >/dev/null
    program=build/release/tollwick
fi
[ "${1:-}" != --build-only ] || exit 0
exec "$program" "$@"
