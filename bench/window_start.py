"""Times one start of a GTK program from outside, through the accessibility tree: from starting it
to its text view holding TEXT, as a screen reader would first read it, polled every POLL_MS.
Prints the milliseconds of the start and what one look at the tree then costs on its own (the
harness's share: a start is seen at most one look and one poll late). The program is ended with
SIGTERM, and gone from the tree, before this ends. Run with the system's Python
(/usr/bin/python3), which has pyatspi.

    window_start.py APP TEXT PROGRAM [ARGUMENT...]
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
    elapsed, look = one_start(sys.argv[1], sys.argv[2], sys.argv[3:])
    print(f"{elapsed:.1f} {look:.2f}")


if __name__ == "__main__":
    main()
