#!/usr/bin/env bash
# A second start brings the first forward and ends at once with code 0; the first keeps running
# and is activated: it redraws its whole screen.
. "$(dirname "$0")/lib.sh"

battery 80
start first
expect_view first "$FIRST_REPORT_ON_BATTERY_80"
first_pid=$(app_pid first)

# Scribble over the first copy's screen behind its back; only a full redraw removes it.
printf '\033[5;10HSCRIBBLE' >"$(pane_value first '#{pane_tty}')"
expect_text first SCRIBBLE

start second
expect_exit second 0
[ ! -s "$WORK/second.stderr" ] || fail "the second start printed: $(cat "$WORK/second.stderr")"
wait_until 10 bash -c "! tmux -L '$TMUX_SERVER' capture-pane -p -t 'tollwick:=first' | grep -q SCRIBBLE" ||
    fail "the first copy was not activated (no redraw)"
expect_view first "$FIRST_REPORT_ON_BATTERY_80"
[ "$(app_pid first)" = "$first_pid" ] || fail "the first copy is gone"
[ "$(pane_value first '#{cursor_flag}')" = 1 ] || fail "the first copy's view shows no caret"

# A copy that crashed leaves its socket behind: the next start goes on regardless.
kill -KILL "$first_pid"
expect_exit first 137
start third
expect_view third "$FIRST_REPORT_ON_BATTERY_80"
keys third C-c
expect_exit third 0
echo "second start: ok"
