#!/usr/bin/env bash
# A 10 MB paste, far more than the view holds: while it goes in, the program's memory stays where
# it was and every minute tick reaches the screen; SIGTERM in the middle of one ends the program
# with the terminal put back.
. "$(dirname "$0")/lib.sh"

MINUTE_MS=250
PASTE_BYTES=$((10 << 20))
battery 80
# AddressSanitizer's fake stacks for use after return grow with GCC 14's: they are no memory of the
# program's, and would be counted as its growth.
start main TOLLWICK_MINUTE_MS=$MINUTE_MS ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_stack_use_after_return=0"
expect_text main "time running: 0h:1m"
pid=$(app_pid main)
rss_kb() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$pid/status"; }
read_bytes() { awk '$1 == "rchar:" { print $2 }' "/proc/$pid/io"; }
shows_minutes() { [ -n "$(minutes_shown main)" ]; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
paste() { tmux -L "$TMUX_SERVER" paste-buffer -b paste -t "tollwick:=main"; }

head -c $PASTE_BYTES <(yes 'the quick brown fox jumps over the lazy dog 0123456789') >"$WORK/paste"
tmux -L "$TMUX_SERVER" load-buffer -b paste "$WORK/paste"
rss_before=$(rss_kb)
read_before=$(read_bytes)
minutes_before=$(minutes_shown main)
started=$(now_ms)
paste
rss_most=$rss_before
until (($(read_bytes) - read_before >= PASTE_BYTES)); do
    (($(now_ms) - started < 240000)) || fail "the paste did not go in within 4 minutes"
    rss=$(rss_kb)
    ((rss <= rss_most)) || rss_most=$rss
    sleep 0.05
done
rss_after=$(rss_kb)
((rss_after <= rss_most)) || rss_most=$rss_after
# The next tick's report is shown from its first line, and nothing is typed after it.
wait_until 10 shows_minutes || fail "no report came after the paste"
minutes=$(($(minutes_shown main) - minutes_before))
passed=$((($(now_ms) - started) / MINUTE_MS))
((rss_most - rss_before <= 4096)) ||
    fail "the memory grew from $rss_before kB to $rss_most kB during the paste and was $rss_after kB after it"
# The screen is read up to a tick late at either end.
((minutes >= passed - 2)) || fail "$minutes minute ticks reached the screen while $passed minutes passed"

# The second paste is held still once it is under way (SIGSTOP, at once: the bytes read are
# counted with shell builtins alone), so that SIGTERM comes in its middle however fast the machine.
read_before=$(read_bytes)
paste
read_now() {  # into $read
    local key value
    while read -r key value; do
        [ "$key" != rchar: ] || { read=$value && return; }
    done <"/proc/$pid/io"
}
deadline=$((SECONDS + 60))
read_now
until ((read - read_before > 100000)); do
    ((SECONDS < deadline)) || fail "the second paste did not go in"
    read_now
done
kill -STOP "$pid"
taken=$(($(read_bytes) - read_before))
kill -TERM "$pid"
kill -CONT "$pid"
((taken < PASTE_BYTES)) || fail "the second paste was over before SIGTERM"
expect_exit main 0 10
# The rest of the paste goes on to the shell, whose screen it fills.
expect_modes_restored main
echo "paste: ok (memory $rss_before -> $rss_most -> $rss_after kB, $minutes ticks for $passed minutes)"
