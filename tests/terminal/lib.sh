# shellcheck shell=bash
# Shared by the terminal tests: each test runs the built program in tmux (a real terminal) on a
# private tmux server, with a power-supply tree and a runtime folder of its own, and reads the
# screen with capture-pane. Every wait is a bounded poll for the expected screen.
set -euo pipefail
export LC_ALL=C.UTF-8

TOLLWICK=${1:?usage: $0 path/to/tollwick}
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed" >&2; exit 1; }

WORK=$(mktemp -d /tmp/tollwick-terminal-test.XXXXXX)
TMUX_SERVER="tollwick-test-$$"
POWER="$WORK/power"
RUNTIME="$WORK/run"
COLUMNS_=60
ROWS_=24
mkdir -p "$POWER"
mkdir -m 0700 "$RUNTIME"

# The copies still running end with the server; one may still be putting its socket back while the
# folder goes, so the removal is tried until it succeeds.
cleanup() {
    tmux -L "$TMUX_SERVER" kill-server 2>/dev/null || true
    wait_until 5 rm -rf "$WORK" 2>/dev/null || rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for pane in $(tmux -L "$TMUX_SERVER" list-windows -F '#{window_name}' 2>/dev/null); do
        echo "--- screen of $pane ---" >&2
        tmux -L "$TMUX_SERVER" capture-pane -p -t "tollwick:=$pane" >&2 || true
    done
    exit 1
}

POWER_SUPPLY_TREE=$(dirname "${BASH_SOURCE[0]}")/../../scripts/power-supply-tree.sh

