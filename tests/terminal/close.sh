#!/usr/bin/env bash
# Ctrl-C, SIGTERM and SIGHUP close the window: exit code 0. A crash, or any other signal whose
# default is to end the program, ends it by that signal. In every case the terminal is restored.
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
echo "close: ok"
