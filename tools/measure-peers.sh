#!/usr/bin/env bash
# Tollwick beside programs that watch the same battery, per tick, in one run on one power-supply
# tree: a minimal C reader as the physical limit (bench/limit_reader.c: three files held open,
# one pread each and one write per tick), i3status with a battery module at interval 60 and at
# interval 1 (its ticks nearest Tollwick's pace here), and `acpi -b` for start-up. The tree is mounted over
# /sys/class/power_supply in a private mount namespace (acpi reads only that folder), so this needs
# root. Tollwick and the limit tick every TICK_MS (a minute's work, made faster); i3status ticks at
# its own pace. Over one window, each program runs three times: plain (wake-ups as voluntary
# context switches, CPU time from /proc/PID/schedstat, heap allocations counted by a preloaded
# counter), under strace -c -f (system calls, files opened) and under callgrind (user
# instructions). A tick is a line written (the peers), a poll() (Tollwick under strace) or TICK_MS
# passed (Tollwick otherwise). Tollwick runs idle in a terminal of 80 x 24 and of 200 x 60, and in
# 80 x 24 on a tree of its own whose battery level changes at every tick (its capacity rewritten in
# place twice a tick, as the kernel rewrites it). The same is done for Tollwick and the limit over a
# tree of 100 batteries. Start-up is timed in a pseudo-terminal by bench/startup_time.c, to the first report on
# screen (at 80 x 24 and at 200 x 60) and for the whole process of `--version`, beside the whole
# process of `acpi -b`, of `acpi -v` (its version print, the peer of `--version`) and of `true`,
# which is what the harness itself takes.
# Usage: tools/measure-peers.sh [build folder] [window seconds]   (defaults build/host, 130)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
need_packages tmux i3status acpi strace valgrind gcc libc6-dev python3 util-linux
build=${1:-build/host}
window=${2:-130}
tollwick=$(realpath "$build/tollwick")
[ -x "$tollwick" ] || { echo "build $tollwick first (cmake --build --preset host)" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "run as root: the tree is mounted in a private mount namespace" >&2; exit 1; }

work=$(mktemp -d /tmp/tollwick-peers.XXXXXX)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/limit" bench/limit_reader.c
cc -O2 -shared -fPIC -o "$work/count_allocations.so" bench/count_allocations.c -ldl
cc -O2 -o "$work/startup_time" bench/startup_time.c

# The one-battery tree from the common maker, with what the peers read too; the 100-battery tree
# is its battery copied as BAT1 to BAT99.
scripts/power-supply-tree.sh "$work/power" 80 voltage_now=12000000 charge_now=4000000 charge_full=5000000 \
    current_now=1000000
cat >"$work/power/BAT0/uevent" <<'UEVENT'
POWER_SUPPLY_NAME=BAT0
POWER_SUPPLY_STATUS=Discharging
POWER_SUPPLY_PRESENT=1
POWER_SUPPLY_VOLTAGE_NOW=12000000
POWER_SUPPLY_CURRENT_NOW=1000000
POWER_SUPPLY_CHARGE_FULL=5000000
POWER_SUPPLY_CHARGE_NOW=4000000
POWER_SUPPLY_CAPACITY=80
UEVENT
cp -r "$work/power" "$work/power-level"
cp -r "$work/power" "$work/power100"
for ((i = 1; i < 100; i++)); do cp -r "$work/power100/BAT0" "$work/power100/BAT$i"; done
# The output format named, as the one it would detect in a pipe: its detection now and then
# aborts the start.
for interval in 60 1; do
    printf 'general {\n    output_format = "none"\n    interval = %s\n}\norder += "battery 0"\nbattery 0 {\n    format = "%%status %%percentage %%remaining"\n}\n' \
        "$interval" >"$work/i3status-$interval.conf"
done

# The run itself is in the work folder, which goes at the end with whatever a program or a command
# leaves in its current folder; nothing lands in the tree.
cd "$work"
export work tollwick window
unshare -m bash ${MEASURE_TRACE:+-x} -s <<'INSIDE'
set -euo pipefail
mount --make-rprivate /
mount --bind "$work/power" /sys/class/power_supply
TICK_MS=250
batteries100=$(printf 'BAT%s ' $(seq 0 99))

field() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"; }
cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }
allocations() {  # PID NAME: the preloaded counter, read from the process's memory
    python3 -c 'import sys; a = int(open(sys.argv[2]).read(), 16); f = open(f"/proc/{sys.argv[1]}/mem", "rb"); f.seek(a); print(int.from_bytes(f.read(8), "little"))' \
        "$1" "$work/alloc.$2"
}
lines() { wc -l <"$1"; }

# NAME MODE COMMAND...: starts one instance and notes its process; MODE is plain, strace or
# callgrind. Its output goes to $work/out.NAME.MODE; Tollwick (NAME tollwick*) runs in a tmux window.
declare -A pid
changer=
# A run that stops half-way leaves nothing running.
trap 'for p in "${pid[@]}" $changer; do kill "$p" 2>/dev/null || true; done; tmux -L peers kill-server 2>/dev/null || true' EXIT
start() {
    local name=$1 mode=$2; shift 2
    local prefix=()
    case $mode in
        plain) prefix=(env LD_PRELOAD="$work/count_allocations.so" COUNT_ALLOCATIONS_FILE="$work/alloc.$name") ;;
        callgrind) prefix=(valgrind -q --tool=callgrind --trace-children=yes --callgrind-out-file="$work/callgrind.$name.%p") ;;
    esac
    if [[ $name == tollwick* ]]; then
        local session=small
        [[ $name != tollwick200 ]] || session=large
        pid[$name.$mode]=$(tmux -L peers new-window -d -t "$session:" -P -F '#{pane_pid}' -n "$name-$mode" \
            "exec $(printf '%q ' "${prefix[@]}" "$@") 2>$work/err.$name.$mode")
    else
        "${prefix[@]}" "$@" >"$work/out.$name.$mode" 2>"$work/err.$name.$mode" &
        pid[$name.$mode]=$!
    fi
}

# BAT0's capacity in FOLDER rewritten in place every half tick, 80 down to 41 and round again: every
# tick reads a level the last one did not. The wait is a timed read of a pipe that stays empty.
change_level() {
    local percent=80 wait
    wait=$(awk -v ms=$TICK_MS 'BEGIN { print ms / 2000 }')
    mkfifo "$work/never"
    exec 9<>"$work/never"
    while :; do
        percent=$((percent > 41 ? percent - 1 : 80))
        printf '%d\n' "$percent" 1<>"$1/BAT0/capacity"
        read -r -t "$wait" -u 9 || true
    done
}
change_level "$work/power-level" &
changer=$!

tmux -L peers -f /dev/null new-session -d -s small -x 80 -y 24 -n idle "sleep 3600"
tmux -L peers new-session -d -s large -x 200 -y 60 -n idle "sleep 3600"
tollwick_cmd=(env LANG=C.UTF-8 TOLLWICK_MINUTE_MS=$TICK_MS "$tollwick")
programs=(tollwick tollwick_level tollwick200 limit i3status60 i3status1 tollwick100 limit100)
command_of() {
    case $1 in
        tollwick | tollwick200) echo "${tollwick_cmd[@]}" ;;
        tollwick_level) echo env TOLLWICK_POWER_SUPPLY_DIR="$work/power-level" "${tollwick_cmd[@]}" ;;
        tollwick100) echo env TOLLWICK_POWER_SUPPLY_DIR="$work/power100" "${tollwick_cmd[@]}" ;;
        limit) echo "$work/limit" /sys/class/power_supply $TICK_MS ;;
        limit100) echo "$work/limit" "$work/power100" $TICK_MS $batteries100 ;;
        i3status60) echo i3status -c "$work/i3status-60.conf" ;;
        i3status1) echo i3status -c "$work/i3status-1.conf" ;;
    esac
}
for name in "${programs[@]}"; do
    # Each copy of Tollwick is a first start: one runtime folder each.
    mkdir -m 0700 -p "$work/run.$name.plain" "$work/run.$name.strace" "$work/run.$name.callgrind"
    for mode in plain strace callgrind; do
        # shellcheck disable=SC2046
        start "$name" "$mode" env TOLLWICK_RUNTIME_DIR="$work/run.$name.$mode" $(command_of "$name")
    done
done
sleep 3
declare -A t0_lines t0_switches t0_cpu t0_alloc tracer
for key in "${!pid[@]}"; do
    kill -0 "${pid[$key]}" 2>/dev/null || { echo "$key did not start: $(cat "$work/err.$key" 2>/dev/null)" >&2; exit 1; }
