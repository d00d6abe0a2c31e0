#!/usr/bin/env bash
# The soft keys: F1, F5 and a click on "Refresh" refresh at once; F2, F6 and the right label
# change nothing; typed text is wiped by the next report.
. "$(dirname "$0")/lib.sh"

battery 80
start main
expect_view main "$FIRST_REPORT_ON_BATTERY_80"

# The right key, either way, leaves the report as it is, though the reading has changed. Keys are
# taken in order: once the letter typed after them is in, they have been handled.
battery 60
keys main F2
keys main F6
keys main -l 'q'
expect_view main "${FIRST_REPORT_ON_BATTERY_80}q"

for key in F1 F5; do
    battery "$([ "$key" = F1 ] && echo 61 || echo 62)"
    keys main "$key"
    expect_text main " battery level : $([ "$key" = F1 ] && echo 61 || echo 62)%"
done

# A click on a label presses its key.
battery 70
report_62=$(view_of main)
click main 55 $((ROWS_ - 1))  # the right key
keys main -l 'q'
expect_view main "${report_62}q"
click main 3 $((ROWS_ - 1))   # "Refresh"
expect_text main " battery level : 70%"

# Typing goes into the view at the caret, Backspace takes back; the next report wipes it all.
keys main -l 'typed text'
keys main BSpace BSpace
expect_text main "developerstyped te"
keys main Left Left Left
keys main -l '#'
expect_text main "developerstyped# te"
battery 63
keys main F1
expect_text main " battery level : 63%"
has_text main "typed" && fail "typed text was not wiped by the report"

keys main C-c
expect_exit main 0
echo "keys: ok"
