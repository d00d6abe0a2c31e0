#!/usr/bin/env bash
# Makes the window program's screenshots for people to look at: light and dark (the dark style as
# the desktop's settings portal asks for it), at a phone's size and a desktop's, each of the window
# alone on a virtual display with a battery of its own at 80 percent, into docs/ (tollwick-gtk-light-phone.png and so on). No test
# compares them. Usage: tools/screenshots.sh [PROGRAM] (default: the window program of the
# release build, which it builds first). Installs what it needs as root.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages "${WINDOW_BUILD_PACKAGES[@]}" "${WINDOW_TEST_PACKAGES[@]}" imagemagick
program=${1:-}
if [ -z "$program" ]; then
    cmake --preset release -DTOLLWICK_GTK=ON >/dev/null
    cmake --build --preset release -j "$(nproc)" --target tollwick-gtk >/dev/null
    program=build/release/tollwick-gtk
fi
program=$(realpath "$program")
docs=$PWD/docs

# shellcheck source=tests/gtk/session.sh
. tests/gtk/session.sh
session_start x11
scripts/power-supply-tree.sh "$SESSION/power" 80 Discharging 0
export TOLLWICK_POWER_SUPPLY_DIR=$SESSION/power

# The desktop's settings, as the settings portal gives them; the dark pictures are taken after the
# desktop asks for the dark style.
session_spawn portal /usr/bin/python3 tests/gtk/settings_portal.py org.freedesktop.appearance color-scheme u 0
session_poll 10 session_has_name org.freedesktop.portal.Desktop || session_fail "the settings portal did not start"

for theme in light dark; do
    scheme=0
    [ "$theme" = light ] || scheme=1
    dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
        org.tollwick.Test.PortalSettings.Set string:org.freedesktop.appearance string:color-scheme \
        "variant:uint32:$scheme" >/dev/null
    session_run "$theme" "$program"
    atspi wait-contains tollwick-gtk 20 "made with care" || session_fail "no report in the $theme window"
    window=$(x11_window "Tollwick 0.7") || exit 1
    for size in phone:360x640 desktop:800x600; do
        geometry=${size#*:}
        xdotool windowsize --sync "$window" "${geometry%x*}" "${geometry#*x}"
        atspi press tollwick-gtk Refresh  # a report laid out at this size
        atspi wait-shown tollwick-gtk 10 last
        sleep 0.5  # GTK's next frame, drawn after the report: only the picture waits for it
        import -display "$DISPLAY" -window "$window" "$docs/tollwick-gtk-$theme-${size%%:*}.png"
        echo "docs/tollwick-gtk-$theme-${size%%:*}.png"
    done
    close_window tollwick-gtk "Tollwick 0.7"
    expect_exit "$theme" 0
done
