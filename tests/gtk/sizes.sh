#!/usr/bin/env bash
# A phone's size at the start; the seed phone's 176 x 220 taken whole (nothing needs more room);
# a desktop's full screen. At each, both keys are there, and after a report its last line is in
# view, and its first one too where the whole report fits. On a desktop whose panels leave less
# than the phone's height, at a scale of 1 and of 2, the window opens within the work area.
# Usage: sizes.sh x11 PROGRAM (the window is resized as a window manager would, on X11)
. "$(dirname "$0")/app.sh"

geometry() { xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: //p'; }
has_geometry() { [ "$(geometry "$1")" = "$2" ]; }
# A window manager holds a window to the size it gave. On a bare X server GTK 4.18 sometimes answers
# a resize by taking a size one pixel off it, and takes the size when it is given again; so the size
# is given again until it holds (a window that needs more room never takes it).
holds_size() {
    has_geometry "$1" "$2" && return 0
    xdotool windowsize "$1" "${2%x*}" "${2#*x}"
    return 1
}

# The window controls as GNOME and Phosh lay them out: Close alone (GNOME's "appmenu:close", whose
# appmenu GTK 4 shows nothing for). GTK's own fallback, with Minimize and Maximize too, needs
# a wider header bar than the seed phone's screen.
mkdir -p "$XDG_CONFIG_HOME/gtk-4.0"
printf '[Settings]\ngtk-decoration-layout=:close\n' >"$XDG_CONFIG_HOME/gtk-4.0/settings.ini"

battery 80
start main
expect_report "$FIRST_REPORT_ON_BATTERY_80"
window=$(x11_window "$TITLE") || exit 1
[ "$(geometry "$window")" = 360x640 ] || fail "the window opened at $(geometry "$window")"

percent=60
for size in 360x640 176x220 1024x768; do
    xdotool windowsize --sync "$window" "${size%x*}" "${size#*x}"
    session_poll 10 holds_size "$window" "$size" || fail "the window took $(geometry "$window"), not $size"
    for key in "Refresh" "Right soft key"; do
        shown=$(atspi button "$APP" "$key") || fail "no soft key $key at $size"
        [[ "$shown" = *"visible=True sensitive=True" ]] || fail "soft key $key at $size: $shown"
    done
    battery "$percent"
    atspi press "$APP" Refresh
    expect_in_report " battery level : $percent%"
    atspi wait-shown "$APP" 10 last || fail "the report's end is out of view at $size"
    if [ "$size" != 176x220 ]; then
        atspi wait-shown "$APP" 10 first || fail "the report's start is out of view at $size, where it all fits"
    fi
    percent=$((percent + 1))
done
close_window "$APP" "$TITLE"
expect_exit main 0

# A window manager's work area of 1024 x 568, as its panels leave it.
session_spawn work_area /usr/bin/python3 "$(dirname "$0")/work_area.py" 1024 568
session_poll 10 grep -qx ready "$SESSION/work_area.log" || fail "the work area was not set"
battery 80
for scale in 1 2; do
    start "scale_$scale" "GDK_SCALE=$scale"
    expect_report "$FIRST_REPORT_ON_BATTERY_80"
    window=$(x11_window "$TITLE") || exit 1
    [ "$(geometry "$window")" = "$((360 * scale))x568" ] ||
        fail "at scale $scale the window opened at $(geometry "$window") in a work area of 1024x568"
    for key in "Refresh" "Right soft key"; do
        shown=$(atspi button "$APP" "$key") || fail "no soft key $key at scale $scale"
        [[ "$shown" = *"visible=True sensitive=True" ]] || fail "soft key $key at scale $scale: $shown"
    done
    close_window "$APP" "$TITLE"
    expect_exit "scale_$scale" 0
done
echo "sizes on $BACKEND: ok"
