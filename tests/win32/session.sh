#!/usr/bin/env bash
# The Wine session that the win32 tests share: a virtual X display (Xvfb), a Wine prefix kept in the
# build folder and one persistent wineserver, so that each test's programs start in a fraction of a
# second. Usage: session.sh start|stop SESSION_DIR
# "start" writes SESSION_DIR/session.env for the tests to source; "stop" ends what "start" began.
# With TOLLWICK_WINE_ROOT set (tools/arm-run.sh), Wine is the one in that root, run through
# qemu-user: session.env then makes `wine` and `wineserver` run there.
set -euo pipefail
action=${1:-}
dir=${2:-}
[ -n "$dir" ] || { echo "usage: session.sh start|stop SESSION_DIR" >&2; exit 2; }
env_file=$dir/session.env

stop() {
    [ -f "$env_file" ] || return 0
    # shellcheck source=/dev/null
    . "$env_file"
    wineserver -k 2>/dev/null || true
    # Only the Xvfb that this session started: its frame buffer lives in the session folder.
    local command_line=
    if [ -n "${XVFB_PID:-}" ] && [ -r "/proc/$XVFB_PID/cmdline" ]; then
        command_line=$(tr '\0' ' ' <"/proc/$XVFB_PID/cmdline")
    fi
    case $command_line in
    *"-fbdir $dir "*) kill "$XVFB_PID" ;;
    esac
    rm -f "$env_file"
}

start() {
    stop
    mkdir -p "$dir"
    local display_file=$dir/display
    rm -f "$display_file"
    # Detached, and with nothing of ours held open, so that CTest does not wait for it.
    setsid Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -fbdir "$dir" \
        3>"$display_file" </dev/null >"$dir/xvfb.log" 2>&1 &
    local xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$display_file" ] && break
        sleep 0.1
    done
    [ -s "$display_file" ] || { echo "Xvfb did not start:" >&2; cat "$dir/xvfb.log" >&2; exit 1; }

    DISPLAY=:$(tr -d '\n' <"$display_file")
    export DISPLAY
    export WINEPREFIX=$dir/prefix
    export WINEDEBUG=-all
    # No Mono or Gecko: the tests need neither, and their installers would ask.
    # No Linux menu entries for the shortcuts that the installer test makes: they would land outside
    # the prefix, in the home folder.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    cat >"$env_file" <<ENV
export DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX WINEDEBUG=$WINEDEBUG WINEDLLOVERRIDES="$WINEDLLOVERRIDES"
XVFB_PID=$xvfb_pid
ENV
    if [ -n "${TOLLWICK_WINE_ROOT:-}" ]; then
        # arm64 has only the 64-bit loader, armhf only the 32-bit one.
        local loader=/usr/lib/wine/wine64
        [ -x "$TOLLWICK_WINE_ROOT$loader" ] || loader=/usr/lib/wine/wine
        cat >>"$env_file" <<ENV
wine() { chroot "$TOLLWICK_WINE_ROOT" $loader "\$@"; }
wineserver() { chroot "$TOLLWICK_WINE_ROOT" /usr/lib/wine/wineserver "\$@"; }
ENV
    fi
    # shellcheck source=/dev/null
    . "$env_file"
    {
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            # Its status also counts the 32-bit parts, which a 64-bit Wine lacks and no test needs.
            wine wineboot --init || true
            # The prefix's registry is on disk once its first wineserver has ended.
            wineserver -w
        fi
        wineserver -p
        # Without a window manager, hiding or destroying a window waits 2 s unless Wine manages none.
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
        # Windows' default DPI, whatever a test that set its own and was stopped left behind.
        wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f || true
    } </dev/null >>"$dir/wine.log" 2>&1
    [ -f "$WINEPREFIX/system.reg" ] || { echo "Wine could not make its prefix:" >&2; cat "$dir/wine.log" >&2; exit 1; }
    echo "Wine session on display $DISPLAY, prefix $WINEPREFIX"
}

case $action in
start) start ;;
stop) stop ;;
*) echo "usage: session.sh start|stop SESSION_DIR" >&2; exit 2 ;;
esac
