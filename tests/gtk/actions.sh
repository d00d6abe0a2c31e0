#!/usr/bin/env bash
# The application's actions, as GNOME applications have them: app.quit and app.about exported on
# the session bus, the About window with the name, version, developers and licence, on X11 from
# the main menu (its item pressed by its name, and by F10 and Return) and on Wayland from the bus,
# and closing by Ctrl+W and Ctrl+Q (on X11) and by app.quit from the bus, each with exit code 0 and
# nothing said.
# Usage: actions.sh x11|wayland PROGRAM
. "$(dirname "$0")/app.sh"

OBJECT=/org/tollwick/Tollwick
# actions METHOD ARGUMENTS...: a call of the application's org.gtk.Actions on the bus.
actions() {
    local method=$1
    shift
    gdbus call --session --dest org.tollwick.Tollwick --object-path $OBJECT --method "org.gtk.Actions.$method" "$@"
}

ABOUT_TEXTS=
# about_says TEXT: the About window's texts, in ABOUT_TEXTS, have TEXT somewhere.
about_says() {
    ABOUT_TEXTS=$(atspi window-texts "$APP" About 10) || fail "no About window"
    grep -qF "$1" <<<"$ABOUT_TEXTS"
}

# The About window: its name, version and developers, and the Legal page with the copyright and
# licence. GTK 4.8 gives assistive tools every page at once; later releases only the page shown,
# where on X11 the Legal row is clicked as the user clicks it. Wayland takes no clicks from the
# test: there the Legal page is read only where every page is given.
expect_about() {
    about_says Tollwick || fail "the About window does not say Tollwick: $ABOUT_TEXTS"
    local wanted
    for wanted in Tollwick 0.7 "The Tollwick developers" Legal; do
        grep -qxF "$wanted" <<<"$ABOUT_TEXTS" || fail "the About window does not say $wanted: $ABOUT_TEXTS"
    done
    if ! about_says "The MIT License"; then
        if [ "$BACKEND" = wayland ]; then
            echo "the About window's Legal page is not read on Wayland: only its first page is shown"
            return
        fi
        click About Legal
        session_poll 10 about_says "The MIT License" || fail "the Legal page names no licence: $ABOUT_TEXTS"
    fi
    grep -qxF "Copyright (c) 2026 the Tollwick developers" <<<"$ABOUT_TEXTS" ||
        fail "the About window does not say Copyright (c) 2026 the Tollwick developers: $ABOUT_TEXTS"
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
if [ "$BACKEND" = x11 ]; then
    atspi press "$APP" "Main Menu"
    atspi press "$APP" "About Tollwick"
else
    # A popover is shown only with a seat to grab, and the headless Weston has none: there the menu
    # never opens (GTK 4.8 still gives assistive tools the hidden menu's items, later releases do
    # not), and the About window is opened by app.about from the bus.
    actions Activate about '[]' '{}' >/dev/null || fail "app.about could not be activated"
fi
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
