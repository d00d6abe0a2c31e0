#!/usr/bin/env bash
# What one minute tick of Tollwick costs in a terminal, from the timer through the report, the
# composition and the paint: the tick benchmark runs in a pseudo-terminal for a few ticks and for
# many more, and the difference is divided by the extra ticks, so start-up and the end drop out.
# Four kinds of tick, side by side: idle (only the running time changes) and with the level
# changing at every tick, each in a terminal of 80 x 24 and of 200 x 60. System calls and files
# opened are counted by strace -c -f (the benchmark's own pwrite that changes the level left out),
# user instructions by callgrind; heap allocations, CPU time and wake-ups are counted by the
# benchmark itself. A measurement, not a test.
# Usage: tools/measure-tick.sh [build folder] [batteries] [ATTRIBUTE=VALUE...]   (defaults build/host, 1)
# The attributes are written into every battery besides its usual ones (scope=System, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
need_packages strace valgrind bsdutils
build=${1:-build/host}
batteries=${2:-1}
shift $(($# < 2 ? $# : 2))
attributes=("$@")
bench=$(realpath "$build/bench/tollwick_tick_bench")
[ -x "$bench" ] || { echo "build $bench first (cmake --build --preset host)" >&2; exit 1; }
work=$(mktemp -d /tmp/tollwick-tick.XXXXXX)
trap 'rm -rf "$work"' EXIT
few=20
many=220

kinds=(idle80 changing80 idle200 changing200)
declare -A size_of=([idle80]="80 24" [changing80]="80 24" [idle200]="200 60" [changing200]="200 60")
bench_of() {  # KIND: the benchmark's command for the kind, without its counts
    local -n command=$2
    command=("$bench")
    [[ $1 != changing* ]] || command+=(--changing)
}

in_terminal() {  # KIND COMMAND...: runs it in a pseudo-terminal of the kind's size, its screen thrown away
    local -a size
    read -r -a size <<<"${size_of[$1]}"
    shift
    script -qfec "stty cols ${size[0]} rows ${size[1]}; $*" /dev/null >/dev/null
}
strace_totals() {  # KIND TICKS: "calls opens failed_opens"
    local run
    bench_of "$1" run
    in_terminal "$1" strace -c -f -o "$work/strace.$1.$2" "${run[@]}" "$2" "$batteries" 1 "${attributes[@]}" 2>/dev/null
    awk '$NF == "total" { calls = $4 }
         $NF == "pwrite64" { own = $4 }
         $NF == "openat" || $NF == "open" { opens += $4; failed += ($5 ~ /^[0-9]+$/) ? $5 : 0 }
         END { print calls - own, opens + 0, failed + 0 }' "$work/strace.$1.$2"
}
instructions() {  # KIND TICKS
    local run
    bench_of "$1" run
    in_terminal "$1" valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-file="$work/callgrind.$1.$2" \
        "${run[@]}" "$2" "$batteries" 5 "${attributes[@]}" 2>/dev/null
    sed -n 's/.*Collected : //p' "$work/callgrind.$1.$2"
}
per_tick() { awk -v a="$1" -v b="$2" -v n=$((many - few)) 'BEGIN { printf "%.1f", (b - a) / n }'; }

# The counts are read through row's name reference.
# shellcheck disable=SC2034
declare -A calls opens ir heap cpu switches
# shellcheck disable=SC2034
for kind in "${kinds[@]}"; do
    read -r calls_few opens_few failed_few < <(strace_totals "$kind" "$few")
    read -r calls_many opens_many failed_many < <(strace_totals "$kind" "$many")
    calls[$kind]=$(per_tick "$calls_few" "$calls_many")
    opens[$kind]="$(per_tick "$opens_few" "$opens_many") ($(per_tick "$failed_few" "$failed_many"))"
    ir[$kind]=$(awk -v a="$(instructions "$kind" "$few")" -v b="$(instructions "$kind" "$many")" -v n=$((many - few)) \
        'BEGIN { printf "%d", (b - a) / n }')
    bench_of "$kind" run
    in_terminal "$kind" "$(printf '%q ' "${run[@]}") $many $batteries 1 ${attributes[*]@Q} 2>'$work/own.$kind'"
    read -r "heap[$kind]" "cpu[$kind]" "switches[$kind]" < <(
        sed -n 's/.*per tick \([0-9.]*\) heap allocations, \([0-9.]*\) us CPU time, \([0-9.]*\) voluntary.*/\1 \2 \3/p' \
            "$work/own.$kind")
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 > 0) printf "%.2f", a / b; else printf "-" }'; }
row() {  # LABEL ARRAY
    local -n values=$2
    printf '| %-32s | %12s | %12s | %12s | %12s |\n' "$1" "${values[idle80]}" "${values[changing80]}" \
        "${values[idle200]}" "${values[changing200]}"
}
echo "per minute tick, $batteries battery(ies)${attributes[*]:+ with ${attributes[*]}}, over $((many - few)) ticks:"
printf '| %-32s | %12s | %12s | %12s | %12s |\n' "" "idle 80x24" "level 80x24" "idle 200x60" "level 200x60"
row "system calls" calls
row "files opened (failing)" opens
row "user instructions" ir
row "heap allocations" heap
row "CPU time, hot caches (us)" cpu
row "voluntary context switches" switches
echo "level changing / idle, instructions: 80x24 $(ratio "${ir[changing80]}" "${ir[idle80]}")," \
     "200x60 $(ratio "${ir[changing200]}" "${ir[idle200]}")"
echo "200x60 / 80x24, instructions: idle $(ratio "${ir[idle200]}" "${ir[idle80]}")," \
     "level changing $(ratio "${ir[changing200]}" "${ir[changing80]}")"
