#!/usr/bin/env bash
# Ctrl-C, SIGTERM and SIGHUP close the window: exit code 0. A crash ends it by its signal. In
# every case the terminal is restored.
. "$(dirname "$0")/lib.sh"

battery 80
for way in ctrl-c TERM HUP SEGV ABRT; do
    start "$way"
    expect_text "$way" " battery level : 80%"
    case $way in
        ctrl-c) keys "$way" C-c ;;
        *) kill "-$way" "$(app_pid "$way")" ;;
    esac
    case $way in
        SEGV) expect_exit "$way" 139 ;;
        ABRT) expect_exit "$way" 134 ;;
        *) expect_exit "$way" 0 ;;
    esac
    expect_restored "$way"
done
echo "close: ok"
