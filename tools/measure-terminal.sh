#!/usr/bin/env bash
# Measures the running program in a real terminal (tmux): the time from start to the first report
# on screen, the wake-ups per minute tick while idle (and between ticks at the real pace), and its
# resident memory. A measurement, not a test: it prints figures and fails only if it cannot run.
# Usage: tools/measure-terminal.sh [build folder]   (default build/host)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/host}
tollwick=$(realpath "$build/tollwick")
[ -x "$tollwick" ] || { echo "build $tollwick first (cmake --build --preset host)" >&2; exit 1; }
command -v tmux >/dev/null || { echo "tmux is needed: apt-get install tmux" >&2; exit 1; }

work=$(mktemp -d /tmp/tollwick-measure.XXXXXX)
server="tollwick-measure-$$"
trap 'tmux -L "$server" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
scripts/power-supply-tree.sh "$work/power" 80
mkdir -m 0700 "$work/run"

tmux -L "$server" -f /dev/null new-session -d -s measure -n idle -x 60 -y 24 "sleep 3600"

run() {  # NAME MINUTE_MS: starts Tollwick in a new window
    tmux -L "$server" new-window -d -n "$1" \
        "env LANG=C.UTF-8 TOLLWICK_POWER_SUPPLY_DIR='$work/power' TOLLWICK_RUNTIME_DIR='$work/run' TOLLWICK_MINUTE_MS=$2 '$tollwick'; sleep 3600"
}
shows_report() { tmux -L "$server" capture-pane -p -t "measure:=$1" | grep -q 'battery level'; }
pid_of() { pgrep -P "$(tmux -L "$server" display-message -p -t "measure:=$1" '#{pane_pid}')" -x tollwick; }
status_field() { awk -v field="$2:" '$1 == field { print $2 }' "/proc/$1/status"; }
stop() { kill -TERM "$(pid_of "$1")"; sleep 0.2; }
now_ns() { date +%s%N; }

# Start-up: from the start command to the report on the screen, as tmux shows it.
times=()
for attempt in 1 2 3 4 5; do
    start=$(now_ns)
    run "start$attempt" 60000
    until shows_report "start$attempt"; do :; done
    times+=($((($(now_ns) - start) / 1000000)))
    stop "start$attempt"
done
startup=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)

# Idle with a short minute: every wake-up a tick makes, counted as the process's voluntary
# context switches (each sleep in poll() that ends is one).
minute_ms=250
ticks=40
run ticking "$minute_ms"
until shows_report ticking; do sleep 0.01; done
pid=$(pid_of ticking)
sleep 1
before=$(status_field "$pid" voluntary_ctxt_switches)
sleep "$((ticks * minute_ms / 1000))"
after=$(status_field "$pid" voluntary_ctxt_switches)
rss=$(status_field "$pid" VmRSS)
hwm=$(status_field "$pid" VmHWM)
polls=""
if command -v strace >/dev/null; then
    polls=$(timeout -s INT 5 strace -p "$pid" -e trace=poll,ppoll -o "$work/strace" 2>/dev/null; grep -c 'poll(' "$work/strace" || true)
fi
stop ticking

# At the real pace: no wake-up at all between two ticks.
run quiet 60000
until shows_report quiet; do sleep 0.01; done
pid=$(pid_of quiet)
sleep 1
quiet_before=$(status_field "$pid" voluntary_ctxt_switches)
sleep 10
quiet_after=$(status_field "$pid" voluntary_ctxt_switches)
stop quiet

echo "start to first report on screen (median of 5): ${startup} ms   (all: ${times[*]})"
echo "wake-ups per minute tick while idle:           $(awk -v n=$((after - before)) -v t=$ticks 'BEGIN { printf "%.2f", n / t }') ($((after - before)) over $ticks ticks of $minute_ms ms)"
[ -z "$polls" ] || echo "poll calls in 5 s of ticks (20 ticks):        $polls"
echo "wake-ups in 10 s between real minute ticks:    $((quiet_after - quiet_before))"
echo "resident memory after $ticks ticks:            VmRSS $rss kB, VmHWM $hwm kB"
