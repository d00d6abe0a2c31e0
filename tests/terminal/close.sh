#!/usr/bin/env bash
# Ctrl-C, SIGTERM and SIGHUP close the window: exit code 0. A crash, or any other signal whose
# default is to end the program, ends it by that signal. In every case the terminal is restored.
# A signal ignored when the program starts stays ignored.
. "$(dirname "$0")/lib.sh"

battery 80
for way in ctrl-c TERM HUP SEGV ABRT USR1 USR2 ALRM VTALRM XCPU PROF; do
    start "$way"
    expect_text "$way" " battery level : 80%"
    case $way in
        ctrl-c) keys "$way" C-c ;;
        *) kill "-$way" "$(app_pid "$way")" ;;
    esac
    case $way in
        ctrl-c | TERM | HUP) expect_exit "$way" 0 ;;
        *) expect_exit "$way" $((128 + $(kill -l "$way"))) ;;
    esac
    expect_restored "$way"
done

BEFORE_START="trap '' USR1;" start ignored
expect_text ignored " battery level : 80%"
pid=$(app_pid ignored)
kill -USR1 "$pid"
wait_until 5 signal_delivered "$pid" USR1 || fail "SIGUSR1 was never delivered"
keys ignored x  # typed at the end of the report: the program still paints its own screen
expect_text ignored "by its developersx"
has_text ignored " battery level : 80%" || fail "the report is gone after an ignored SIGUSR1"
kill -TERM "$pid"
expect_exit ignored 0
expect_restored ignored
echo "close: ok"
