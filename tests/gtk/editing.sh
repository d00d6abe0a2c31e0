#!/usr/bin/env bash
# Editing the report view as its user does, with the keys, and what the control then holds: Return
# is the control's CR LF, which Backspace takes as one; typing over a selection replaces it; and
# GTK's undo takes the user's edits back (typing over a selection in two steps, as GTK undoes it in
# any text view: the typing, then the deletion), to the report as the program wrote it.
# X11 only: xdotool types.
# Usage: editing.sh x11 PROGRAM
. "$(dirname "$0")/app.sh"

battery 80
start main
expect_report "$FIRST_REPORT_ON_BATTERY_80"

keys ctrl+End Return a b
expect_report "$FIRST_REPORT_ON_BATTERY_80"$'\r\nab'
keys BackSpace BackSpace BackSpace
expect_report "$FIRST_REPORT_ON_BATTERY_80"
keys ctrl+a x
expect_report x
keys ctrl+z ctrl+z
expect_report "$FIRST_REPORT_ON_BATTERY_80"
close_window "$APP" "$TITLE"
expect_exit main 0
