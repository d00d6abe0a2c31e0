#!/usr/bin/env bash
# At an interactive shell, as a person uses it: once Tollwick ends or stops (Ctrl-C, Ctrl-Z,
# SIGTTIN, SIGTTOU), the shell's screen is there again as it was, the job's message lands on it
# rather than on the report, and the prompt finds the terminal as it was (its modes, no keypad or
# mouse mode, the cursor shown); `fg` brings the whole report back, also after `bg`.
. "$(dirname "$0")/lib.sh"

COLUMNS_=80
MARKERS=$'MARKER one\nMARKER two\nMARKER three'
type_line() { keys "$1" -l "$2" && keys "$1" Enter; }

# The shell's screen in window NAME holds the markers at the top, then MESSAGE (if any), and ends
# at the prompt, with nothing of Tollwick's screen left on it.
shell_screen_is_back() {
    local screen
    screen=$(screen_of "$1")
    [ "$(head -3 <<<"$screen")" = "$MARKERS" ] && [ "$(tail -1 <<<"$screen")" = '$' ] &&
        nothing_of_tollwick_in "$screen" &&
        { [ -z "$2" ] || grep -qF -- "$2" <<<"$screen"; }
}
expect_shell_screen() {
    wait_until 10 shell_screen_is_back "$1" "${2:-}" || fail "window $1 did not give the shell's screen back"
    [ "$(pane_value "$1" '#{alternate_on}')" = 0 ] || fail "window $1 was left on the alternate screen"
    [ "$(pane_value "$1" '#{cursor_flag}')" = 1 ] || fail "window $1 was left with the cursor hidden"
    [ "$(pane_value "$1" '#{keypad_cursor_flag}')" = 0 ] || fail "window $1 was left in keypad mode"
    [ "$(pane_value "$1" '#{mouse_any_flag}')" = 0 ] || fail "window $1 was left reporting the mouse"
    rm -f "$WORK/$1.stty"
    type_line "$1" "stty -a >'$WORK/$1.stty'"
    wait_until 10 test -s "$WORK/$1.stty" || fail "the shell in window $1 ran nothing"
    diff "$WORK/$1.stty-before" "$WORK/$1.stty" >/dev/null ||
        fail "window $1's shell found other modes: $(diff "$WORK/$1.stty-before" "$WORK/$1.stty")"
    type_line "$1" "clear; printf 'MARKER %s\\n' one two three"
    wait_until 10 shell_screen_is_back "$1" "" || fail "window $1's shell did not clear its screen"
}
expect_whole_report() {
    expect_view "$1" "$FIRST_REPORT_ON_BATTERY_80"
    [[ "$(screen_of "$1" | head -1)" =~ ^\ Tollwick\ 0.7\ +Ctrl-C\ quits$ ]] || fail "window $1 has no title line"
    [[ "$(screen_of "$1" | tail -1)" =~ ^\ Refresh\ F1/F5\ +F2/F6$ ]] || fail "window $1 has no soft-key bar"
}

# The process is stopped (its state T in /proc).
is_stopped() { [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = T ]; }

battery 80
for way in ctrl-c ctrl-z TTIN TTOU bg; do
    shell "$way"
    type_line "$way" "stty -a >'$WORK/$way.stty-before'"
    wait_until 10 test -s "$WORK/$way.stty-before" || fail "the shell in window $way ran nothing"
    type_line "$way" "clear; printf 'MARKER %s\\n' one two three; '$TOLLWICK'"
    expect_whole_report "$way"
    case $way in
        ctrl-c) keys "$way" C-c ;;
        ctrl-z | bg) keys "$way" C-z ;;
        *) kill "-$way" "$(app_pid "$way")" ;;
    esac
    if [ "$way" = ctrl-c ]; then
        expect_shell_screen "$way"
        continue
    fi
    expect_shell_screen "$way" "Stopped"
    if [ "$way" = bg ]; then
        # Continued in the background, it leaves the shell's terminal alone and stops again, so
        # that `fg` continues it.
        pid=$(app_pid "$way")
        type_line "$way" "bg"
        wait_until 10 is_stopped "$pid" || fail "Tollwick went on in the background"
        nothing_of_tollwick_in "$(screen_of "$way")" || fail "Tollwick drew on the shell's screen from the background"
    fi
    type_line "$way" "fg"
    expect_whole_report "$way"
    keys "$way" C-c
    wait_until 10 bash -c "[ -z \"\$(pgrep -P $(pane_value "$way" '#{pane_pid}'))\" ]" || fail "window $way's Tollwick did not end"
    expect_shell_screen "$way"
done
echo "shell prompt: ok"
