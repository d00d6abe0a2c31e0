#!/usr/bin/env bash
# Measures the window program beside the minimal GTK window, in one run on one virtual display
# with a session and accessibility bus of its own (bench/window_cost.py says what each figure is
# and how it is read). Takes about three minutes. Usage: scripts/measure-window.sh [BUILD_FOLDER]
# (default build/host, which it builds); the battery is a tree of its own at 80 percent.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages "${WINDOW_BUILD_PACKAGES[@]}" "${WINDOW_TEST_PACKAGES[@]}"
build=${1:-build/host}
if [ -z "${1:-}" ]; then
    cmake --preset host >/dev/null
    cmake --build --preset host -j "$(nproc)" --target tollwick-gtk tollwick_gtk_minimal_window >/dev/null
fi
window=$(realpath "$build/tollwick-gtk")
minimal=$(realpath "$build/tests/gtk/tollwick_gtk_minimal_window")
bench=$PWD/bench

# shellcheck source=tests/gtk/session.sh
. tests/gtk/session.sh
session_start x11
scripts/power-supply-tree.sh "$SESSION/power" 80 Discharging 0
export TOLLWICK_POWER_SUPPLY_DIR=$SESSION/power
echo "GTK $(pkg-config --modversion gtk4), $(nproc) processors, on Xvfb; renderer: ${GSK_RENDERER:-the default}"
/usr/bin/python3 "$bench/window_cost.py" "$window" "$minimal"
