#!/usr/bin/env bash
# The exact first report for each power-supply tree of the shared table, with the title line and
# the soft-key bar.
. "$(dirname "$0")/lib.sh"

for name in "${REPORT_CASES[@]}"; do
    rm -rf "${POWER:?}"/*
    # shellcheck disable=SC2086 # the case's arguments, one word each
    "$POWER_SUPPLY_TREE" "$POWER" ${REPORT_TREE[$name]}
    start "$name"
    expect_view "$name" "$(as_shown "${REPORT_TEXT[$name]}")"
    screen=$(screen_of "$name")
    [[ "$(head -1 <<<"$screen")" =~ ^\ Tollwick\ 0.7\ +Ctrl-C\ quits$ ]] || fail "$name: title line: $(head -1 <<<"$screen")"
    bar=$(tail -1 <<<"$screen")
    [[ "$bar" =~ ^\ Refresh\ F1/F5\ +F2/F6$ ]] || fail "$name: soft-key bar: '$bar'"
    keys "$name" C-c
    expect_exit "$name" 0
done
echo "first reports: ok"
