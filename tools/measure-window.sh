#!/usr/bin/env bash
# The window program's cost beside the least a GTK program of its shape can be
# (bench/gtk_minimal_window.cpp: a text view and a button), both in one run, in one desktop session
# of their own (tests/gtk/session.sh: Xvfb, or a headless Weston, with a session bus and the
# accessibility bus) and with the same renderer, measured from outside:
#   - start to the first report on screen, whole (the minimal window: to its first text), through
#     the accessibility tree (bench/window_start.py), the median of STARTS starts each, in turns;
#   - idle at the real pace, each program alone in the session over WINDOW seconds: wake-ups
#     (voluntary context switches of every thread, and of the main thread, from
#     /proc/PID/task/*/status), CPU time (the first field of each thread's schedstat), resident
#     memory (VmRSS, and Pss from smaps_rollup) and threads; then, under strace -c -f for a minute,
#     the system calls;
#   - beside them, the minimal window again, rewriting its view once a minute with one
#     gtk_text_buffer_set_text of a report's text: what a minute's report costs GTK itself; a minute
#     tick's CPU is a program's CPU a minute less the idle minimal window's.
# Beside them, the harness's own share: an idle `sleep` measured the same way (what reading /proc
# adds), and what one look at the accessibility tree takes (what the start-up probe adds).
# A measurement, not a test: it prints the table and fails only if it cannot run.
# Usage: tools/measure-window.sh [build folder] [x11|wayland...]   (defaults build/host, x11)
# Settings: WINDOW (seconds idle, at least 180, the default), STARTS (default 5), RENDERERS
# (GSK_RENDERER values, default "gl cairo"), MINIMAL (the minimal window's program, default the
# build's own).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
need_packages "${WINDOW_TEST_PACKAGES[@]}" strace procps
build=$(realpath "${1:-build/host}")
shift || true
backends=("${@:-x11}")
window=${WINDOW:-180}
[ "$window" -ge 180 ] || { echo "WINDOW is at least 180 s: a minute's tick must fall in it three times" >&2; exit 2; }
starts=${STARTS:-5}
read -r -a renderers <<<"${RENDERERS:-gl cairo}"
tollwick=$build/tollwick-gtk
minimal=${MINIMAL:-$build/tests/gtk/tollwick_gtk_minimal_window}
for program in "$tollwick" "$minimal"; do
    [ -x "$program" ] || { echo "build $program first (cmake --build --preset host)" >&2; exit 1; }
done

# counters PID FILE: each thread's wake-ups (voluntary context switches) and CPU nanoseconds, one
# line a thread, into FILE. A thread that ends between two samples takes its counts with it.
counters() {
    local task
    for task in /proc/"$1"/task/*; do
        echo "${task##*/} $(awk '$1 == "voluntary_ctxt_switches:" { print $2 }' "$task/status" 2>/dev/null) \
