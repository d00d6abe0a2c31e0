#!/usr/bin/env bash
# The view follows the terminal: after each resize every line of the report can be reached with
# the keys, the scroll bar sits at the right edge, and a terminal wide enough shows the report
# unwrapped; so it does after a resize while Tollwick was stopped (Ctrl-Z at a shell, which then
# gets the news of the resize, and fg), where a line typed afterwards wraps at the new width. A tiny
# terminal ends nothing.
. "$(dirname "$0")/lib.sh"

resize() { tmux -L "$TMUX_SERVER" resize-window -t "tollwick:=$1" -x "$2" -y "$3"; }
# The size that window NAME's terminal has now, as "ROWS COLUMNS".
terminal_size_is() { [ "$(stty -F "$(pane_value "$1" '#{pane_tty}')" size)" = "$2" ]; }
# Window NAME shows a picture ROWS rows high: the soft-key bar on its last row.
bar_on_row() { [[ "$(screen_of "$1" | sed -n "$2p")" =~ ^\ Ref ]]; }

# Every row between the title and the bar ends in the scroll bar, in the terminal's last column.
scroll_bar_at_right_edge() {
    local name=$1 width=$2 height=$3 line
    mapfile -t lines < <(screen_of "$name")
    for ((row = 1; row < height - 1; row++)); do
        line=${lines[row]:-}
        if ((${#line} != width)) || ! [[ "${line: -1}" =~ [▲▼░█] ]]; then
            return 1
        fi
    done
}

# The line is in the view; if not, one more Down (the caret a line on, and the view with it).
in_view_or_down() { view_of "$1" | grep -qF -- "$2" || { keys "$1" Down && false; }; }

# From the top of the report, Down brings each of its lines into view in turn. A line the view is
# too narrow for is looked for by its first words, which the wrapping keeps together.
reach_every_line() {
    local name=$1 line
    for ((i = 0; i < 12; i++)); do keys "$name" PageUp; done
    wait_until 10 bash -c "tmux -L '$TMUX_SERVER' capture-pane -p -t 'tollwick:=$name' | sed -n 2p | grep -q 'battery level'" ||
        fail "window $name: Page Up did not reach the first line"
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        wait_until 10 in_view_or_down "$name" "${line:0:20}" || fail "window $name: no key reached '$line'"
    done <<<"$FIRST_REPORT_ON_BATTERY_80"
}

# Each line: the size at the start, the size after, and whether Tollwick runs through the resize
# or is stopped at a shell meanwhile.
battery 80
for sizes in "80 24 80 5 running" "200 60 40 10 running" "40 10 80 24 running" "80 24 40 10 stopped"; do
    read -r from_columns from_rows columns rows way <<<"$sizes"
    name="${from_columns}x${from_rows}-to-${columns}x${rows}-$way"
    if [ "$way" = running ]; then
        start "$name"
    else
        shell "$name"
        keys "$name" -l "'$TOLLWICK'"
        keys "$name" Enter
    fi
    resize "$name" "$from_columns" "$from_rows"
    wait_until 10 bar_on_row "$name" "$from_rows" || fail "window $name was not drawn at ${from_columns}x${from_rows}"
    expect_text "$name" "made with care"
    pid=$(app_pid "$name")
    if [ "$way" = stopped ]; then
        keys "$name" C-z
        expect_text "$name" "Stopped"
    fi
    resize "$name" "$columns" "$rows"
    if [ "$way" = stopped ]; then
        # tmux sizes the terminal a moment later: the news must have gone to the shell.
        wait_until 10 terminal_size_is "$name" "$rows $columns" || fail "window $name's terminal was never resized"
        keys "$name" -l fg
        keys "$name" Enter
    fi
    wait_until 10 bar_on_row "$name" "$rows" || fail "window $name was not drawn at ${columns}x${rows}"
    wait_until 10 scroll_bar_at_right_edge "$name" "$columns" "$rows" ||
        fail "window $name: the scroll bar is not at the right edge at ${columns}x${rows}"
    if [ "$way" = stopped ]; then  # a letter the report has none of, typed past the width
        keys "$name" -l "$(printf 'z%.0s' {1..70})"
        wait_until 10 bash -c "[ \"\$(tmux -L '$TMUX_SERVER' capture-pane -p -t 'tollwick:=$name' | tr -cd z | wc -c)\" = 70 ]" ||
            fail "window $name: a typed line did not wrap at the new width"
    fi
    reach_every_line "$name"
    if ((rows == 24)); then  # room for the whole report, each line whole
        expect_view "$name" "$FIRST_REPORT_ON_BATTERY_80"
    fi
    keys "$name" C-c
    if [ "$way" = running ]; then
        expect_exit "$name" 0
    else
        wait_until 10 process_gone "$pid" || fail "window $name's Tollwick did not end"
    fi
done

start tiny
expect_text tiny "made with care"
resize tiny 4 2
wait_until 10 bar_on_row tiny 2 || fail "the tiny terminal was not drawn"
resize tiny 60 24
expect_view tiny "$FIRST_REPORT_ON_BATTERY_80"
[ -n "$(app_pid tiny)" ] || fail "Tollwick ended on a tiny terminal"
keys tiny C-c
expect_exit tiny 0
echo "resize: ok"
