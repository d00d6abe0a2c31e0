#!/usr/bin/env bash
# A second start brings the first forward, says so (and in which terminal the first runs) and ends
# at once with code 0; the first keeps running and is activated: it redraws its whole screen. A
# stopped first copy cannot answer, and the second start says that instead. Deleting the socket
# changes nothing, nor does a folder put in its way for a while.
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
first_tty=$(pane_value first '#{pane_tty}')
[ "$(cat "$WORK/second.stderr")" = "tollwick: Tollwick is already running in terminal $first_tty (process $first_pid); it has been brought forward" ] ||
    fail "the second start said: $(cat "$WORK/second.stderr")"
wait_until 10 bash -c "! tmux -L '$TMUX_SERVER' capture-pane -p -t 'tollwick:=first' | grep -q SCRIBBLE" ||
    fail "the first copy was not activated (no redraw)"
expect_view first "$FIRST_REPORT_ON_BATTERY_80"
[ "$(app_pid first)" = "$first_pid" ] || fail "the first copy is gone"
[ "$(pane_value first '#{cursor_flag}')" = 1 ] || fail "the first copy's view shows no caret"

# The socket deleted under the running copy: a start still finds it, and no second copy runs.
rm -f "$RUNTIME"/*.sock
start after_delete
expect_exit after_delete 0
grep -q "brought forward" "$WORK/after_delete.stderr" || fail "after the delete: $(cat "$WORK/after_delete.stderr")"

# A stopped copy does not answer: the start waits a little, says so, and still does not run.
kill -STOP "$first_pid"
start while_stopped
expect_exit while_stopped 0
grep -qF "(process $first_pid) but did not answer" "$WORK/while_stopped.stderr" ||
    fail "while stopped: $(cat "$WORK/while_stopped.stderr")"
# Meanwhile the socket is deleted and a folder put at its name: it cannot be made again until the
# folder goes, and then it is.
socket=$(ls "$RUNTIME"/*.sock)
rm "$socket"
mkdir "$socket"
kill -CONT "$first_pid"
expect_view first "$FIRST_REPORT_ON_BATTERY_80"
rmdir "$socket"
start after_folder
expect_exit after_folder 0
grep -q "brought forward" "$WORK/after_folder.stderr" || fail "after the folder: $(cat "$WORK/after_folder.stderr")"

# A copy that crashed leaves its socket behind: the next start goes on regardless.
kill -KILL "$first_pid"
expect_exit first 137
start third
expect_view third "$FIRST_REPORT_ON_BATTERY_80"
keys third C-c
expect_exit third 0
echo "second start: ok"