done
# The window: every count is taken at its start and its end.
for name in "${programs[@]}"; do
    p=${pid[$name.plain]}
    t0_switches[$name]=$(field "$p" voluntary_ctxt_switches); t0_cpu[$name]=$(cpu_ns "$p"); t0_alloc[$name]=$(allocations "$p" "$name")
    for mode in plain strace callgrind; do
        t0_lines[$name.$mode]=$(lines "$work/out.$name.$mode" 2>/dev/null || echo 0)
    done
    strace -c -f -o "$work/strace.$name" -p "${pid[$name.strace]}" 2>/dev/null &
    tracer[$name]=$!
    callgrind_control -z "${pid[$name.callgrind]}" >/dev/null 2>&1
done
sleep "$window"
declare -A ticks syscalls opens failed instructions wakeups cpu heap
for name in "${programs[@]}"; do
    p=${pid[$name.plain]}
    switches=$(( $(field "$p" voluntary_ctxt_switches) - t0_switches[$name] ))
    used=$(( $(cpu_ns "$p") - t0_cpu[$name] ))
    made=$(( $(allocations "$p" "$name") - t0_alloc[$name] ))
    callgrind_control -d "${pid[$name.callgrind]}" >/dev/null 2>&1
    for mode in plain strace callgrind; do
        if [[ $name == tollwick* ]]; then
            n=$(( window * 1000 / TICK_MS ))
        else
            n=$(( $(lines "$work/out.$name.$mode") - t0_lines[$name.$mode] ))
        fi
        ticks[$name.$mode]=$n
    done
    per() { awk -v a="$1" -v n="$2" 'BEGIN { v = n > 0 ? a / n : 0; if (v >= 1000) printf "%d", v; else printf "%.4g", v }'; }
    wakeups[$name]=$(per "$switches" "${ticks[$name.plain]}")
    cpu[$name]=$(per "$((used / 1000))" "${ticks[$name.plain]}")
    heap[$name]=$(per "$made" "${ticks[$name.plain]}")
    dump=$(ls -t "$work"/callgrind."$name".* | head -1)
    ir=$(awk '/^(summary|totals):/ { print $2; exit }' "$dump")
    instructions[$name]=$(per "$ir" "${ticks[$name.callgrind]}")
done
for name in "${programs[@]}"; do
    kill -INT "${tracer[$name]}"
done
wait "${tracer[@]}" 2>/dev/null || true
for name in "${programs[@]}"; do
    read -r c o f polls < <(awk '$NF == "total" { calls = $4 }
         $NF == "openat" || $NF == "open" { opens += $4; failed += ($5 ~ /^[0-9]+$/) ? $5 : 0 }
         $NF == "poll" { polls = $4 }
         END { print calls + 0, opens + 0, failed + 0, polls + 0 }' "$work/strace.$name")
    # Idle, Tollwick sleeps in poll() once a tick: the exact count of its traced ticks.
    [[ $name != tollwick* ]] || ticks[$name.strace]=$polls
    syscalls[$name]=$(per "$c" "${ticks[$name.strace]}")
    opens[$name]=$(per "$o" "${ticks[$name.strace]}")
    failed[$name]=$(per "$f" "${ticks[$name.strace]}")
done
for name in "${programs[@]}"; do
    for mode in plain strace callgrind; do kill "${pid[$name.$mode]}" 2>/dev/null || true; done
done
tmux -L peers kill-server 2>/dev/null || true
kill "$changer"

# Start-up, in a pseudo-terminal: to the first report on screen (Tollwick), the first line (the
# peers), and the whole process of acpi -b, Tollwick --version and true (the harness's own cost).
# Each is the median of 25 starts, taken as 5 rounds of 5 that go through every program in turn,
# so that a busy moment of the machine falls on all of them alike.
mkdir -m 0700 "$work/run.startup"
startup_names=(true acpi acpi_version version tollwick tollwick200 limit i3status60 i3status1)
startup_of() {
    case $1 in
        true) echo -- true ;;
        acpi) echo -- acpi -b ;;
        acpi_version) echo -- acpi -v ;;
        version) echo -- "$tollwick" --version ;;
        tollwick) echo --until level -- "$tollwick" ;;
        tollwick200) echo --size 200x60 --until level -- "$tollwick" ;;
        limit) echo --until 80 -- "$work/limit" /sys/class/power_supply 60000 ;;
        i3status60) echo --until 80 -- i3status -c "$work/i3status-60.conf" ;;
        i3status1) echo --until 80 -- i3status -c "$work/i3status-1.conf" ;;
    esac
}
declare -A startup startup_spread starts
for round in 1 2 3 4 5; do
    for name in "${startup_names[@]}"; do
        # shellcheck disable=SC2046
        starts[$name]+=" $(env TERM=xterm LANG=C.UTF-8 TOLLWICK_RUNTIME_DIR="$work/run.startup" \
            "$work/startup_time" 5 $(startup_of "$name") | cut -d' ' -f2-)"
    done
