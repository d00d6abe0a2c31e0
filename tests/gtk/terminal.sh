# shellcheck shell=bash
# Sourced by the window program's tests that run the terminal program beside it, after app.sh: the
# terminal program PROGRAM in a real terminal (tmux, on a server of the test's own whose socket is
# in the session's folder), with the session's settings, its screen read with capture-pane.
TERMINAL_PROGRAM=${3:?usage: $0 x11|wayland PROGRAM TERMINAL_PROGRAM}
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed" >&2; exit 1; }
TMUX_SOCKET=$SESSION/tmux.sock
trap 'tmux -S "$TMUX_SOCKET" kill-server 2>/dev/null || true; session_stop' EXIT

# terminal_start NAME [VAR=value...]: the terminal program in a tmux window NAME; its standard
# error goes to NAME.stderr and, once it ends, its exit code to NAME.exit (as session_run's do).
terminal_start() {
    local name=$1
    shift
    local command="env $* '$TERMINAL_PROGRAM' 2>'$SESSION/$name.stderr'; echo \$? >'$SESSION/$name.exit.tmp';"
    command+=" mv '$SESSION/$name.exit.tmp' '$SESSION/$name.exit'; exec sleep 600"
    if tmux -S "$TMUX_SOCKET" has-session 2>/dev/null; then
        tmux -S "$TMUX_SOCKET" new-window -d -n "$name" "$command"
    else
        tmux -S "$TMUX_SOCKET" -f /dev/null new-session -d -s tollwick -n "$name" -x 60 -y 24 "$command"
    fi
}
terminal_value() { tmux -S "$TMUX_SOCKET" display-message -p -t "tollwick:=$1" "$2"; }
terminal_screen() { tmux -S "$TMUX_SOCKET" capture-pane -p -t "tollwick:=$1"; }
terminal_shows() { terminal_screen "$1" | grep -qF -- "$2"; }
terminal_lacks() { ! terminal_shows "$@"; }
# The terminal program's process in window NAME, while it runs.
terminal_pid() { pgrep -P "$(terminal_value "$1" '#{pane_pid}')"; }
