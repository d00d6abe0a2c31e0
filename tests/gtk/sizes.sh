#!/usr/bin/env bash
# A phone's size at the start; the seed phone's 176 x 220 taken whole (nothing needs more room),
# with both keys there and a report's last line in view; and a desktop's full screen.
# Usage: sizes.sh x11 PROGRAM (the window is resized as a window manager would, on X11)
. "$(dirname "$0")/app.sh"

geometry() { xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: //p'; }

battery 80
start main
expect_report "$FIRST_REPORT_ON_BATTERY_80"
window=$(x11_window "$TITLE") || exit 1
[ "$(geometry "$window")" = 360x640 ] || fail "the window opened at $(geometry "$window")"

percent=60
for size in 176x220 1024x768; do
    xdotool windowsize --sync "$window" "${size%x*}" "${size#*x}"
    # shellcheck disable=SC2016  # eval expands it at each poll
    session_poll 10 eval '[ "$(geometry "$window")" = "$size" ]' || fail "the window took $(geometry "$window"), not $size"
    for key in "Refresh" "Right soft key"; do
        shown=$(atspi button "$APP" "$key") || fail "no soft key $key at $size"
        [[ "$shown" = *"visible=True sensitive=True" ]] || fail "soft key $key at $size: $shown"
    done
    battery "$percent"
    atspi press "$APP" Refresh
    expect_in_report " battery level : $percent%"
    atspi wait-end-shown "$APP" 10 || fail "the report's end is out of view at $size"
    percent=$((percent + 1))
done
close_window "$APP" "$TITLE"
expect_exit main 0
echo "sizes on $BACKEND: ok"
