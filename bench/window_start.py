"""Times a GTK program's start from outside, through the accessibility tree: from starting it to its
text view holding TEXT, as a screen reader would first read it, polled every POLL_MS. Prints the
milliseconds of each start, then what one look at the tree costs on its own (the harness's share
of each figure: a start is seen at most one look and one poll late). Each start's program is ended
with SIGTERM before the next. Run with the system's Python (/usr/bin/python3), which has pyatspi.

    window_start.py APP TEXT STARTS PROGRAM [ARGUMENT...]
"""

import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "gtk"))
import atspi_driver  # noqa: E402  (the tests' reader of the tree)

POLL_MS = 2
TIMEOUT_SECONDS = 30


def holds_text(app, text):
    try:
        shown = atspi_driver.text_of(app)
    except Exception:  # the tree is still being built
        return False
    return shown is not None and text in shown


def one_start(app, text, command):
    started = time.monotonic()
    program = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    try:
        while not holds_text(app, text):
            if time.monotonic() - started > TIMEOUT_SECONDS or program.poll() is not None:
                raise SystemExit(f"{app} never showed {text!r}")
            time.sleep(POLL_MS / 1000)
        elapsed = (time.monotonic() - started) * 1000
        look = time.monotonic()
        holds_text(app, text)
        return elapsed, (time.monotonic() - look) * 1000
    finally:
        program.send_signal(signal.SIGTERM)
        program.wait(timeout=TIMEOUT_SECONDS)
        while atspi_driver.applications(app):  # gone from the tree before the next start
            time.sleep(POLL_MS / 1000)


def main():
    app, text, starts = sys.argv[1], sys.argv[2], int(sys.argv[3])
    results = [one_start(app, text, sys.argv[4:]) for _ in range(starts)]
    print(" ".join(f"{elapsed:.1f}" for elapsed, _ in results))
    print(" ".join(f"{look:.2f}" for _, look in results))


if __name__ == "__main__":
    main()
