#!/usr/bin/env bash
# The desktop's style, as the settings portal gives it (what GNOME and Phosh switch): the dark
# style and high contrast at the start and while running, each read from libadwaita's own state
# by the probe build (SIGUSR1); and the blank right key drawn flat, without the frame the Refresh
# key has.
# Usage: style.sh x11|wayland PROBE (tollwick_gtk_style_probe)
. "$(dirname "$0")/app.sh"

PORTAL=org.freedesktop.portal.Desktop
APPEARANCE=(org.freedesktop.appearance color-scheme)
CONTRAST=(org.gnome.desktop.a11y.interface high-contrast)

# portal_set NAMESPACE KEY VARIANT: a setting changed on the desktop.
portal_set() {
    dbus-send --session --print-reply --dest=$PORTAL /org/freedesktop/portal/desktop \
        org.tollwick.Test.PortalSettings.Set "string:$1" "string:$2" "$3" >/dev/null ||
        fail "the portal did not take $1 $2"
}

# probe NAME: what the probe printed when asked once more, from its "style" line to its "end".
probe() {
    local before
    before=$(grep -c '^end$' "$SESSION/$1.stdout" || true)
    kill -USR1 "$(session_pid "$1")"
    session_poll 10 bash -c "(( \$(grep -c '^end\$' '$SESSION/$1.stdout') > $before ))" || fail "$1 did not answer"
    awk '/^style / { block = "" } { block = block $0 "\n" } END { printf "%s", block }' "$SESSION/$1.stdout"
}

# expect_style NAME DARK HIGH_CONTRAST: the probe sees the style, and the window drawn in it, at
# once or soon after a change.
expect_style() {
    local shade=light
    [ "$2" = 0 ] || shade=dark
    local wanted="style dark=$2 high-contrast=$3
window background=$shade"
    session_poll 10 style_is "$1" "$wanted" || fail "$1: $style_seen, not $wanted"
}

# style_is NAME WANTED: what the probe sees now is WANTED; it is kept in style_seen either way.
style_seen=
style_is() {
    style_seen=$(probe "$1" | head -2)
    [ "$style_seen" = "$2" ]
}

session_spawn portal /usr/bin/python3 "$(dirname "$0")/settings_portal.py" "${APPEARANCE[@]}" u 1 \
    "${CONTRAST[@]}" b false
session_poll 10 session_has_name $PORTAL || fail "the settings portal did not start"

battery 80
start dark
expect_report "$FIRST_REPORT_ON_BATTERY_80"
expect_style dark 1 0

keys_seen=$(probe dark | grep '^key ')
[ "$keys_seen" = 'key "Refresh" frame=drawn
key " " frame=none' ] || fail "the soft keys are drawn as: $keys_seen"

portal_set "${APPEARANCE[@]}" variant:uint32:0
expect_style dark 0 0
portal_set "${APPEARANCE[@]}" variant:uint32:1
portal_set "${CONTRAST[@]}" variant:boolean:true
expect_style dark 1 1
close_window "$APP" "$TITLE"
expect_exit dark 0

# What the desktop says holds from the start, as after a restart.
start again
expect_report "$FIRST_REPORT_ON_BATTERY_80"
expect_style again 1 1
close_window "$APP" "$TITLE"
expect_exit again 0
echo "style on $BACKEND: ok"
