#!/usr/bin/env bash
# Nothing the user does to the terminal freezes the program: after a click, and after Ctrl-S, the
# minutes still tick on screen, and SIGTERM still closes it; after a stop and a continue it takes the terminal back at
# once (keypad mode too, which the shell may have reset meanwhile), with no key pressed; and no
# continue waits on a terminal that takes nothing.
. "$(dirname "$0")/lib.sh"

battery 80
start main TOLLWICK_MINUTE_MS=100
expect_text main "time running: 0h:1m"
# A click as a person makes one, the release well after the press: on "Refresh", with the reading
# changed, and then no key to come.
battery 70
mouse_button main press 3 $((ROWS_ - 1))
expect_text main " battery level : 70%"
mouse_button main release 3 $((ROWS_ - 1))
minutes=$(minutes_shown main)
wait_until 10 bash -c "(( \$(tmux -L '$TMUX_SERVER' capture-pane -p -t 'tollwick:=main' | sed -n 's/.*time running: 0h:\\([0-9]*\\)m.*/\\1/p') >= $((minutes + 3)) ))" ||
    fail "the minutes stopped after a click"
keys main C-s
expect_text main "time running: 0h:$((minutes + 8))m"
kill -TERM "$(app_pid main)"
expect_exit main 0
expect_restored main

battery 80
start stopped
expect_view stopped "$FIRST_REPORT_ON_BATTERY_80"
[ "$(pane_value stopped '#{keypad_cursor_flag}')" = 1 ] || fail "no keypad mode to begin with"
pid=$(app_pid stopped)
kill -STOP "$pid"
printf '\033[?1l\033>' >"$(pane_value stopped '#{pane_tty}')"  # as a shell resets it
[ "$(pane_value stopped '#{keypad_cursor_flag}')" = 0 ] || fail "keypad mode could not be reset"
kill -CONT "$pid"
wait_until 10 bash -c "[ \"\$(tmux -L '$TMUX_SERVER' display-message -p -t 'tollwick:=stopped' '#{keypad_cursor_flag}')\" = 1 ]" ||
    fail "keypad mode did not come back after the continue"

# Ctrl-Z where no shell can continue it: the terminal is put back and taken again at once.
keys stopped C-z
sleep 0.3
[ -n "$(app_pid stopped)" ] || fail "Ctrl-Z ended it"
expect_view stopped "$FIRST_REPORT_ON_BATTERY_80"
[ "$(pane_value stopped '#{alternate_on}')" = 1 ] || fail "not back on its screen after Ctrl-Z"
keys stopped -l x
expect_text stopped "developersx"
keys stopped C-c
expect_exit stopped 0
expect_restored stopped

# Continues while the terminal takes nothing (its output stopped): none of them waits on the
# terminal, so SIGTERM after a hundred of them, each delivered before the next is sent, still ends
# the program at once, well within the bound.
start flood
expect_view flood "$FIRST_REPORT_ON_BATTERY_80"
pid=$(app_pid flood)
output_flow flood off
for ((i = 0; i < 100; i++)); do
    kill -CONT "$pid"
    wait_until 10 signal_delivered "$pid" CONT || fail "a continue was never delivered"
done
kill -TERM "$pid"
wait_until 10 process_gone "$pid" && ended=1 || ended=0
output_flow flood on
((ended)) || fail "SIGTERM after continues on a terminal that takes nothing did not end it in 10 s"
expect_exit flood 0
echo "never frozen: ok"
