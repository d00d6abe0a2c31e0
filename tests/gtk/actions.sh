#!/usr/bin/env bash
# The application's actions, as GNOME applications have them: app.quit and app.about exported on
# the session bus, the About window from the main menu (on X11 reached by F10 and Return too) with
# the name, version, developers and licence, and closing by Ctrl+W and Ctrl+Q (on X11) and by
# app.quit from the bus, each with exit code 0 and nothing said.
# Usage: actions.sh x11|wayland PROGRAM
. "$(dirname "$0")/app.sh"

OBJECT=/org/tollwick/Tollwick
# actions METHOD ARGUMENTS...: a call of the application's org.gtk.Actions on the bus.
actions() {
    local method=$1
    shift
    gdbus call --session --dest org.tollwick.Tollwick --object-path $OBJECT --method "org.gtk.Actions.$method" "$@"
}

expect_about() {
    local texts
    texts=$(atspi window-texts "$APP" About 10) || fail "no About window"
    local wanted
    for wanted in Tollwick 0.7 "The Tollwick developers" "Copyright (c) 2026 the Tollwick developers"; do
        grep -qxF "$wanted" <<<"$texts" || fail "the About window does not say $wanted: $texts"
    done
    grep -q "The MIT License" <<<"$texts" || fail "the About window names no licence: $texts"
}

# expect_closed NAME: ended with 0, and nothing on standard error.
expect_closed() {
    expect_exit "$1" 0
    [ ! -s "$SESSION/$1.stderr" ] || fail "$1: the program said: $(cat "$SESSION/$1.stderr")"
}

battery 80
start menu
expect_report "$FIRST_REPORT_ON_BATTERY_80"
listed=$(actions List) || fail "the application exports no actions"
for action in quit about; do
    [[ "$listed" = *"'$action'"* ]] || fail "the application does not export $action: $listed"
done
atspi press "$APP" "Main Menu"
atspi press "$APP" "About Tollwick"
expect_about
actions Activate quit '[]' '{}' >/dev/null || fail "app.quit could not be activated"
expect_closed menu

if [ "$BACKEND" = x11 ]; then
    start keys
    expect_report "$FIRST_REPORT_ON_BATTERY_80"
    keys F10
    atspi button "$APP" "About Tollwick" >/dev/null || fail "F10 did not open the main menu"
    keys Return
    expect_about
    close_window "$APP" About
    atspi wait-windows "$APP" 10 1 || fail "the About window did not close"
    keys ctrl+q
    expect_closed keys

    start close
    expect_report "$FIRST_REPORT_ON_BATTERY_80"
    keys ctrl+w
    expect_closed close
fi
echo "actions on $BACKEND: ok"
