#!/usr/bin/env bash
# Wake-ups per minute of idle Tollwick beside two peers that watch the same battery: i3status with a
# battery module, and a once-a-minute `acpi -b` loop. All three read one power-supply tree, mounted
# over /sys/class/power_supply in a private mount namespace (acpi reads only that folder), so this
# needs root. A wake-up is a voluntary context switch: a sleep that ended.
# Usage: scripts/measure-peers.sh [build folder] [seconds]   (defaults build/host, 180)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/host}
seconds=${2:-180}
tollwick=$(realpath "$build/tollwick")
[ -x "$tollwick" ] || { echo "build $tollwick first (cmake --build --preset host)" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "run as root: the tree is mounted in a private mount namespace" >&2; exit 1; }
for tool in tmux i3status acpi; do
    command -v "$tool" >/dev/null || { echo "$tool is needed: apt-get install $tool" >&2; exit 1; }
done

work=$(mktemp -d /tmp/tollwick-peers.XXXXXX)
trap 'rm -rf "$work"' EXIT
power=$work/power
scripts/power-supply-tree.sh "$power" 80 voltage_now=12000000 charge_now=4000000 charge_full=5000000 \
    current_now=1000000
mkdir -m 0700 "$work/run"
# The peers read the battery's uevent too.
cat >"$power/BAT0/uevent" <<'UEVENT'
POWER_SUPPLY_NAME=BAT0
POWER_SUPPLY_STATUS=Discharging
POWER_SUPPLY_PRESENT=1
POWER_SUPPLY_VOLTAGE_NOW=12000000
POWER_SUPPLY_CURRENT_NOW=1000000
POWER_SUPPLY_CHARGE_FULL=5000000
POWER_SUPPLY_CHARGE_NOW=4000000
POWER_SUPPLY_CAPACITY=80
UEVENT
cat >"$work/i3status.conf" <<'CONF'
order += "battery 0"
battery 0 {
    format = "%status %percentage %remaining"
}
CONF

export work tollwick seconds
unshare -m bash -s <<'INSIDE'
set -euo pipefail
mount --make-rprivate /
mount --bind "$work/power" /sys/class/power_supply
switches() { awk '$1 == "voluntary_ctxt_switches:" { print $2 }' "/proc/$1/status"; }

tmux -L peers -f /dev/null new-session -d -x 60 -y 24 \
    "env LANG=C.UTF-8 TOLLWICK_RUNTIME_DIR='$work/run' '$tollwick'"
i3status -c "$work/i3status.conf" >/dev/null 2>&1 &
i3=$!
bash -c 'while :; do acpi -b >/dev/null; sleep 60; done' &
loop=$!
sleep 2
tollwick_pid=$(pgrep -P "$(tmux -L peers display-message -p '#{pane_pid}')" -x tollwick || tmux -L peers display-message -p '#{pane_pid}')
t0=$(switches "$tollwick_pid"); i0=$(switches "$i3"); l0=$(switches "$loop")
sleep "$seconds"
t1=$(switches "$tollwick_pid"); i1=$(switches "$i3"); l1=$(switches "$loop")
rss=$(awk '$1 == "VmRSS:" { print $2 }' "/proc/$tollwick_pid/status")
kill "$i3" "$loop" 2>/dev/null || true
tmux -L peers kill-server
per_minute() { awk -v n="$1" -v s="$seconds" 'BEGIN { printf "%.1f", n * 60 / s }'; }
echo "over $seconds s, wake-ups per minute:"
echo "  tollwick (idle):           $(per_minute $((t1 - t0)))   resident $rss kB"
echo "  i3status, battery module:  $(per_minute $((i1 - i0)))"
echo "  acpi -b once a minute:     $(per_minute $((l1 - l0)))   (the loop's shell; each minute also starts two processes)"
INSIDE
