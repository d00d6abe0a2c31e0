#!/usr/bin/env bash
# Instructions per report, counted by callgrind: the report loop is run for 0 and for 1000 reports
# and the difference divided, once with a fixed reading and once through a power-supply folder.
# Usage: tools/measure-report.sh [build folder]   (default build/host)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/host}
loop=$build/bench/tollwick_report_loop
[ -x "$loop" ] || { echo "build $loop first (cmake --build --preset host)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is needed: apt-get install valgrind" >&2; exit 1; }

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
scripts/power-supply-tree.sh "$tree" 80

instructions() {  # reports [power-supply folder]
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$loop" "$@" 2>&1 | sed -n 's/.*Collected : //p'
}
per_report() {
    local none many
    none=$(instructions 0 "$@")
    many=$(instructions 1000 "$@")
    echo $(((many - none) / 1000))
}
echo "instructions per report, fixed reading:        $(per_report)"
echo "instructions per report, power-supply folder:  $(per_report "$tree")"
