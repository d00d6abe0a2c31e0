#!/usr/bin/env bash
# The start-up failure box (run with a build whose report view cannot be made): a modal dialog
# with the failure's caption and text over the window, until its button is pressed; then the
# window closes and the program ends with code 0. A signal while it is up ends it the same way.
# Usage: message_box.sh x11|wayland PROGRAM
. "$(dirname "$0")/app.sh"

battery 80
for way in button TERM; do
    start "$way"
    texts=$(atspi wait-dialog "$APP" 20) || fail "no dialog"
    [ "$(head -1 <<<"$texts")" = "Tollwick cannot start" ] || fail "the dialog's title: $texts"
    grep -qxF "Tollwick cannot start" <<<"$(tail -n +2 <<<"$texts")" || fail "the dialog does not say the caption: $texts"
    grep -qxF "The soft keys or the report view could not be made. Tollwick will close." <<<"$texts" ||
        fail "the dialog does not say what failed: $texts"
    expect_window "$TITLE"
    session_exited "$way" && fail "the program ended with the box up"
    case $way in
        button) atspi press "$APP" OK ;;
        TERM) kill -TERM "$(session_pid "$way")" ;;
    esac
    expect_exit "$way" 0
done
echo "message box on $BACKEND: ok"
