#!/usr/bin/env bash
# What one minute tick of Tollwick costs in a terminal, from the timer through the report, the
# composition and the paint: the tick benchmark runs in a pseudo-terminal for a few ticks and for
# many more, and the difference is divided by the extra ticks, so start-up and the end drop out.
# System calls and files opened are counted by strace -c -f, user instructions by callgrind; heap
# allocations, CPU time and wake-ups are counted by the benchmark itself. A measurement, not a test.
# Usage: scripts/measure-tick.sh [build folder] [batteries] [ATTRIBUTE=VALUE...]   (defaults build/host, 1)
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

in_terminal() {  # COMMAND...: runs it in a pseudo-terminal of 60 x 24, its screen thrown away
    script -qfec "stty cols 60 rows 24; $*" /dev/null >/dev/null
}
strace_totals() {  # TICKS: "calls opens failed_opens"
    in_terminal strace -c -f -o "$work/strace.$1" "$bench" "$1" "$batteries" 1 "${attributes[@]}" 2>/dev/null
    awk '$NF == "total" { calls = $4 }
         $NF == "openat" || $NF == "open" { opens += $4; failed += ($5 ~ /^[0-9]+$/) ? $5 : 0 }
         END { print calls, opens + 0, failed + 0 }' "$work/strace.$1"
}
instructions() {  # TICKS
    in_terminal valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-file="$work/callgrind.$1" \
        "$bench" "$1" "$batteries" 5 "${attributes[@]}" 2>/dev/null
    sed -n 's/.*Collected : //p' "$work/callgrind.$1"
}
per_tick() { awk -v a="$1" -v b="$2" -v n=$((many - few)) 'BEGIN { printf "%.1f", (b - a) / n }'; }

read -r calls_few opens_few failed_few < <(strace_totals "$few")
read -r calls_many opens_many failed_many < <(strace_totals "$many")
instructions_few=$(instructions "$few")
instructions_many=$(instructions "$many")
in_terminal "'$bench' $many $batteries 1 ${attributes[*]@Q} 2>'$work/own'"

echo "per minute tick, $batteries battery(ies)${attributes[*]:+ with ${attributes[*]}}, over $((many - few)) ticks:"
echo "  system calls:         $(per_tick "$calls_few" "$calls_many")"
echo "  files opened:         $(per_tick "$opens_few" "$opens_many") ($(per_tick "$failed_few" "$failed_many") failing)"
echo "  user instructions:    $(awk -v a="$instructions_few" -v b="$instructions_many" -v n=$((many - few)) 'BEGIN { printf "%d", (b - a) / n }')"
echo "  benchmark's own count: $(sed 's/.*: per tick //' "$work/own")"