done
for name in "${startup_names[@]}"; do
    read -r startup[$name] startup_spread[$name] < <(tr ' ' '\n' <<<"${starts[$name]}" | grep . | sort -n |
        awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)], v[1] "-" v[NR] }')
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 > 0) printf "%.2f", a / b; else printf "-" }'; }
row() {  # LABEL ARRAY
    local -n values=$2
    printf '| %-26s | %10s | %10s | %10s | %8s | %10s | %10s | %8s | %8s |\n' "$1" "${values[tollwick]}" \
        "${values[tollwick_level]:--}" "${values[tollwick200]}" "${values[limit]}" "${values[i3status60]}" \
        "${values[i3status1]}" "$(ratio "${values[tollwick]}" "${values[limit]}")" \
        "$(ratio "${values[i3status60]}" "${values[limit]}")"
}
declare -A opened
for name in "${programs[@]}"; do opened[$name]="${opens[$name]} (${failed[$name]})"; done
echo "per tick, over a window of $window s (Tollwick and the limit tick every $TICK_MS ms):"
printf '| %-26s | %10s | %10s | %10s | %8s | %10s | %10s | %8s | %8s |\n' "" Tollwick "T, level" "T, 200x60" limit \
    "i3status 60" "i3status 1" "T/limit" "i3/limit"
row "voluntary wake-ups" wakeups
row "system calls" syscalls
row "files opened (failing)" opened
row "user instructions" instructions
row "heap allocations" heap
row "CPU time (us)" cpu
row "start to first report (ms)" startup
echo "Tollwick, level changing / idle: instructions $(ratio "${instructions[tollwick_level]}" "${instructions[tollwick]}")," \
     "CPU time $(ratio "${cpu[tollwick_level]}" "${cpu[tollwick]}"); 200x60 / 80x24: instructions" \
     "$(ratio "${instructions[tollwick200]}" "${instructions[tollwick]}"), CPU time $(ratio "${cpu[tollwick200]}" "${cpu[tollwick]}");" \
     "CPU time against i3status 1: idle $(ratio "${cpu[tollwick]}" "${cpu[i3status1]}")," \
     "level changing $(ratio "${cpu[tollwick_level]}" "${cpu[i3status1]}"), 200x60 $(ratio "${cpu[tollwick200]}" "${cpu[i3status1]}")"
echo "100 batteries: CPU time per tick Tollwick ${cpu[tollwick100]} us, limit ${cpu[limit100]} us, ratio $(ratio "${cpu[tollwick100]}" "${cpu[limit100]}");" \
     "system calls ${syscalls[tollwick100]} against ${syscalls[limit100]}, ratio $(ratio "${syscalls[tollwick100]}" "${syscalls[limit100]}")"
echo
echo "start-up in a pseudo-terminal, median and min-max of 25 starts (ms), and against its peer's median:"
startup_row() {  # LABEL NAME PEER
    printf '| %-44s | %6s | %11s | %-19s |\n' "$1" "${startup[$2]}" "${startup_spread[$2]}" \
        "${3:+$(ratio "${startup[$2]}" "${startup[$3]}") x $3}"
}
printf '| %-44s | %6s | %11s | %-19s |\n' "" median min-max "against"
startup_row "true, whole process (the harness's own cost)" true
startup_row "acpi -b, whole process" acpi
startup_row "acpi -v, whole process" acpi_version
startup_row "Tollwick --version, whole process" version acpi_version
startup_row "Tollwick, start to first report, 80 x 24" tollwick acpi
startup_row "Tollwick, start to first report, 200 x 60" tollwick200 acpi
startup_row "the limit, start to first reading" limit acpi
startup_row "i3status 60, start to first line" i3status60 acpi
startup_row "i3status 1, start to first line" i3status1 acpi
INSIDE
