#!/usr/bin/env bash
# Measures what the terminal program promises around its report, in a real terminal (tmux): how
# many copies stay running when STARTS starts (default 20) are released at once and how many of
# the others were answered, how many minute ticks reach the screen while Ctrl-S is held, what one
# typed letter costs with 1,000 power supplies (files opened, CPU time), the CPU time a copy with
# no descriptor to spare uses after a second start, and the copies left when a start follows the
# loss of the lock's name. A measurement, not a test: it prints figures and fails only if it
# cannot run.
# Usage: [STARTS=n] [TRIALS=n] tools/measure-promises.sh [build folder or tollwick program]
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/measured-program.sh
measured_program "${1:-}"
for tool in tmux flock strace prlimit; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done

work=$(mktemp -d /tmp/tollwick-promises.XXXXXX)
server="tollwick-promises-$$"
trap 'tmux -L "$server" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -m 0700 "$work/run"
supplies() {  # FOLDER COUNT: one battery at 80 percent and COUNT-1 adapters, offline
    mkdir -p "$1/BAT0"
    printf 'Battery\n' >"$1/BAT0/type"; printf '1\n' >"$1/BAT0/present"
    printf 'Discharging\n' >"$1/BAT0/status"; printf '80\n' >"$1/BAT0/capacity"
    for ((i = 1; i < $2; i++)); do
        mkdir -p "$1/AC$i"; printf 'Mains\n' >"$1/AC$i/type"; printf '0\n' >"$1/AC$i/online"
    done
}
supplies "$work/one" 2
supplies "$work/many" 1000
tmux -L "$server" -f /dev/null new-session -d -s measure -n idle -x 60 -y 24 "sleep 3600"

run() {  # NAME POWER MINUTE_MS [PREFIX]: starts Tollwick in a new window; its errors go to $work/NAME.err
    tmux -L "$server" new-window -d -n "$1" \
        "${4:-} env LANG=C.UTF-8 TOLLWICK_POWER_SUPPLY_DIR='$2' TOLLWICK_RUNTIME_DIR='$work/run' TOLLWICK_MINUTE_MS=$3 '$tollwick' 2>'$work/$1.err'; sleep 3600"
}
screen() { tmux -L "$server" capture-pane -p -t "measure:=$1"; }
shows() { screen "$1" | grep -qF -- "$2"; }
wait_for() { local end=$((SECONDS + 10)); until shows "$1" "$2"; do ((SECONDS < end)) || return 1; sleep 0.02; done; }
pid_of() { pgrep -P "$(tmux -L "$server" display-message -p -t "measure:=$1" '#{pane_pid}')" -x "${2:-tollwick}" || true; }
minutes_shown() { screen "$1" | sed -n 's/.*time running: \([0-9]*\)h:\([0-9]*\)m.*/\1 \2/p' | awk '{ print $1 * 60 + $2 }'; }

# STARTS starts released at once: each waits for a shared lock that a holder of its own keeps
# exclusively until all of them wait.
trials=${TRIALS:-10}
starts=${STARTS:-20}
left=()
answered=0
touch "$work/barrier"
for ((trial = 1; trial <= trials; trial++)); do
    flock -o -x "$work/barrier" sleep 600 &
    holder=$!
    until ! flock -n -s "$work/barrier" true; do sleep 0.01; done
    for ((i = 1; i <= starts; i++)); do
        run "t${trial}s$i" "$work/one" 60000 "flock -s '$work/barrier' true;"
    done
    sleep 1
    sleeper=$(pgrep -P "$holder" || true)
    kill "$holder" ${sleeper:+"$sleeper"}
    wait "$holder" 2>/dev/null || true
    sleep 3  # every start has found the running copy or shown its own by now
    count=0
    for ((i = 1; i <= starts; i++)); do
        pid=$(pid_of "t${trial}s$i")
        [ -z "$pid" ] || { count=$((count + 1)); kill -TERM "$pid"; }
        ! grep -q "brought forward" "$work/t${trial}s$i.err" || answered=$((answered + 1))
    done
    left+=("$count")
    sleep 0.3
    for ((i = 1; i <= starts; i++)); do tmux -L "$server" kill-window -t "measure:=t${trial}s$i"; done
