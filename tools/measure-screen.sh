#!/usr/bin/env bash
# Measures how the terminal program's screen holds up, in a real terminal (tmux): how long SIGTERM
# takes to end it after many continues (SIGCONT) while the terminal's output is stopped, and the
# memory and CPU time a huge terminal (10000 x 10000) costs it. A measurement, not a test: it
# prints figures and fails only if it cannot run. A program that takes more than 4 GB for the huge
# terminal is ended there, and the figure shown as more than that.
# Usage: tools/measure-screen.sh [build folder or tollwick program]   (default build/host)
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/measured-program.sh
measured_program "${1:-}"
command -v tmux >/dev/null || { echo "tmux is needed: apt-get install tmux" >&2; exit 1; }

work=$(mktemp -d /tmp/tollwick-screen.XXXXXX)
server="tollwick-screen-$$"
trap 'tmux -L "$server" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
scripts/power-supply-tree.sh "$work/power" 80 >/dev/null
mkdir -m 0700 "$work/run"
tmux -L "$server" -f /dev/null new-session -d -s measure -n idle -x 60 -y 24 "sleep 3600"

run() {  # NAME: starts Tollwick in a new window
    tmux -L "$server" new-window -d -n "$1" \
        "env LANG=C.UTF-8 TOLLWICK_POWER_SUPPLY_DIR='$work/power' TOLLWICK_RUNTIME_DIR='$work/run' '$tollwick'; sleep 3600"
}
shows_report() { tmux -L "$server" capture-pane -p -t "measure:=$1" | grep -q 'battery level'; }
pid_of() { pgrep -P "$(tmux -L "$server" display-message -p -t "measure:=$1" '#{pane_pid}')" -x tollwick || true; }
now_ns() { date +%s%N; }
ms_since() { echo $((($(now_ns) - $1) / 1000000)); }
# The output of window NAME's terminal stopped (off) or going again (on), as Ctrl-S and Ctrl-Q do.
output_flow() {
    perl -MPOSIX -MFcntl -e 'sysopen(my $tty, $ARGV[0], O_RDWR | O_NOCTTY) or die "$ARGV[0]: $!\n";
        POSIX::tcflow(fileno($tty), $ARGV[1] eq "off" ? POSIX::TCOOFF : POSIX::TCOON) or die "tcflow: $!\n"' \
        "$(tmux -L "$server" display-message -p -t "measure:=$1" '#{pane_tty}')" "$2"
}
cont_pending() { (((0x$(awk '$1 == "ShdPnd:" { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0) >> 17) & 1)); }

# SIGTERM after COUNT continues, each delivered before the next is sent, with the output stopped.
term_after_continues() {
    local name="cont$1" pid start
    run "$name"
    until shows_report "$name"; do sleep 0.01; done
    pid=$(pid_of "$name")
    output_flow "$name" off
    for ((i = 0; i < $1; i++)); do
        kill -CONT "$pid"
        while cont_pending "$pid"; do :; done
    done
    start=$(now_ns)
    kill -TERM "$pid"
    while kill -0 "$pid" 2>/dev/null; do sleep 0.005; done
    ms_since "$start"
    output_flow "$name" on
}
term20=$(term_after_continues 20)
term100=$(term_after_continues 100)

# The huge terminal: from the resize to the bar on row 1000 (a bounded picture) or on the last
# row, the peak memory and the CPU time it took.
ceiling_kb=$((4 * 1024 * 1024))
run huge
until shows_report huge; do sleep 0.01; done
pid=$(pid_of huge)
cpu_before=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
start=$(now_ns)
tmux -L "$server" resize-window -t "measure:=huge" -x 10000 -y 10000
outcome=""
while [ -z "$outcome" ]; do
    peak=$(awk '$1 == "VmHWM:" { print $2 }' "/proc/$pid/status" 2>/dev/null || echo gone)
    if [ "$peak" = gone ]; then
        outcome="ended ($(tmux -L "$server" capture-pane -p -t "measure:=huge" -S 0 -E 3 | tr -s ' ' | head -c 200))"
    elif ((peak > ceiling_kb)); then
        cpu=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
        kill -KILL "$pid"
        outcome="more than $((ceiling_kb / 1024)) MB after $(ms_since "$start") ms, stopped there"
    elif tmux -L "$server" capture-pane -p -t "measure:=huge" -S 999 -E 999 | grep -q '^ Refresh' ||
        tmux -L "$server" capture-pane -p -t "measure:=huge" -S 9999 -E 9999 | grep -q '^ Refresh'; then
        cpu=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
        outcome="drawn in $(ms_since "$start") ms, peak $((peak / 1024)) MB (VmHWM)"
    else
        sleep 0.05
    fi
done
ticks=$(getconf CLK_TCK)
cpu_ms=$(((${cpu:-$cpu_before} - cpu_before) * 1000 / ticks))

echo "SIGTERM to the end after 20 continues, output stopped:   ${term20} ms"
echo "SIGTERM to the end after 100 continues, output stopped:  ${term100} ms"
echo "a 10000 x 10000 terminal: $outcome; ${cpu_ms} ms of CPU"
