"""The cost of the window program beside the least a GTK program of its shape can cost (the
minimal window, bench/gtk_minimal_window.cpp), measured in one run on one display, each figure
read from outside the running processes (/proc and the accessibility tree):

- start to the first text on screen: from the start to the moment the window's text view holds
  its first text (the report; "ready" in the minimal window), read by polling the accessibility
  tree every POLL_MS; the median of STARTS starts of each, taken in turns;
- idle wake-ups a minute: the voluntary context switches of the main thread, and of all of a
  process's threads, over IDLE_SECONDS with nothing happening but the window program's minute
  tick, as a rate a minute (each time a thread sleeps again it has woken once; a frame drawn
  with GL wakes every thread of the renderer);
- resident memory (VmRSS) after that idle time;
- CPU per rewrite of the text: user and system time over PRESSES presses of the button that
  rewrites it (Refresh; the minimal window's own button), pressed through the accessibility
  tree, less the CPU the same span costs idle (the accessibility call's own cost is in both);
  and for the window program, the CPU of a minute tick at a minute of TICK_MS, with nothing
  pressed: all that a tick costs, its report, the frames drawn and the caret's blinking, which
  GTK starts again with each new text and stops after 10 seconds.

Run by scripts/measure-window.sh inside a desktop session of its own (tests/gtk/session.sh).
Usage: window_cost.py WINDOW_PROGRAM MINIMAL_PROGRAM
"""

import os
import statistics
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

GLib.log_set_handler("dbind", GLib.LogLevelFlags.LEVEL_WARNING, lambda *_: None)

POLL_MS = 5
STARTS = 7
IDLE_SECONDS = 60
PRESSES = 50
PRESS_GAP_MS = 200
TICK_MS = 15000  # longer than GTK's 10 s of caret blinking that each new text starts
TICKS = 4
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def find(app_name, role, name=None):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is None or app.name != app_name:
            continue
        stack = [app]
        while stack:
            node = stack.pop()
            if node.getRoleName() == role and (name is None or node.name == name):
                return node
            stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
    return None


def wait_for(probe, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            result = probe()
        except Exception:
            result = None
        if result:
            return result
        time.sleep(POLL_MS / 1000)
    raise RuntimeError("timed out")


def text_of(app_name):
    view = find(app_name, "text")
    return view.queryText().getText(0, -1) if view is not None else None


def start(program, env=None):
    return subprocess.Popen([program], env={**os.environ, **(env or {})}, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stop(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def first_text_ms(program, app_name, first_text):
    began = time.monotonic()
    process = start(program)
    wait_for(lambda: first_text in (text_of(app_name) or ""))
    elapsed = (time.monotonic() - began) * 1000
    stop(process)
    return elapsed


def switches(pid):
    """Each thread's voluntary context switches so far, by thread."""
    counts = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as status:
                for line in status:
                    if line.startswith("voluntary_ctxt_switches:"):
                        counts[task] = int(line.split()[1])
        except FileNotFoundError:  # the thread ended meanwhile
            continue
    return counts


def woken(before, after, only=None):
    """The wake-ups between two samples: of the threads there at both, and of those born since;
    of the one thread `only` when given."""
    return sum(count - before.get(task, 0) for task, count in after.items() if only in (None, task))


def cpu_ms(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / CLOCK_TICKS


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def threads(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


def press_cost(process, app_name, label):
    """CPU a press of the button costs, less what the same span costs idle. The presses come
    PRESS_GAP_MS apart, and nothing reads the window between them: the reading would cost the
    program more than the press."""
    button = wait_for(lambda: find(app_name, "push button", label))
    idle_before = cpu_ms(process.pid)
    time.sleep(2)
    idle_per_second = (cpu_ms(process.pid) - idle_before) / 2
    began, before = time.monotonic(), cpu_ms(process.pid)
    for _ in range(PRESSES):
        button.queryAction().doAction(0)
        time.sleep(PRESS_GAP_MS / 1000)
    spent = cpu_ms(process.pid) - before - idle_per_second * (time.monotonic() - began)
    return spent / PRESSES


def main(argv):
    window, minimal = argv[1], argv[2]
    names = {"window": "tollwick-gtk", "minimal": os.path.basename(minimal)}
    first = {"window": "made with care", "minimal": "ready"}
    programs = {"window": window, "minimal": minimal}

    starts = {"window": [], "minimal": []}
    for _ in range(STARTS):
        for kind in ("minimal", "window"):
            starts[kind].append(first_text_ms(programs[kind], names[kind], first[kind]))

    running = {kind: start(programs[kind]) for kind in ("minimal", "window")}
    for kind in running:
        wait_for(lambda: first[kind] in (text_of(names[kind]) or ""))
    time.sleep(15)  # GTK's cursor blinking stops after its 10 seconds
    before = {kind: switches(process.pid) for kind, process in running.items()}
    time.sleep(IDLE_SECONDS)
    after = {kind: switches(process.pid) for kind, process in running.items()}
    wakeups = {kind: woken(before[kind], after[kind]) * 60 / IDLE_SECONDS for kind in running}
    main_wakeups = {kind: woken(before[kind], after[kind], str(running[kind].pid)) * 60 / IDLE_SECONDS
                    for kind in running}
    rss = {kind: rss_kib(process.pid) for kind, process in running.items()}
    thread_count = {kind: threads(process.pid) for kind, process in running.items()}
    presses = {kind: press_cost(running[kind], names[kind], label)
               for kind, label in (("minimal", "Press"), ("window", "Refresh"))}
    for process in running.values():
        stop(process)

    ticking = start(window, {"TOLLWICK_MINUTE_MS": str(TICK_MS)})
    wait_for(lambda: "made with care" in (text_of(names["window"]) or ""))
    cpu_before = cpu_ms(ticking.pid)
    time.sleep(TICKS * TICK_MS / 1000)
    tick_cpu = (cpu_ms(ticking.pid) - cpu_before) / TICKS
    stop(ticking)

    print(f"{'figure':<44} {'minimal window':>16} {'tollwick-gtk':>14}")
    print(f"{'start to the first text (median ms)':<44} {statistics.median(starts['minimal']):>16.0f} "
          f"{statistics.median(starts['window']):>14.0f}")
    print(f"{'idle wake-ups a minute, main thread':<44} {main_wakeups['minimal']:>16.0f} "
          f"{main_wakeups['window']:>14.0f}")
    print(f"{'idle wake-ups a minute, all threads':<44} {wakeups['minimal']:>16.0f} {wakeups['window']:>14.0f}")
    print(f"{'resident memory (KiB)':<44} {rss['minimal']:>16} {rss['window']:>14}")
    print(f"{'threads':<44} {thread_count['minimal']:>16} {thread_count['window']:>14}")
    print(f"{'CPU per rewrite by its button (ms)':<44} {presses['minimal']:>16.2f} {presses['window']:>14.2f}")
    print(f"{'CPU per minute tick (ms)':<44} {'-':>16} {tick_cpu:>14.2f}")
    print(f"(each start read by polling the accessibility tree every {POLL_MS} ms; "
          f"wake-ups over {IDLE_SECONDS} s idle; {PRESSES} presses {PRESS_GAP_MS} ms apart; "
          f"{TICKS} ticks of {TICK_MS} ms)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
