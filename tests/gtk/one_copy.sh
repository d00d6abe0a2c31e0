#!/usr/bin/env bash
# One copy per user. A second start brings the running window forward (on X11 the focus goes
# back to its report), says where it is on standard error and ends with code 0; a stopped copy
# cannot answer, and a second start says that instead, in bounded time. However many start at
# once (20, released together through a lock), one window is left, and every other start ends
# with 0.
# Usage: one_copy.sh x11|wayland PROGRAM
. "$(dirname "$0")/app.sh"
STARTS=${STARTS:-20}
TRIALS=${TRIALS:-3}

battery 80
start first
expect_report "$FIRST_REPORT_ON_BATTERY_80"
if [ "$BACKEND" = x11 ]; then
    keys ctrl+Tab  # the focus off the report, to a soft key
    atspi wait-focused "$APP" 1 2>/dev/null && fail "the focus stayed on the report"
fi
start second
expect_exit second 0
[ "$(cat "$SESSION/second.stderr")" = \
    "tollwick-gtk: Tollwick is already running in a window on the desktop (process $(session_pid first)); it has been brought forward" ] ||
    fail "the second start said: $(cat "$SESSION/second.stderr")"
if [ "$BACKEND" = x11 ]; then
    atspi wait-focused "$APP" 10 || fail "the running copy was not activated"
fi
atspi wait-windows "$APP" 5 1 || fail "not one window"
expect_report "$FIRST_REPORT_ON_BATTERY_80"

kill -STOP "$(session_pid first)"
start while_stopped
expect_exit while_stopped 0 10
grep -qF "already running (process $(session_pid first)) but did not answer" "$SESSION/while_stopped.stderr" ||
    fail "while stopped: $(cat "$SESSION/while_stopped.stderr")"
kill -CONT "$(session_pid first)"
close_window "$APP" "$TITLE"
expect_exit first 0

# Each start waits for a shared lock on the barrier, which the test holds until all of them wait.
touch "$SESSION/barrier"
exited() {
    local count=0 name
    for name in "$@"; do
        session_exited "$name" && count=$((count + 1))
    done
    echo "$count"
}
all_but_one_exited() { [ "$(exited "$@")" -ge $(($# - 1)) ]; }
for ((trial = 1; trial <= TRIALS; trial++)); do
    session_spawn "barrier$trial" flock -x "$SESSION/barrier" sleep 600
    session_poll 5 bash -c "! flock -n -s '$SESSION/barrier' true" || fail "the barrier cannot be held"
    names=()
    for ((i = 1; i <= STARTS; i++)); do
        names+=("t${trial}s$i")
        session_run "t${trial}s$i" flock -s "$SESSION/barrier" "$PROGRAM"
    done
    session_poll 10 bash -c "[ \$(pgrep -f -c -- '-s $SESSION/barrier') -ge $STARTS ]" || fail "trial $trial: not every start waits"
    kill -- "-${SESSION_PIDS[-$((STARTS + 1))]}"  # the barrier's holder: all are released at once
    session_poll 60 all_but_one_exited "${names[@]}" ||
        fail "trial $trial: $(exited "${names[@]}") of $STARTS starts ended"
    atspi wait-windows "$APP" 10 1 || fail "trial $trial: not one window"
    survivor=
    for name in "${names[@]}"; do
        if session_exited "$name"; then
            [ "$(cat "$SESSION/$name.exit")" = 0 ] || fail "trial $trial: $name ended with $(cat "$SESSION/$name.exit")"
            grep -q "already running" "$SESSION/$name.stderr" || fail "trial $trial: $name said: $(cat "$SESSION/$name.stderr")"
        else
            survivor=$name
        fi
    done
    [ -n "$survivor" ] || fail "trial $trial: no copy is left"
    expect_report "$FIRST_REPORT_ON_BATTERY_80"
    close_window "$APP" "$TITLE"
    expect_exit "$survivor" 0
done
echo "one copy on $BACKEND: ok"
