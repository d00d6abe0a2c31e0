#!/usr/bin/env bash
# The start-up failure box (run with a build whose soft-key bar fails): shown over the window
# until Return, then the window closes and the program ends with code 0; a signal while it is
# up ends it the same way.
. "$(dirname "$0")/lib.sh"

battery 80
for way in return TERM; do
    start "$way"
    expect_text "$way" "Tollwick cannot start"
    expect_text "$way" "[ OK ]"
    expect_text "$way" "Tollwick will close."
    case $way in
        return)
            keys "$way" -l 'x'
            keys "$way" F1 Left
            sleep 0.2
            has_exited "$way" && fail "the box went without Return"
            keys "$way" Enter
            ;;
        TERM) kill -TERM "$(app_pid "$way")" ;;
    esac
    expect_exit "$way" 0
    expect_restored "$way"
done
echo "message box: ok"