done

# Ctrl-S held for 3 s with a minute of 100 ms: about 30 ticks should reach the screen.
run held "$work/one" 100
wait_for held "time running: 0h:1m"
tmux -L "$server" send-keys -t "measure:=held" C-s
before=$(minutes_shown held)
sleep 3
after=$(minutes_shown held)
held_pid=$(pid_of held)
kill -TERM "$held_pid"  # still under Ctrl-S
sleep 0.5
ended=$([ -z "$(pid_of held)" ] && echo yes || echo no)
tmux -L "$server" send-keys -t "measure:=held" C-q
[ "$ended" = yes ] || kill -KILL "$held_pid" 2>/dev/null || true

# One typed letter with 1,000 supplies, once the first report is on screen and no tick is due.
run typed "$work/many" 60000 "strace -f -qq -e trace=openat,open -o '$work/trace'"
wait_for typed "made with care"
sleep 0.3
opens_before=$(wc -l <"$work/trace")
tmux -L "$server" send-keys -t "measure:=typed" -l x
wait_for typed "developersx"
sleep 0.3
opens=$(($(wc -l <"$work/trace") - opens_before))
kill -TERM "$(pgrep -P "$(pid_of typed strace)" -x tollwick)"
sleep 0.5
run timed "$work/many" 60000
wait_for timed "made with care"
sleep 0.3
pid=$(pid_of timed)
cpu_before=$(cut -d' ' -f1 "/proc/$pid/schedstat")
tmux -L "$server" send-keys -t "measure:=timed" -l x
wait_for timed "developersx"
sleep 0.3
cpu_after=$(cut -d' ' -f1 "/proc/$pid/schedstat")
kill -TERM "$pid"
sleep 0.5

# No descriptor to spare: the running copy's limit lowered to what it holds, then a second start.
run spare "$work/one" 60000
wait_for spare "made with care"
pid=$(pid_of spare)
prlimit --pid "$pid" --nofile="$(find "/proc/$pid/fd" -mindepth 1 | wc -l)"
run asking "$work/one" 60000
sleep 0.5
spare_before=$(cut -d' ' -f1 "/proc/$pid/schedstat")
sleep 2
starved_cpu=$((($(cut -d' ' -f1 "/proc/$pid/schedstat") - spare_before) / 1000000))
kill -TERM "$pid"
sleep 0.5

# The lock loses its name under a running copy, and another start follows.
lost=()
for way in lock_deleted lock_renamed_over folder_remade folder_renamed; do
    run "$way-a" "$work/one" 60000
    wait_for "$way-a" "made with care"
    case $way in
        lock_deleted) rm "$work/run/tollwick.lock" ;;
        lock_renamed_over) touch "$work/other" && mv "$work/other" "$work/run/tollwick.lock" ;;
        folder_remade) rm -rf "$work/run" 2>/dev/null || true; mkdir -m 0700 "$work/run" 2>/dev/null || true ;;
        folder_renamed) mv "$work/run" "$work/run.old"; mkdir -m 0700 "$work/run" 2>/dev/null || true ;;
    esac
    run "$way-b" "$work/one" 60000
    sleep 1
    count=0
    for name in "$way-a" "$way-b"; do
        pid=$(pid_of "$name")
        [ -z "$pid" ] || { count=$((count + 1)); kill -TERM "$pid"; }
    done
    lost+=("$way: $count")
    sleep 0.3
    rm -rf "$work/run" "$work/run.old"
    mkdir -m 0700 "$work/run"
done

echo "copies left by $starts simultaneous starts ($trials trials): ${left[*]}"
echo "second starts answered: $answered of $((trials * (starts - 1)))"
echo "minute ticks on screen during 3 s of Ctrl-S (minute 100 ms): $((after - before)); SIGTERM under Ctrl-S ended it: $ended"
echo "a typed letter with 1,000 supplies: $opens files opened, $(((cpu_after - cpu_before) / 1000)) us of CPU"
echo "CPU time in the 2 s after a second start, no descriptor to spare: $starved_cpu ms"
echo "copies left after a start that follows the lock's loss: ${lost[*]}"
