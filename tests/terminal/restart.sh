#!/usr/bin/env bash
# A start right after the running copy was closed (by SIGTERM from the same shell, or by closing
# its terminal) starts a new copy: the closing copy may still hold its claim for a moment, and the
# new start waits for it to go rather than saying that it did not answer. Exactly one copy runs
# after each of 50 trials.
. "$(dirname "$0")/lib.sh"

TRIALS=${TRIALS:-50}
battery 80

windows() { tmux -L "$TMUX_SERVER" list-windows -F '#{window_name}'; }
copies_running() {
    local count=0 name
    for name in $(windows); do
        [ -z "$(app_pid "$name")" ] || count=$((count + 1))
    done
    echo "$count"
}
runs_or_ended() { has_exited "$1" || view_is "$1" "$FIRST_REPORT_ON_BATTERY_80"; }
# A process that has ended, even if nobody has reaped it yet.
gone() { [ ! -e "/proc/$1" ] || awk '/^State:/ { exit $2 != "Z" }' "/proc/$1/status" 2>/dev/null; }

start r0
expect_view r0 "$FIRST_REPORT_ON_BATTERY_80"
for ((trial = 1; trial <= TRIALS; trial++)); do
    previous=r$((trial - 1))
    pid=$(app_pid "$previous")
    [ -n "$pid" ] || fail "trial $trial: the running copy is gone"
    # The close and the new start, back to back in the new start's shell.
    if ((trial % 2 == 1)); then
        BEFORE_START="kill -TERM $pid;" start "r$trial"
    else
        BEFORE_START="tmux -L '$TMUX_SERVER' kill-window -t 'tollwick:=$previous';" start "r$trial"
    fi
    wait_until 10 runs_or_ended "r$trial" || fail "trial $trial: the new start neither ran nor ended"
    has_exited "r$trial" && fail "trial $trial: the new start ended: $(cat "$WORK/r$trial.stderr")"
    wait_until 10 gone "$pid" || fail "trial $trial: the closed copy still runs"
    [ "$(copies_running)" = 1 ] || fail "trial $trial: $(copies_running) copies running"
    if ((trial % 2 == 1)); then
        expect_exit "$previous" 0
        tmux -L "$TMUX_SERVER" kill-window -t "tollwick:=$previous"
    fi
done
echo "restart: ok"
