#!/usr/bin/env python3
"""Milliseconds from starting a program in a pseudo-terminal to the moment TEXT first appears in
what it writes there, or, with no TEXT, to the end of the whole process. Prints the median of
RUNS runs and then every run.
Usage: startup_time.py RUNS [--until TEXT] -- COMMAND [ARG...]"""
import os
import pty
import select
import signal
import statistics
import sys
import time


def one_run(command, until):
    start = time.perf_counter_ns()
    pid, master = pty.fork()
    if pid == 0:
        os.execvp(command[0], command)
    seen = b""
    shown_at = None
    while True:
        ready, _, _ = select.select([master], [], [], 10)
        if not ready:
            break
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break  # the program ended: its side of the terminal closed
        if not chunk:
            break
        seen += chunk
        if until is not None and until in seen:
            shown_at = time.perf_counter_ns()
            break
    if until is None:
        os.waitpid(pid, 0)
        shown_at = time.perf_counter_ns()
    else:
        os.kill(pid, signal.SIGTERM)
        drain_until_closed(master)
        os.waitpid(pid, 0)
    os.close(master)
    if shown_at is None:
        sys.exit(f"{command[0]} never showed {until!r}")
    return (shown_at - start) / 1e6


def drain_until_closed(master):
    while True:
        ready, _, _ = select.select([master], [], [], 2)
        if not ready:
            return
        try:
            if not os.read(master, 65536):
                return
        except OSError:
            return


def main():
    args = sys.argv[1:]
    runs = int(args.pop(0))
    until = None
    if args[0] == "--until":
        until = args[1].encode()
        args = args[2:]
    if args[0] == "--":
        args = args[1:]
    times = [one_run(args, until) for _ in range(runs)]
    print(f"{statistics.median(times):.2f}", " ".join(f"{t:.2f}" for t in times))


if __name__ == "__main__":
    main()