$(cut -d' ' -f1 "$task/schedstat" 2>/dev/null)"
    done >"$2"
}
# spent PID BEFORE AFTER: "wake-ups of every thread, of the main thread, CPU nanoseconds" between two
# samples, over the threads there at the second (those born since counted from nothing).
spent() {
    awk -v main="$1" 'NR == FNR { w[$1] = $2; c[$1] = $3; next }
        NF == 3 { all += $2 - w[$1]; cpu += $3 - c[$1]; if ($1 == main) first = $2 - w[$1] }
        END { print all + 0, first + 0, cpu + 0 }' "$2" "$3"
}
memory() {  # PID: "VmRSS kB, Pss kB, threads"
    echo "$(awk '$1 == "VmRSS:" { r = $2 } $1 == "Threads:" { t = $2 } END { print r, t }' "/proc/$1/status") \
$(awk '$1 == "Pss:" { print $2 }' "/proc/$1/smaps_rollup")"
}
median() { tr ' ' '\n' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
per_minute() { awk -v n="$1" -v s="$2" 'BEGIN { printf "%.1f", n * 60 / s }'; }

measure() {  # BACKEND RENDERER: one run, its table on standard output
    (
        # shellcheck source=tests/gtk/session.sh
        . tests/gtk/session.sh
        session_start "$1"
        export GSK_RENDERER=$2 TOLLWICK_RUNTIME_DIR=$SESSION/run TOLLWICK_POWER_SUPPLY_DIR=$SESSION/power
        mkdir -m 0700 "$TOLLWICK_RUNTIME_DIR"
        scripts/power-supply-tree.sh "$TOLLWICK_POWER_SUPPLY_DIR" 80 >/dev/null
        probe=(/usr/bin/python3 bench/window_start.py)

        # Start-up, the two programs in turn, so that whatever else the machine does falls on both.
        local round
        for ((round = 0; round < starts; round++)); do
            "${probe[@]}" "$(basename "$minimal")" ready "$minimal" >>"$SESSION/start.minimal"
            "${probe[@]}" tollwick-gtk 'made with care' "$tollwick" >>"$SESSION/start.tollwick"
        done

        # Idle at the real pace, each program alone in the session for the whole window: the
        # window program, the minimal window idle and rewriting its view once a minute with a
        # report's text, and an idle sleep; then, for a minute, its system calls under strace.
        local names=(tollwick minimal rewriting floor) name pid
        for name in "${names[@]}"; do
            case $name in
            tollwick) session_run tollwick "$tollwick" ;;
            minimal) session_run minimal "$minimal" ;;
            rewriting) session_run rewriting "$minimal" --report-every 60000 ;;
            floor) session_run floor sleep 100000 ;;
            esac
            case $name in
            tollwick) atspi wait-contains tollwick-gtk 30 'made with care' >/dev/null || session_fail "no first report" ;;
            minimal | rewriting) atspi wait-windows "$(basename "$minimal")" 30 1 >/dev/null || session_fail "no minimal window" ;;
            esac
            sleep 15 # past the start's own work and the caret's blinking, which GTK stops after 10 s without input
            pid=$(session_pid "$name")
            counters "$pid" "$SESSION/before.$name"
            sleep "$window"
            counters "$pid" "$SESSION/after.$name"
            read -r all first cpu <<<"$(spent "$pid" "$SESSION/before.$name" "$SESSION/after.$name")"
            read -r rss threads pss <<<"$(memory "$pid")"
            row="$(per_minute "$all" "$window") $(per_minute "$first" "$window")"
            row="$row $(awk -v ns="$cpu" -v s="$window" 'BEGIN { printf "%.2f", ns / 1e6 * 60 / s }')"
            echo "$row $(awk -v kb="$rss" 'BEGIN { printf "%.1f", kb / 1024 }') \
$(awk -v kb="$pss" 'BEGIN { printf "%.1f", kb / 1024 }') $threads" >"$SESSION/idle.$name"
            timeout -s INT 60 strace -c -f -p "$pid" -o "$SESSION/strace.$name" 2>/dev/null || true
            awk '$NF == "total" { t = $4 } $NF ~ /^p?poll$/ { p += $4 } END { print t + 0, p + 0 }' \
                "$SESSION/strace.$name" >"$SESSION/calls.$name"
            kill -TERM "$pid"
            session_poll 10 session_exited "$name" || kill -KILL "$pid"
        done

        column() { awk -v n="$1" '{ printf "%s ", $n }' "$2"; }
        look=$(column 2 "$SESSION/start.tollwick" | median)
        t_start=$(column 1 "$SESSION/start.tollwick" | median)
        m_start=$(column 1 "$SESSION/start.minimal" | median)
        cell() { # FIELD NAME [UNIT]: one figure of one program
            local values
            read -r -a values <"$SESSION/$2"
            echo "${values[$1]}${3:-}"
        }
        cells() { # FIELD [UNIT]: the figure of each program, as table cells
            local name line=""
            for name in "${names[@]}"; do line="$line | $(cell "$1" "idle.$name" "${2:-}")"; done
            echo "$line |"
        }
        calls() {
            local name line=""
            for name in "${names[@]}"; do line="$line | $(cell 0 "calls.$name") ($(cell 1 "calls.$name"))"; done
            echo "$line |"
        }
        ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "—" }'; }
        tick_cpu=$(awk -v t="$(cell 2 idle.tollwick)" -v m="$(cell 2 idle.minimal)" 'BEGIN { printf "%.2f", t - m }')
        rewrite_cpu=$(awk -v t="$(cell 2 idle.rewriting)" -v m="$(cell 2 idle.minimal)" 'BEGIN { printf "%.2f", t - m }')
        echo "### $1, GSK_RENDERER=$2 (idle over $window s, $starts starts each)"
        echo
        echo "| figure | tollwick-gtk | minimal window | minimal window, rewritten once a minute | harness: an idle sleep |"
        echo "| --- | --- | --- | --- | --- |"
        echo "| wake-ups a minute, every thread$(cells 0)"
        echo "| wake-ups a minute, main thread$(cells 1)"
        echo "| system calls a minute (of them poll)$(calls)"
        echo "| CPU a minute$(cells 2 " ms")"
        echo "| CPU per minute tick (less the idle minimal window's) | $tick_cpu ms | | $rewrite_cpu ms | |"
        echo "| resident memory, VmRSS$(cells 3 " MB")"
        echo "| proportional share of memory, Pss$(cells 4 " MB")"
        echo "| threads$(cells 5)"
        echo "| start to first report on screen (median) | $t_start ms | $m_start ms (first text) | | one look at the tree: $look ms |"
        echo "| each start | $(column 1 "$SESSION/start.tollwick")| $(column 1 "$SESSION/start.minimal")| | |"
        echo
        echo "tollwick-gtk / minimal window: VmRSS $(ratio "$(cell 3 idle.tollwick)" "$(cell 3 idle.minimal)"), Pss $(ratio "$(cell 4 idle.tollwick)" "$(cell 4 idle.minimal)"), start $(ratio "$t_start" "$m_start")"
        echo
    )
}

for backend in "${backends[@]}"; do
    for renderer in "${renderers[@]}"; do
        measure "$backend" "$renderer"
    done
done
