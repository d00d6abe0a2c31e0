# shellcheck shell=bash
# Sourced by each GTK test: a private desktop session for this test alone, stopped when the test
# ends, however it ends. session_x11 starts a virtual X display (Xvfb), session_wayland a headless
# Weston; both then start a session bus of the test's own and the accessibility bus on it, which
# is how the tests read the window (atspi_driver.py). Nothing of the user's session is used: the
# home, configuration, cache and runtime folders are the session's own.
set -euo pipefail
export LC_ALL=C.UTF-8

SESSION=$(mktemp -d /tmp/tollwick-gtk-test.XXXXXX)
SESSION_PIDS=()  # each service leads a process group of its own, stopped whole at the end
SESSION_BACKEND=
# The driver needs the system's Python, which has pyatspi; a python3 earlier on PATH may not.
ATSPI_DRIVER=(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi_driver.py")

session_fail() {
    echo "FAIL: $*" >&2
    local log
    for log in "$SESSION"/*.log; do
        [ -s "$log" ] || continue
        echo "--- $(basename "$log") ---" >&2
        tail -20 "$log" >&2
    done
    exit 1
}

# session_poll SECONDS COMMAND...: polls until the command succeeds; false once the time is up.
session_poll() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

session_stop() {
    local pid index
    for ((index = ${#SESSION_PIDS[@]} - 1; index >= 0; index--)); do
        kill -TERM -- "-${SESSION_PIDS[index]}" 2>/dev/null || true
    done
    for pid in "${SESSION_PIDS[@]}"; do
        session_poll 5 bash -c "! kill -0 -- -$pid 2>/dev/null" || kill -KILL -- "-$pid" 2>/dev/null || true
    done
    SESSION_PIDS=()
    rm -rf "$SESSION"
}
trap session_stop EXIT

# session_spawn NAME COMMAND...: starts a service as the leader of a new process group, its output
# in NAME.log, holding nothing of the test's open (CTest waits for every holder of its pipe).
session_spawn() {
    local name=$1
    shift
    setsid "$@" </dev/null >"$SESSION/$name.log" 2>&1 &
    SESSION_PIDS+=("$!")
}

# What every program of the session sees: folders of its own, and GLib's settings kept in memory.
export HOME=$SESSION/home
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
export XDG_STATE_HOME=$HOME/.local/state XDG_RUNTIME_DIR=$SESSION/runtime
export GSETTINGS_BACKEND=memory
mkdir -p "$HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS GDK_BACKEND

# A bus that activates nothing by itself: every service on it is one the session started.
session_bus() {
    cat >"$SESSION/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$SESSION</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    session_spawn bus bash -c "exec dbus-daemon --config-file='$SESSION/bus.conf' --nofork --print-address=3 3>'$SESSION/bus.address'"
    session_poll 10 test -s "$SESSION/bus.address" || session_fail "the session bus did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -1 "$SESSION/bus.address")
    export DBUS_SESSION_BUS_ADDRESS

    session_spawn a11y /usr/libexec/at-spi-bus-launcher --launch-immediately
    session_poll 10 session_has_name org.a11y.Bus || session_fail "the accessibility bus did not start"
}

# The accessibility bus's address, for a program that is to run without the session bus (through
# which programs find it otherwise).
session_a11y_address() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress |
        sed -n 's/^ *string "\(.*\)"$/\1/p'
}

session_has_name() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# A virtual X display of its own, numbered by Xvfb itself (-displayfd), then the buses.
session_x11() {
    SESSION_BACKEND=x11
    session_spawn xvfb bash -c "exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>'$SESSION/display'"
    session_poll 10 test -s "$SESSION/display" || session_fail "Xvfb did not start"
    DISPLAY=:$(tr -d '\n' <"$SESSION/display")
    export DISPLAY GDK_BACKEND=x11
    session_bus
}

# A headless Weston with its socket in the session's runtime folder, then the buses. xdotool does
# not reach Wayland windows; the tests drive them through the accessibility tree alone.
session_wayland() {
    SESSION_BACKEND=wayland
    export WAYLAND_DISPLAY=tollwick-test
    session_spawn weston weston --backend=headless-backend.so "--socket=$WAYLAND_DISPLAY" --width=1024 --height=768 \
        --idle-time=0
    session_poll 10 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || session_fail "Weston did not start"
    export GDK_BACKEND=wayland
    session_bus
}

# The backend named by the test's first argument: x11 or wayland. A tool missing here fails the
# test, which could not show anything; scripts/test.sh installs them all.
session_start() {
    local tools=(dbus-daemon dbus-send /usr/libexec/at-spi-bus-launcher)
    case ${1:-} in
    x11) tools+=(Xvfb xdotool) ;;
    wayland) tools+=(weston) ;;
    *) echo "usage: $0 x11|wayland ..." >&2; exit 2 ;;
    esac
    local tool
    for tool in "${tools[@]}"; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
    done
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "FAIL: python3-pyatspi is not installed" >&2; exit 1; }
    case $1 in
    x11) session_x11 ;;
    wayland) session_wayland ;;
    esac
}

# session_run NAME COMMAND...: runs a program of the test in the background, as a shell in a
# terminal would (SIGINT and SIGQUIT not ignored), its output in NAME.stdout and NAME.stderr and,
# once it ends, its exit code in NAME.exit.
session_run() {
    local name=$1
    shift
    # shellcheck disable=SC2016 # the inner shell expands them
    setsid env --default-signal=INT,QUIT bash -c \
        '"$@" </dev/null >"$0.stdout" 2>"$0.stderr"; echo $? >"$0.exit.tmp"; mv "$0.exit.tmp" "$0.exit"' \
        "$SESSION/$name" "$@" &
    SESSION_PIDS+=("$!")
    echo "$!" >"$SESSION/$name.runner"
}

# The process id of the program that session_run NAME started, while it runs.
session_pid() { pgrep -P "$(cat "$SESSION/$1.runner")"; }

session_exited() { [ -f "$SESSION/$1.exit" ]; }

# expect_exit NAME CODE [SECONDS]
expect_exit() {
    session_poll "${3:-20}" session_exited "$1" || session_fail "$1 did not end"
    local code
    code=$(cat "$SESSION/$1.exit")
    [ "$code" = "$2" ] || session_fail "$1 ended with $code, not $2; its standard error: $(cat "$SESSION/$1.stderr")"
}

# atspi COMMAND ARGUMENTS...: one step of the accessibility driver (see atspi_driver.py).
atspi() { "${ATSPI_DRIVER[@]}" "$@"; }

# The X window with exactly this title; waits for it. Use it as window=$(x11_window TITLE) || exit.
x11_window() {
    local deadline=$((SECONDS + 10)) window
    until window=$(xdotool search --name "^$1\$" 2>/dev/null | head -1) && [ -n "$window" ]; do
        ((SECONDS < deadline)) || session_fail "no X window is titled $1"
        sleep 0.05
    done
    echo "$window"
}

# close_window APP TITLE: closes the window as its user does: on Wayland its title bar's Close
# button, on X11 the window manager's close message (no window manager runs in the X session).
close_window() {
    if [ "$SESSION_BACKEND" = wayland ]; then
        atspi press "$1" Close
    else
        local window
        window=$(x11_window "$2") || exit 1
        /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/x11_close.py" "$window"
    fi
}
