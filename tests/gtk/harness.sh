#!/usr/bin/env bash
# The test session itself, proven on the limit program (bench/gtk_minimal_window.cpp): its window
# is found through the accessibility tree, its text read exactly, typed keys reach it (on X11), its
# button is pressed by its action, and closing its window ends it with exit code 0. Once
# the session is over, none of its services is left running and its folder is gone.
# Usage: harness.sh x11|wayland PROGRAM
set -euo pipefail
backend=${1:?usage: $0 x11|wayland PROGRAM}
program=${2:?usage: $0 x11|wayland PROGRAM}
app=$(basename "$program")
record=$(mktemp /tmp/tollwick-gtk-harness.XXXXXX)
trap 'rm -f "$record"' EXIT

(
    # shellcheck source=tests/gtk/session.sh
    . "$(dirname "$0")/session.sh"
    session_start "$backend"
    session_run minimal "$program"
    echo "$SESSION" >"$record"
    atspi wait-window "$app" "Minimal window" 20 || session_fail "the window never showed"
    atspi wait-text "$app" 10 $'ready\n' || session_fail "the first text"
    if [ "$backend" = x11 ]; then
        window=$(x11_window "Minimal window") || exit 1
        xdotool windowfocus --sync "$window"
        xdotool type 'typed'
        atspi wait-contains "$app" 10 typed || session_fail "typed text did not reach the view"
    fi
    atspi press "$app" Press
    atspi wait-text "$app" 10 $'pressed 1\n' || session_fail "the button did not write its line"
    close_window "$app" "Minimal window"
    expect_exit minimal 0
    printf '%s\n' "${SESSION_PIDS[@]}" >>"$record"
)

session=$(head -1 "$record")
[ ! -e "$session" ] || { echo "FAIL: the session's folder $session is left" >&2; exit 1; }
while read -r pid; do
    if kill -0 -- "-$pid" 2>/dev/null; then
        echo "FAIL: the session's process group $pid is left: $(ps -o pid,cmd -g "$pid")" >&2
        exit 1
    fi
done < <(tail -n +2 "$record")
echo "harness on $backend: ok"
