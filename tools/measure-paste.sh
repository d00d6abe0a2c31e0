#!/usr/bin/env bash
# Measures a large paste into the running program in a real terminal (tmux), with a short minute:
# its resident memory before, after and at most, the longest time without a screen update until
# the paste is read and handled, the minute ticks that reach the screen against the minutes that
# passed, and how long SIGTERM takes to end it in the middle of a paste. A measurement, not a
# test: it prints figures and fails only if it cannot run. The screen updates are timed by strace,
# which watches only the program's writes to the terminal; its own cost is shown beside, from an
# idle run under it.
# Usage: tools/measure-paste.sh [build folder or tollwick program]   (default build/host)
#        PASTE_MB (default 10) and MINUTE_MS (default 100) change the paste and the minute.
set -euo pipefail
trap 'echo "measure-paste: line $LINENO failed" >&2' ERR
cd "$(dirname "$0")/.."
. tools/measured-program.sh
measured_program "${1:-}"
for tool in tmux strace; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
paste_mb=${PASTE_MB:-10}
minute_ms=${MINUTE_MS:-100}

work=$(mktemp -d /tmp/tollwick-paste.XXXXXX)
server="tollwick-paste-$$"
trap 'tmux -L "$server" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
scripts/power-supply-tree.sh "$work/power" 80 >/dev/null
mkdir -m 0700 "$work/run"
head -c $((paste_mb << 20)) <(yes 'the quick brown fox jumps over the lazy dog 0123456789') >"$work/paste"
tmux -L "$server" -f /dev/null new-session -d -s measure -n idle -x 60 -y 24 "sleep 3600"
tmux -L "$server" load-buffer -b paste "$work/paste"

run() {  # NAME [PREFIX]: starts Tollwick in a new window
    tmux -L "$server" new-window -d -n "$1" \
        "${2:-} env LANG=C.UTF-8 TOLLWICK_POWER_SUPPLY_DIR='$work/power' TOLLWICK_RUNTIME_DIR='$work/run' TOLLWICK_MINUTE_MS=$minute_ms '$tollwick'; sleep 3600"
}
screen() { tmux -L "$server" capture-pane -p -t "measure:=$1"; }
wait_for() { local end=$((SECONDS + 20)); until screen "$1" | grep -qF -- "$2"; do ((SECONDS < end)) || return 1; sleep 0.02; done; }
# The Tollwick process in window NAME, under strace or not: the one in the pane's session.
pid_of() {
    local session end=$((SECONDS + 20)) pid=""
    session=$(tmux -L "$server" display-message -p -t "measure:=$1" '#{pane_pid}')
    until pid=$(pgrep -s "$session" -x tollwick); do
        ((SECONDS < end)) || { echo "no Tollwick in window $1" >&2; exit 1; }
        sleep 0.02
    done
    echo "$pid"
}
minutes_shown() { screen "$1" | sed -n 's/.*time running: \([0-9]*\)h:\([0-9]*\)m.*/\1 \2/p' | awk '{ print $1 * 60 + $2 }'; }
stop() {  # NAME: SIGTERM to window NAME's Tollwick, and wait until it is gone
    local pid
    pid=$(pid_of "$1")
    kill -TERM "$pid"
    while kill -0 "$pid" 2>/dev/null; do sleep 0.02; done
}
rss_kb() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$1/status"; }
read_bytes() { awk '$1 == "rchar:" { print $2 }' "/proc/$1/io"; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# The longest gap, in ms, between the screen updates in an strace log of -ttt lines, from the
# first update at or after START_S (seconds since the epoch) to END_S.
longest_gap() {
    awk -v start="$2" -v end="$3" '$3 ~ /^write\(/ && $2 >= start && $2 <= end {
        if (last != "" && ($2 - last) * 1000 > gap) gap = ($2 - last) * 1000
        last = $2
    } END { printf "%.0f", gap }' "$1"
}

# A whole paste under strace: memory, screen updates and ticks, until the program has read it all.
trace_prefix() { echo "strace -f -qq --seccomp-bpf -ttt -e trace=write -o '$work/$1.trace'"; }
run pasted "$(trace_prefix pasted)"
wait_for pasted "made with care"
sleep 1
pid=$(pid_of pasted)
rss_before=$(rss_kb "$pid")
read_before=$(read_bytes "$pid")
minutes_before=$(minutes_shown pasted)
start=$(now_ms)
tmux -L "$server" paste-buffer -b paste -t "measure:=pasted"
until (($(read_bytes "$pid") - read_before >= paste_mb << 20)); do
    (($(now_ms) - start < 600000)) || { echo "the paste did not go in within 10 minutes" >&2; exit 1; }
    sleep 0.05
done
read_all=$(now_ms)
# Until the last of it is handled: a report shown from its first line with nothing typed after it.
sleep 0.5
until [ -n "$(minutes_shown pasted)" ]; do
    (($(now_ms) - start < 600000)) || { echo "no report after the paste within 10 minutes" >&2; exit 1; }
    sleep 0.05
done
end=$(now_ms)
minutes_after=$(minutes_shown pasted)
rss_after=$(rss_kb "$pid")
rss_peak=$(awk '$1 == "VmHWM:" { print $2 }' "/proc/$pid/status")
gap=$(longest_gap "$work/pasted.trace" "$(awk -v t="$start" 'BEGIN { printf "%.3f", t / 1000 }')" \
    "$(awk -v t="$end" 'BEGIN { printf "%.3f", t / 1000 }')")
stop pasted

# The same time idle under strace: the longest gap it shows there is the minute and strace's own.
run idle_traced "$(trace_prefix idle)"
wait_for idle_traced "made with care"
sleep 1
idle_start=$(now_ms)
sleep "$(awk -v ms=$((end - start)) 'BEGIN { printf "%.3f", ms / 1000 }')"
idle_gap=$(longest_gap "$work/idle.trace" "$(awk -v t="$idle_start" 'BEGIN { printf "%.3f", t / 1000 }')" \
    "$(awk -v t="$(now_ms)" 'BEGIN { printf "%.3f", t / 1000 }')")
stop idle_traced

# SIGTERM 3 s into a paste, without strace: the time until the process is gone.
run ended
wait_for ended "made with care"
pid=$(pid_of ended)
tmux -L "$server" paste-buffer -b paste -t "measure:=ended"
sleep 3
sent=$(now_ms)
kill -TERM "$pid"
while kill -0 "$pid" 2>/dev/null; do
    (($(now_ms) - sent < 60000)) || { kill -KILL "$pid"; break; }
    sleep 0.01
done
term_delay=$(($(now_ms) - sent))

echo "paste of $paste_mb MB, minute of $minute_ms ms, $tollwick"
echo "time to read the paste, and to show a report: $((read_all - start)) ms, $((end - start)) ms"
echo "resident memory before, after and at most:    $rss_before kB, $rss_after kB, $rss_peak kB"
echo "longest time without a screen update:         $gap ms (idle under strace, same span: $idle_gap ms)"
echo "minute ticks on screen meanwhile:             $((minutes_after - minutes_before)) for $(((end - start) / minute_ms)) minutes passed"
echo "SIGTERM 3 s into the paste ended it after:    $term_delay ms"