# battery PERCENT [STATUS] [ADAPTER_ONLINE] [ATTRIBUTE=VALUE...]: one battery and an adapter.
battery() {
    rm -rf "${POWER:?}"/*
    "$POWER_SUPPLY_TREE" "$POWER" "$1" "${2:-Discharging}" "${3:-0}" "${@:4}"
}

no_battery() {
    rm -rf "${POWER:?}"/*
    "$POWER_SUPPLY_TREE" "$POWER" none
}

# new_window NAME COMMAND: runs COMMAND in a new tmux window NAME (the first one makes the session).
new_window() {
    if tmux -L "$TMUX_SERVER" has-session 2>/dev/null; then
        tmux -L "$TMUX_SERVER" new-window -d -n "$1" "$2"
    else
        tmux -L "$TMUX_SERVER" -f /dev/null new-session -d -s tollwick -n "$1" -x "$COLUMNS_" -y "$ROWS_" "$2"
    fi
}

# What `start` leaves on the shell's screen before Tollwick runs, and what must be there again
# once it has ended.
shell_text() { echo "text on the shell's screen before $1"; }

# start NAME [VAR=value...]: runs Tollwick in a new tmux window NAME, after $BEFORE_START (a
# command) when that is set. The terminal's modes before go to $WORK/NAME.stty-before; when it
# ends, its exit code goes to $WORK/NAME.exit and the modes to $WORK/NAME.stty; the pane then stays.
start() {
    local name=$1
    shift
    local command
    command="ulimit -c 0; stty -a >'$WORK/$name.stty-before' 2>&1; echo \"$(shell_text "$name")\"; ${BEFORE_START:-}"
    command+=" env TOLLWICK_POWER_SUPPLY_DIR='$POWER' TOLLWICK_RUNTIME_DIR='$RUNTIME' $* '$TOLLWICK' 2>'$WORK/$name.stderr';"
    command+=" echo \$? >'$WORK/$name.exit.tmp'; stty -a >'$WORK/$name.stty' 2>&1;"
    command+=" mv '$WORK/$name.exit.tmp' '$WORK/$name.exit'; exec sleep 600"
    new_window "$name" "$command"
}

# shell NAME: an interactive shell with job control in a new tmux window NAME, its prompt "$ ",
# with Tollwick's settings for this test in its environment; type into it with `keys`.
shell() {
    new_window "$1" "env PS1='\$ ' HISTFILE= TOLLWICK_POWER_SUPPLY_DIR='$POWER' TOLLWICK_RUNTIME_DIR='$RUNTIME' bash --norc --noprofile -i"
    expect_text "$1" '$'
}

screen_of() { tmux -L "$TMUX_SERVER" capture-pane -p -t "tollwick:=$1"; }
keys() {
    local name=$1
    shift
    tmux -L "$TMUX_SERVER" send-keys -t "tollwick:=$name" "$@"
}
# click NAME COLUMN ROW (from 0): the left mouse button pressed and released, as xterm reports it.
click() {
    mouse_button "$1" press "$2" "$3"
    mouse_button "$1" release "$2" "$3"
}
# mouse_button NAME press|release COLUMN ROW: the left button's press or release alone.
mouse_button() {
    local at code=' '
    [ "$2" = press ] || code='#'
    printf -v at '%b' "\\x$(printf %x $((33 + $3)))\\x$(printf %x $((33 + $4)))"
    tmux -L "$TMUX_SERVER" send-keys -t "tollwick:=$1" -l $'\e[M'"$code$at"
}
# The running time that window NAME shows, in minutes; nothing while the line is out of view.
minutes_shown() { screen_of "$1" | sed -n 's/.*time running: \([0-9]*\)h:\([0-9]*\)m.*/\1 \2/p' | awk '{ print $1 * 60 + $2 }'; }
pane_value() { tmux -L "$TMUX_SERVER" display-message -p -t "tollwick:=$1" "$2"; }
# output_flow NAME off|on: stops or restarts the output of window NAME's terminal, as Ctrl-S does
# on a terminal that honours it (the program's own modes cannot turn this off).
output_flow() {
    perl -MPOSIX -MFcntl -e 'sysopen(my $tty, $ARGV[0], O_RDWR | O_NOCTTY) or die "$ARGV[0]: $!\n";
        POSIX::tcflow(fileno($tty), $ARGV[1] eq "off" ? POSIX::TCOOFF : POSIX::TCOON) or die "tcflow: $!\n"' \
        "$(pane_value "$1" '#{pane_tty}')" "$2"
}
# signal_delivered PID SIGNAL: no such signal sent to the process is waiting to be delivered.
signal_delivered() {
    local mask
    mask=$(awk '$1 == "ShdPnd:" { print $2 }' "/proc/$1/status" 2>/dev/null) || return 0
    (((0x${mask:-0} >> ($(kill -l "$2") - 1) & 1) == 0))
}
process_gone() { ! kill -0 "$1" 2>/dev/null; }

# The Tollwick process in window NAME.
app_pid() {
    local shell_pid
    shell_pid=$(pane_value "$1" '#{pane_pid}')
    pgrep -P "$shell_pid" || true
}

# The report view's text: the rows between the title and the soft-key bar, without the scroll bar
# in the last column, trailing spaces and trailing empty rows.
view_of() {
    local rows line out=() i
    mapfile -t rows < <(screen_of "$1")
    for ((i = 1; i < ${#rows[@]} - 1; i++)); do
        line=${rows[i]}
        line=${line%?}
        line=${line%"${line##*[! ]}"}
        out+=("$line")
    done
    while ((${#out[@]} > 0)) && [ -z "${out[-1]}" ]; do
        unset 'out[-1]'
    done
    ((${#out[@]} == 0)) || printf '%s\n' "${out[@]}"
}

# wait_until SECONDS COMMAND...: polls until the command succeeds.
wait_until() {
    local limit=$1
    shift
    local deadline=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

has_text() { screen_of "$1" | grep -qF -- "$2"; }
view_is() { [ "$(view_of "$1")" = "$2" ]; }
has_exited() { [ -f "$WORK/$1.exit" ]; }

expect_text() { wait_until "${3:-10}" has_text "$1" "$2" || fail "window $1 never showed: $2"; }
expect_view() {
    wait_until "${3:-10}" view_is "$1" "$2" ||
        fail "window $1's view is not as expected; wanted:
$2
got:
$(view_of "$1")"
}
expect_exit() {
    wait_until "${3:-10}" has_exited "$1" || fail "window $1's Tollwick did not end"
    local code
    code=$(cat "$WORK/$1.exit")
    [ "$code" = "$2" ] || fail "window $1's Tollwick ended with $code, not $2; stderr: $(cat "$WORK/$1.stderr")"
}
# Nothing of Tollwick's own screen (its title, its report, its soft keys) is in the text given.
nothing_of_tollwick_in() { ! grep -qE 'Tollwick 0\.7|battery level|F1/F5' <<<"$1"; }
# The terminal is back as it was: the shell's screen as it was before the start (below which the
# shell may have said how the program ended), and its modes as expect_modes_restored says.
expect_restored() {
    local screen
    screen=$(screen_of "$1")
    if [ "$(head -1 <<<"$screen")" != "$(shell_text "$1")" ] || ! nothing_of_tollwick_in "$screen"; then
        fail "window $1 did not get the shell's screen back"
    fi
    expect_modes_restored "$1"
}
# The terminal's modes are back as they were: the same as before the start (line editing, echo,
# flow control), the normal screen, the cursor shown, no keypad or mouse mode.
expect_modes_restored() {
    diff "$WORK/$1.stty-before" "$WORK/$1.stty" >/dev/null ||
        fail "window $1 was left with other modes: $(diff "$WORK/$1.stty-before" "$WORK/$1.stty")"
    grep -qE '(^| )icanon( |$)' "$WORK/$1.stty" || fail "window $1 was left without line editing: $(cat "$WORK/$1.stty")"
    [ "$(pane_value "$1" '#{alternate_on}')" = 0 ] || fail "window $1 was left on the alternate screen"
    [ "$(pane_value "$1" '#{cursor_flag}')" = 1 ] || fail "window $1 was left with the cursor hidden"
    [ "$(pane_value "$1" '#{keypad_cursor_flag}')" = 0 ] || fail "window $1 was left in keypad mode"
    [ "$(pane_value "$1" '#{mouse_any_flag}')" = 0 ] || fail "window $1 was left reporting the mouse"
}

# The first reports (tests/report_cases.sh), as the terminal shows them: without the spaces that end
# a line.
# shellcheck source=tests/report_cases.sh
. "$(dirname "${BASH_SOURCE[0]}")/../report_cases.sh"
# shellcheck disable=SC2001  # the end of each line of a text of many
as_shown() { sed 's/ *$//' <<<"$1"; }
# shellcheck disable=SC2034  # read by the tests that source this file
FIRST_REPORT_ON_BATTERY_80=$(as_shown "${REPORT_TEXT[on_battery]}")
