#!/usr/bin/env bash
# Started as another user in a terminal that still belongs to the first: through runuser (as
# sudo -u does, the terminal stays the controlling one) and through su -c (a session of its own,
# with no controlling terminal). The report shows, SIGTERM closes it, and the terminal and the
# shell's screen are given back.
. "$(dirname "$0")/lib.sh"

[ "$(id -u)" = 0 ] || { echo "SKIP: only root can start Tollwick as another user"; exit 77; }
id nobody >/dev/null 2>&1 || { echo "SKIP: there is no user nobody"; exit 77; }

# What the other user reaches: a copy of the program (the build may sit in a folder private to
# root), the power-supply tree, a runtime folder of its own, and the sanitizers' suppressions.
chmod 0755 "$WORK"
cp "$TOLLWICK" "$WORK/tollwick"
TOLLWICK=$WORK/tollwick
RUNTIME=$WORK/run-nobody
mkdir -m 0700 "$RUNTIME"
chown nobody "$RUNTIME"
if [[ ${LSAN_OPTIONS:-} =~ suppressions=([^:]+) ]]; then
    cp "${BASH_REMATCH[1]}" "$WORK/leaks.supp"
    export LSAN_OPTIONS=${LSAN_OPTIONS/${BASH_REMATCH[1]}/$WORK/leaks.supp}
fi

battery 80
for way in runuser su; do
    case $way in
        runuser) BEFORE_START="runuser -u nobody --" ;;
        su) BEFORE_START="su nobody -s /bin/sh -c 'exec \"\$@\"' -- sh" ;;
    esac
    start "$way"
    expect_view "$way" "$FIRST_REPORT_ON_BATTERY_80"
    [ "$(stat -c %U "$(pane_value "$way" '#{pane_tty}')")" = root ] || fail "the terminal does not belong to root"
    pid=$(pgrep -u nobody -f "^$TOLLWICK" || true)
    [ -n "$pid" ] || fail "Tollwick does not run as nobody"
    # The shell's own descriptor of the terminal stays blocking (O_NONBLOCK is 04000).
    flags=$(awk '$1 == "flags:" { print $2 }' "/proc/$(pane_value "$way" '#{pane_pid}')/fdinfo/1")
    ((!(8#$flags & 8#4000))) || fail "the shell's terminal was made non-blocking"
    kill -TERM "$pid"
    expect_exit "$way" 0
    expect_restored "$way"
done
echo "other user: ok"
