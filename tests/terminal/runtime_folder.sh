#!/usr/bin/env bash
# Without a runtime folder set, the copies meet in a private folder under the user's home: a
# folder that another user made first at the shared $TMPDIR/tollwick-UID stops nothing.
. "$(dirname "$0")/lib.sh"

[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to make a folder of another user's"; exit 77; }
mkdir -p "$WORK/home" "$WORK/tmp/tollwick-$(id -u)"
chown 65534:65534 "$WORK/tmp/tollwick-$(id -u)"
default_place="TOLLWICK_RUNTIME_DIR= XDG_RUNTIME_DIR= XDG_STATE_HOME= HOME='$WORK/home' TMPDIR='$WORK/tmp'"

battery 80
start main "$default_place"
expect_view main "$FIRST_REPORT_ON_BATTERY_80"
[ "$(stat -c %a "$WORK/home/.local/state/tollwick")" = 700 ] || fail "the folder is not private"
start second "$default_place"
expect_exit second 0
grep -q "brought forward" "$WORK/second.stderr" || fail "the second start did not meet the first"
keys main C-c
expect_exit main 0

# A refusal names what chose the folder.
chmod 0755 "$WORK/home/.local/state/tollwick"
start wide "$default_place"
expect_exit wide 1
grep -q "tollwick: runtime folder $WORK/home/.local/state/tollwick (from the default in your home folder): has mode 0755" \
    "$WORK/wide.stderr" || fail "refusal: $(cat "$WORK/wide.stderr")"
echo "runtime folder: ok"
