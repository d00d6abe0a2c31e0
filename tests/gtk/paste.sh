#!/usr/bin/env bash
# Pasting 10 MB into the report view again and again keeps the window's memory flat: each paste
# (Ctrl+V, over an emptied view) fills the view to its 30,000 characters and no more, and the
# resident memory after the last paste is within PASTE_GROWTH_KB of what it was after the first.
# X11 only: xclip holds the clipboard, xdotool presses the keys.
# Usage: paste.sh x11 PROGRAM
. "$(dirname "$0")/app.sh"

command -v xclip >/dev/null || { echo "SKIP: xclip is not installed"; exit 77; }
PASTES=10
PASTE_GROWTH_KB=16384
FULL_VIEW=30000

battery 80
start main
expect_report "$FIRST_REPORT_ON_BATTERY_80"
head -c 10000000 /dev/zero | tr '\0' p >"$SESSION/clipboard"
xclip -selection clipboard -i "$SESSION/clipboard"

shown_length() { atspi text "$APP" | wc -c; }
length_is() { [ "$(shown_length)" -eq "$1" ]; }
resident_kb() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$(session_pid main)/status"; }

for ((paste = 1; paste <= PASTES; paste++)); do
    keys ctrl+a BackSpace
    session_poll 20 length_is 0 || fail "the view was not emptied before paste $paste"
    keys ctrl+v
    session_poll 30 length_is "$FULL_VIEW" || fail "paste $paste did not fill the view: $(shown_length) characters"
    rss=$(resident_kb)
    echo "after paste $paste: VmRSS $rss kB"
    [ "$paste" -gt 1 ] || first=$rss
done
growth=$((rss - first))
[ "$growth" -le "$PASTE_GROWTH_KB" ] ||
    fail "memory grew by $growth kB from the first paste to paste $PASTES (at most $PASTE_GROWTH_KB kB)"
close_window "$APP" "$TITLE"
expect_exit main 0
