#!/usr/bin/env bash
# Exactly one copy, however many start at the same instant: 20 starts released together through a
# barrier leave one copy running and 19 that found it and brought it forward, in each of 20 trials.
. "$(dirname "$0")/lib.sh"

STARTS=${STARTS:-20}
TRIALS=${TRIALS:-20}
battery 80
touch "$WORK/barrier"
# Each start waits for a shared lock on the barrier, which the test holds exclusively until all
# of them wait.
BEFORE_START="flock -s '$WORK/barrier' true;"

copies_running() {
    local count=0 name pid
    for name in "$@"; do
        pid=$(app_pid "$name")
        [ -n "$pid" ] && count=$((count + 1))
    done
    echo "$count"
}
all_exited_but_one() {
    local done=0 name
    for name in "$@"; do
        [ -f "$WORK/$name.exit" ] && done=$((done + 1))
    done
    [ "$done" -ge $(($# - 1)) ]
}

# The barrier's holder: a process of its own, so that no other (tmux's server) inherits the lock.
hold_barrier() {
    flock -o -x "$WORK/barrier" sleep 600 &
    holder=$!
    wait_until 5 bash -c "! flock -n -s '$WORK/barrier' true" || fail "the barrier cannot be held"
}
# Every start is blocked on its shared lock of the barrier: /proc/locks lists each waiter with
# "->", the device and inode of the file in its seventh field.
every_start_waits_on_barrier() {
    local inode
    inode=$(stat -c %i "$WORK/barrier")
    [ "$(awk -v inode=":$inode" '$2 == "->" && $3 == "FLOCK" && substr($7, length($7) - length(inode) + 1) == inode' \
        /proc/locks | wc -l)" = "$STARTS" ]
}
release_barrier() {
    local child
    child=$(pgrep -P "$holder" || true)
    kill "$holder" ${child:+"$child"}
    wait "$holder" 2>/dev/null || true
}

silent=()  # starts that were not answered, told after the count of copies
for ((trial = 1; trial <= TRIALS; trial++)); do
    hold_barrier
    names=()
    for ((i = 1; i <= STARTS; i++)); do
        names+=("t${trial}s$i")
        start "t${trial}s$i"
    done
    wait_until 10 bash -c "[ \$(ls '$WORK'/t${trial}s*.stty-before 2>/dev/null | wc -l) = $STARTS ]" ||
        fail "trial $trial: not every start got to the barrier"
    wait_until 10 every_start_waits_on_barrier || fail "trial $trial: not every start waits on the barrier"
    release_barrier  # all released at once
    wait_until 20 all_exited_but_one "${names[@]}" || fail "trial $trial: $(copies_running "${names[@]}") copies running"
    # The others have ended, so the one left is all that can run.
    running=$(copies_running "${names[@]}")
    [ "$running" = 1 ] || fail "trial $trial: $running copies running"
    for name in "${names[@]}"; do
        if [ -f "$WORK/$name.exit" ]; then
            [ "$(cat "$WORK/$name.exit")" = 0 ] || fail "trial $trial: $name ended with $(cat "$WORK/$name.exit")"
            grep -q "brought forward" "$WORK/$name.stderr" || silent+=("trial $trial: $name said: $(cat "$WORK/$name.stderr")")
        else
            survivor=$name
        fi
    done
    expect_view "$survivor" "$FIRST_REPORT_ON_BATTERY_80"
    kill -TERM "$(app_pid "$survivor")"
    expect_exit "$survivor" 0
    for name in "${names[@]}"; do
        tmux -L "$TMUX_SERVER" kill-window -t "tollwick:=$name"
    done
done
((${#silent[@]} == 0)) || fail "${#silent[@]} starts not answered; the first: ${silent[0]}"
echo "one copy: ok"
