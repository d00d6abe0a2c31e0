#!/usr/bin/env bash
# Tollwick in tmux under each common terminal type, named to it by TERM, at an interactive shell:
# a clean picture (no padding marks written as text), the title and the soft-key bar; the soft keys
# in that type's own spelling of F1, F5, F2 and F6; Home and End as tmux sends them and as the type
# spells them, and sequences that no key of Tollwick's sends, leaving the report as it was; and the
# shell's screen after Ctrl-Z and after Ctrl-C: given back as it was where the type has an alternate
# screen, left clean (nothing of the window on it, nothing in reverse video) where it has none.
# Each type is a row of its own; the summary says which rows failed.
. "$(dirname "$0")/lib.sh"

TYPES=(xterm xterm-256color screen screen-256color tmux-256color rxvt-unicode-256color st-256color linux vt100 vt220
    ansi)
COLUMNS_=60
MARKERS=$'MARKER one\nMARKER two\nMARKER three'
type_line() { keys "$1" -l "$2" && keys "$1" Enter; }

# key_hex TYPE CAPABILITY COMMON: a key as the type's description spells it, else its common
# spelling, as bytes in hex for send-keys -H.
key_hex() {
    local bytes
    bytes=$(tput -T "$1" "$2" 2>/dev/null | od -An -tx1) || true
    [ -n "${bytes// /}" ] || bytes=$(printf '%b' "$3" | od -An -tx1)
    echo "$bytes"
}
send_hex() {
    local bytes
    read -ra bytes <<<"$2"
    tmux -L "$TMUX_SERVER" send-keys -t "tollwick:=$1" -H "${bytes[@]}"
}
has_alternate_screen() { [ -n "$(tput -T "$1" rmcup 2>/dev/null)" ]; }
in_reverse_video() { tmux -L "$TMUX_SERVER" capture-pane -pe -t "tollwick:=$1" | grep -qE $'\e\\[([0-9]*;)*7(;[0-9]*)*m'; }

# The shell's screen in window TYPE, with MESSAGE (if any) from the shell and its prompt at the end:
# where the type has an alternate screen, the markers at the top as before; elsewhere nothing above
# the message or the prompt.
screen_given_back() {
    local type=$1 message=$2 screen first
    screen=$(screen_of "$type")
    nothing_of_tollwick_in "$screen" && [ "$(tail -1 <<<"$screen")" = '$' ] && ! in_reverse_video "$type" || return 1
    [ -z "$message" ] || grep -qF -- "$message" <<<"$screen" || return 1
    if has_alternate_screen "$type"; then
        [ "$(head -3 <<<"$screen")" = "$MARKERS" ]
    else
        first=$(grep -m1 . <<<"$screen")
        if [ -n "$message" ]; then [[ $first == *"$message"* ]]; else [ "$first" = '$' ]; fi
    fi
}
expect_screen_given_back() {
    wait_until 10 screen_given_back "$1" "${2:-}" || fail "$1: the shell's screen was not given back${2:+ after the stop}"
}
title_and_bar() {
    [[ "$(screen_of "$1" | head -1)" =~ ^\ Tollwick\ 0.7\ +Ctrl-C\ quits$ ]] &&
        [[ "$(screen_of "$1" | tail -1)" =~ ^\ Refresh\ F1/F5\ +F2/F6$ ]]
}

check_type() {
    local type=$1 report
    infocmp "$type" >/dev/null 2>&1 || fail "$type: no terminfo entry (Debian's ncurses-term has it)"
    battery 80
    shell "$type"
    type_line "$type" "clear; printf 'MARKER %s\\n' one two three; TERM=$type '$TOLLWICK'"
    expect_view "$type" "$FIRST_REPORT_ON_BATTERY_80"
    wait_until 10 title_and_bar "$type" || fail "$type: no title line or soft-key bar"
    ! has_text "$type" '$<' || fail "$type: padding written as text"

    # The right key leaves the report as it is, though the reading has changed; keys are taken in
    # order, so once the letter after them is in, they have been handled.
    battery 60
    send_hex "$type" "$(key_hex "$type" kf2 '\eOQ')"
    send_hex "$type" "$(key_hex "$type" kf6 '\e[17~')"
    keys "$type" -l q
    expect_view "$type" "${FIRST_REPORT_ON_BATTERY_80}q"
    send_hex "$type" "$(key_hex "$type" kf1 '\eOP')"
    expect_text "$type" " battery level : 60%"
    battery 61
    send_hex "$type" "$(key_hex "$type" kf5 '\e[15~')"
    expect_text "$type" " battery level : 61%"

    # Home and End take the caret along the last line and back; the rest are Shift-F1, Ctrl-F5,
    # Ctrl-Left and an SS3 sequence no key sends.
    report=$(view_of "$type")
    keys "$type" -l x
    keys "$type" Home End
    send_hex "$type" "$(key_hex "$type" khome '\e[1~') $(key_hex "$type" kend '\e[4~')"
    send_hex "$type" "1b 5b 31 3b 32 50 1b 5b 31 35 3b 35 7e 1b 5b 31 3b 35 44 1b 4f 7a"
    keys "$type" -l y
    expect_view "$type" "${report}xy"

    keys "$type" C-z
    expect_screen_given_back "$type" Stopped
    type_line "$type" fg
    expect_view "$type" "${report}xy"
    keys "$type" C-c
    expect_screen_given_back "$type"
}

failed=()
for type in "${TYPES[@]}"; do
    if (check_type "$type"); then
        echo "$type: ok"
    else
        echo "$type: FAILED"
        failed+=("$type")
    fi
    # What a failed row left running goes with its window.
    tmux -L "$TMUX_SERVER" kill-window -t "tollwick:=$type" 2>/dev/null || true
done
((${#failed[@]} == 0)) || fail "terminal types that failed: ${failed[*]}"
echo "terminals: ok"
