#!/usr/bin/env bash
# The report view scrolls as the platform's edit control does: Page Up and Page Down, the wheel and
# clicks on the scroll bar's arrows and track move the view; the next report scrolls to its end.
. "$(dirname "$0")/lib.sh"

COLUMNS_=60
ROWS_=8
battery 80
start main
expect_text main "made with care"
row_of() { screen_of main | grep -nF -- "$1" | cut -d: -f1 | head -1; }
in_view() { has_text main "$1"; }
out_of_view() { ! has_text main "$1"; }
out_of_view_of() { ! has_text "$1" "$2"; }
LEVEL=" battery level : 80%"
TAIL="made with care"
wait_until 10 out_of_view "$LEVEL" || fail "the report's end is not what is shown"

# A page key takes the caret a page and the view follows it: from the last line, the second
# Page Up reaches the first.
keys main PageUp PageUp
wait_until 10 in_view "$LEVEL" || fail "Page Up did not bring the level line into view"
keys main PageDown PageDown
wait_until 10 in_view "$TAIL" || fail "Page Down did not go back down"

# xterm's mouse reports: button 64 is the wheel up, 65 down; 0 a press of the left button.
mouse() {  # BUTTON COLUMN ROW (from 0)
    local at
    printf -v at '%b' "\\x$(printf %x $((32 + $1)))\\x$(printf %x $((33 + $2)))\\x$(printf %x $((33 + $3)))"
    tmux -L "$TMUX_SERVER" send-keys -t "tollwick:=main" -l $'\e[M'"$at"
}
mouse 64 10 3
mouse 64 10 3
wait_until 10 in_view "$LEVEL" || fail "the wheel did not scroll up"
mouse 65 10 3
mouse 65 10 3
wait_until 10 in_view "$TAIL" || fail "the wheel did not scroll down"

# The bar is in the last column, rows 1 to 6: its up arrow on row 1.
press() { mouse 0 "$1" "$2" && mouse 3 "$1" "$2"; }  # and the release, button 3
for _ in 1 2 3 4 5; do press 59 1; done
wait_until 10 in_view "$LEVEL" || fail "the up arrow did not scroll up"
press 59 5  # the track below the thumb: a page down
wait_until 10 in_view "$TAIL" || fail "a click on the track did not page down"
press 59 2  # above the thumb: a page up
wait_until 10 in_view "$LEVEL" || fail "a click on the track did not page up"

keys main F1
wait_until 10 in_view "$TAIL" || fail "the next report did not scroll to its end"
keys main C-c
expect_exit main 0

# SGR's mouse reports are asked for beside the basic ones, whose columns stop at 223, also where the
# terminal's description has no switch for them, and read: at 250 columns a click on the scroll
# bar's up arrow, in the last column, scrolls up.
start wide TERM=tmux-256color
tmux -L "$TMUX_SERVER" resize-window -t "tollwick:=wide" -x 250 -y "$ROWS_"
wait_until 10 bash -c "tmux -L '$TMUX_SERVER' capture-pane -p -t 'tollwick:=wide' | sed -n 2p | grep -q '▲$'" ||
    fail "the window was not drawn 250 columns wide"
wait_until 10 out_of_view_of wide "$LEVEL" || fail "the report's end is not what is shown at 250 columns"
[ "$(pane_value wide '#{mouse_sgr_flag}')" = 1 ] || fail "SGR mouse reports were not asked for"
for _ in 1 2 3 4 5; do
    tmux -L "$TMUX_SERVER" send-keys -t "tollwick:=wide" -l $'\e[<0;250;2M\e[<0;250;2m'
done
wait_until 10 has_text wide "$LEVEL" || fail "a click on the up arrow at column 250 did not scroll up"
has_text wide "[<0;" && fail "a mouse report was typed into the view"
keys wide C-c
expect_exit wide 0
echo "scrolling: ok"
