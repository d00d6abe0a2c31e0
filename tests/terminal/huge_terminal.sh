#!/usr/bin/env bash
# A huge terminal (10000 x 10000, the largest tmux makes): the window is drawn in its top left
# part, 1000 cells each way, the rest of the terminal stays blank, and the program's memory stays
# bounded. Its memory is watched all along, so that a program that does not bound the picture is
# ended long before it takes the machine's memory.
. "$(dirname "$0")/lib.sh"

DRAWN=1000
MEMORY_BOUND_KB=$((400 * 1024))
peak_kb() { awk '$1 == "VmHWM:" { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }

battery 80
start huge
expect_view huge "$FIRST_REPORT_ON_BATTERY_80"
pid=$(app_pid huge)
tmux -L "$TMUX_SERVER" resize-window -t "tollwick:=huge" -x 10000 -y 10000
drawn_in_the_top_left() {
    (($(peak_kb "$pid") < MEMORY_BOUND_KB)) || { kill -KILL "$pid"; fail "memory past $MEMORY_BOUND_KB kB"; }
    tmux -L "$TMUX_SERVER" capture-pane -p -t "tollwick:=huge" -E "$DRAWN" | sed -n "${DRAWN}p" | grep -q '^ Refresh F1/F5  *F2/F6$'
}
wait_until 30 drawn_in_the_top_left || fail "the soft-key bar is not on row $DRAWN"
mapfile -t rows < <(tmux -L "$TMUX_SERVER" capture-pane -p -t "tollwick:=huge")
((${#rows[@]} == 10000)) || fail "the pane is not 10000 rows high"
# The quit hint at the right of the title, one blank cell before the edge of the picture.
if ! [[ "${rows[0]}" =~ ^\ Tollwick\ 0.7\ +Ctrl-C\ quits$ ]] || ((${#rows[0]} != DRAWN - 1)); then
    fail "title line: ${rows[0]:0:80}"
fi
[[ "${rows[1]}" == " battery level : 80% "* ]] || fail "no report at the top: ${rows[1]:0:80}"
for ((row = 0; row < 10000; row++)); do
    ((${#rows[row]} <= DRAWN)) || fail "row $row is drawn past column $DRAWN"
    ((row < DRAWN)) || [ -z "${rows[row]}" ] || fail "row $row, below the picture, is not blank"
done
(($(peak_kb "$pid") < MEMORY_BOUND_KB)) || fail "memory past $MEMORY_BOUND_KB kB: $(peak_kb "$pid") kB"
keys huge C-c
expect_exit huge 0
echo "huge terminal: ok"
