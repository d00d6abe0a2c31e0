#!/usr/bin/env bash
# The lock loses its name under the running copy: the lock file deleted, another file renamed over
# it, the runtime folder removed or renamed away and made again. A start after that must not give a
# second copy: the running copy takes its lock again, or, when the new start took it first (the
# running copy was stopped meanwhile), stands down with a note. Either way one copy is left, and a
# further start reaches it.
. "$(dirname "$0")/lib.sh"

battery 80
LOCK="$RUNTIME/tollwick.lock"

lose_the_lock() {
    case $1 in
        lock_deleted) rm "$LOCK" ;;
        lock_renamed_over) touch "$WORK/other" && mv "$WORK/other" "$LOCK" ;;
        # The running copy may be quick to put its lock back, or to make its folder again: the
        # removal may fail, the folder be there already.
        folder_remade) rm -rf "$RUNTIME" 2>/dev/null || true; mkdir -m 0700 "$RUNTIME" 2>/dev/null || [ -d "$RUNTIME" ] ;;
        folder_renamed)
            rm -rf "$RUNTIME.old"
            mv "$RUNTIME" "$RUNTIME.old"
            mkdir -m 0700 "$RUNTIME" 2>/dev/null || [ -d "$RUNTIME" ]
            ;;
    esac
}

alive() { [ -n "$(app_pid "$1")" ]; }
# One of the two has ended and the other runs.
settled() { { has_exited "$1" && alive "$2"; } || { has_exited "$2" && alive "$1"; }; }

for stopped in yes no; do
    for case in lock_deleted lock_renamed_over folder_remade folder_renamed; do
        first="$case-$stopped-first" second="$case-$stopped-second"
        start "$first"
        expect_view "$first" "$FIRST_REPORT_ON_BATTERY_80"
        pid=$(app_pid "$first")
        [ "$stopped" = no ] || kill -STOP "$pid"
        lose_the_lock "$case"
        start "$second"
        if [ "$stopped" = yes ]; then
            # Nothing could answer: the new start holds the claim and runs.
            expect_view "$second" "$FIRST_REPORT_ON_BATTERY_80"
            kill -CONT "$pid"
        fi
        wait_until 10 settled "$first" "$second" || fail "$case (stopped: $stopped): two copies running"
        if has_exited "$first"; then
            survivor=$second
            expect_exit "$first" 0
            grep -q "another copy" "$WORK/$first.stderr" || fail "$case: the copy that stood down said: $(cat "$WORK/$first.stderr")"
        else
            survivor=$first
            expect_exit "$second" 0
            grep -q "brought forward" "$WORK/$second.stderr" || fail "$case: the second start said: $(cat "$WORK/$second.stderr")"
        fi
        start "$case-$stopped-third"
        expect_exit "$case-$stopped-third" 0
        grep -q "brought forward" "$WORK/$case-$stopped-third.stderr" ||
            fail "$case (stopped: $stopped): the copy left is not reachable: $(cat "$WORK/$case-$stopped-third.stderr")"
        keys "$survivor" C-c
        expect_exit "$survivor" 0
    done
done
echo "lost lock: ok"
