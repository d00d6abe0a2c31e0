#!/usr/bin/env bash
# A fake power-supply tree, as /sys/class/power_supply shows one, for the demo, the tests and the
# measurements: an adapter AC (type Mains) and a battery BAT0 (type Battery, present).
# Usage: scripts/power-supply-tree.sh FOLDER PERCENT [STATUS [ONLINE]] [ATTRIBUTE=VALUE...]
#   PERCENT  the battery's capacity; "-" writes none (the battery tells its charge by the
#            attributes given), "none" removes the battery and puts the adapter online.
#   STATUS   the battery's status, Discharging unless given.
#   ONLINE   the adapter's online, 0 unless given.
#   ATTRIBUTE=VALUE  more attributes of the battery (charge_now=800000, ...).
# FOLDER is made when missing. Each file is written whole and moved in place, so that a program
# reading the tree meanwhile never sees half a value; run it again to change a reading.
set -euo pipefail
[ $# -ge 2 ] || { sed -n 's/^# Usage: //p' "$0" >&2; exit 2; }
folder=$1
percent=$2
shift 2
status=Discharging
online=0
if [ $# -gt 0 ] && [[ $1 != *=* ]]; then status=$1; shift; fi
if [ $# -gt 0 ] && [[ $1 != *=* ]]; then online=$1; shift; fi

put() {  # FILE VALUE
    printf '%s\n' "$2" >"$1.new"
    mv "$1.new" "$1"
}

mkdir -p "$folder/AC"
put "$folder/AC/type" Mains
if [ "$percent" = none ]; then
    rm -rf "${folder:?}/BAT0"
    put "$folder/AC/online" 1
    exit 0
fi
mkdir -p "$folder/BAT0"
put "$folder/BAT0/type" Battery
put "$folder/BAT0/present" 1
[ "$percent" = - ] || put "$folder/BAT0/capacity" "$percent"
for attribute in "$@"; do
    [[ $attribute == *=* ]] || { echo "power-supply-tree: not ATTRIBUTE=VALUE: $attribute" >&2; exit 2; }
    put "$folder/BAT0/${attribute%%=*}" "${attribute#*=}"
done
put "$folder/BAT0/status" "$status"
put "$folder/AC/online" "$online"
