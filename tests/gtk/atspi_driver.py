"""Drives a GTK window through the accessibility tree (AT-SPI), as a screen reader or a person does:
finds the application by name, reads its text view's text exactly, presses its buttons by their
action, and waits for what is expected by polling, each wait bounded. Run with the system's Python
(/usr/bin/python3), which has pyatspi. One command a call; exit code 0 when it held, 1 (with what
was seen on standard error) when it did not.

    atspi_driver.py wait-window APP TITLE SECONDS   a window of APP with that title is there
    atspi_driver.py text APP                        prints the text view's text, exactly
    atspi_driver.py wait-text APP SECONDS TEXT      the text view holds exactly TEXT
    atspi_driver.py wait-contains APP SECONDS TEXT  the text view holds TEXT somewhere
    atspi_driver.py press APP NAME                  presses the button of that accessible name
    atspi_driver.py append APP TEXT                 puts TEXT at the end of the text view, as an
                                                    assistive tool edits it
    atspi_driver.py wait-focused APP SECONDS        the text view has the keyboard focus
    atspi_driver.py wait-shown APP SECONDS first|last
                                                    the text view shows its first or last
                                                    character whole
    atspi_driver.py button APP NAME                 prints the button's description and whether
                                                    it is visible and sensitive
    atspi_driver.py windows APP                     prints how many windows the APPs show
    atspi_driver.py wait-windows APP SECONDS COUNT  the APPs show exactly COUNT windows
    atspi_driver.py wait-dialog APP SECONDS         prints the texts of APP's dialog once it is up
    atspi_driver.py wait-no-dialog APP SECONDS      APP shows no dialog
    atspi_driver.py window-texts APP TITLE SECONDS  prints the texts of APP's window of that title
                                                    (its labels, on every page) once it is up
    atspi_driver.py centre APP TITLE NAME           prints where the middle of the item of that
                                                    name in APP's window of that title is, as
                                                    "X Y" from the window's corner
    atspi_driver.py tree APP                        prints APP's tree, for a failing test's log
"""

import sys
import time

import pyatspi
from gi.repository import GLib

# GTK 4.8 has no AT-SPI cache object; the library's warning that it asked for one says nothing.
GLib.log_set_handler("dbind", GLib.LogLevelFlags.LEVEL_WARNING, lambda *_: None)

POLL_SECONDS = 0.05
# Roles compared as roles: their names are the library's to change (at-spi2-core 2.56 calls a push
# button "button").
WINDOW_ROLES = (pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT)
DIALOG_ROLES = (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT)
# What can be pressed by its name: GTK 4.18 makes a menu button's inner button a toggle button.
BUTTON_ROLES = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_MENU_ITEM)


def applications(name):
    desktop = pyatspi.Registry.getDesktop(0)
    found = []
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        try:
            if app is not None and app.name == name:
                found.append(app)
        except Exception:  # an application that is ending: not there
            continue
    return found


def walk(node):
    yield node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child)


def find_all(name, *roles):
    found = []
    for app in applications(name):
        try:
            found.extend(node for node in walk(app) if node.getRole() in roles)
        except Exception:  # gone while we looked: the next poll sees the tree as it is
            continue
    return found


def windows(name):
    return [window for app in applications(name) for window in app if window.getRole() in WINDOW_ROLES]


def text_view(name):
    views = find_all(name, pyatspi.ROLE_TEXT)
    return views[0] if views else None


def text_of(name):
    view = text_view(name)
    return None if view is None else view.queryText().getText(0, -1)


def showing(node):
    """GTK 4.8 gives windows alone the showing state; its widgets are visible or not."""
    return node.getState().contains(pyatspi.STATE_SHOWING)


def poll(seconds, probe):
    """Calls probe until it gives something other than None, for at most `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            result = probe()
        except Exception:
            result = None
        if result is not None or time.monotonic() >= deadline:
            return result
        time.sleep(POLL_SECONDS)


def pressable(node):
    try:
        return node.queryAction().nActions > 0
    except NotImplementedError:
        return False


def button(name, label):
    """The button of that accessible name, or else of that label: GTK 4.8 names a button with a
    mnemonic by its raw label and its label together ("_OK OK"). Of a menu button, whose inner
    button takes its name, the one that can be pressed. A menu's items are buttons too."""
    buttons = [node for node in find_all(name, *BUTTON_ROLES) if pressable(node)]
    for node in buttons:
        if node.name == label:
            return node
    for node in buttons:
        if any(child is not None and child.getRole() == pyatspi.ROLE_LABEL and child.name == label for child in node):
            return node
    return None


def dialog_texts(name):
    for window in windows(name):
        if window.getRole() in DIALOG_ROLES:
            texts = [window.name]
            texts += [node.name for node in walk(window) if node.getRole() == pyatspi.ROLE_LABEL and node.name]
            return texts
    return None


def window_texts(name, title):
    for window in windows(name):
        if window.name == title and showing(window):
            return [node.name for node in walk(window) if node.getRole() == pyatspi.ROLE_LABEL and node.name]
    return None


def centre(name, title, label):
    """Where the middle of the item of that name is in the window of that title, which shows it:
    a row that opens a page has no action to press it by, and is clicked as a person clicks it."""
    for window in windows(name):
        if window.name == title and showing(window):
            for node in walk(window):
                if node.name == label and showing(node):
                    box = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
                    return f"{box.x + box.width // 2} {box.y + box.height // 2}"
    return None


def dump(node, depth=0):
    line = "  " * depth + f"{node.getRoleName()} {node.name!r}"
    if node.getRole() == pyatspi.ROLE_TEXT:
        line += " = " + repr(node.queryText().getText(0, -1))
    print(line)
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            dump(child, depth + 1)


def fail(message):
    print(message, file=sys.stderr)
    return 1


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    command, app = argv[1], argv[2]
    args = argv[3:]
    if command == "wait-window":
        title, seconds = args[0], float(args[1])
        found = poll(seconds, lambda: True if any(w.name == title and showing(w) for w in windows(app)) else None)
        return 0 if found else fail(f"no window {title!r} of {app}; windows: {[w.name for w in windows(app)]}")
    if command == "text":
        text = poll(5, lambda: text_of(app))
        if text is None:
            return fail(f"{app} has no text view")
        sys.stdout.write(text)
        return 0
    if command in ("wait-text", "wait-contains"):
        seconds, wanted = float(args[0]), args[1]
        exact = command == "wait-text"
        seen = []

        def probe():
            text = text_of(app)
            seen[:] = [text]
            return True if text is not None and (text == wanted if exact else wanted in text) else None

        if poll(seconds, probe):
            return 0
        return fail(f"the text view of {app} holds {seen[0]!r}, not {'' if exact else 'anything with '}{wanted!r}")
    if command == "press":
        target = poll(5, lambda: button(app, args[0]))
        if target is None:
            return fail(f"{app} has no button {args[0]!r}")
        target.queryAction().doAction(0)
        return 0
    if command == "append":
        view = poll(5, lambda: text_view(app))
        if view is None:
            return fail(f"{app} has no text view")
        end = view.queryText().characterCount
        return 0 if view.queryEditableText().insertText(end, args[0], len(args[0])) else fail("the text was refused")
    if command == "wait-focused":
        if poll(float(args[0]), lambda: True if text_view(app).getState().contains(pyatspi.STATE_FOCUSED) else None):
            return 0
        return fail(f"the text view of {app} does not have the focus")
    if command == "wait-shown":
        seen = []

        def probe():
            view = text_view(app)
            text = view.queryText()
            offset = 0 if args[1] == "first" else text.characterCount - 1
            where = text.getCharacterExtents(offset, pyatspi.WINDOW_COORDS)
            shown = view.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
            seen[:] = [where, shown]
            return True if shown.y <= where[1] and where[1] + where[3] <= shown.y + shown.height else None

        if poll(float(args[0]), probe):
            return 0
        return fail(f"the {args[1]} character of {app}'s text view is at {seen[0]}, outside the view at {seen[1]}")
    if command == "button":
        target = poll(5, lambda: button(app, args[0]))
        if target is None:
            return fail(f"{app} has no button {args[0]!r}")
        states = target.getState()
        print(f"description={target.description!r} visible={states.contains(pyatspi.STATE_VISIBLE)} "
              f"sensitive={states.contains(pyatspi.STATE_SENSITIVE)}")
        return 0
    if command == "windows":
        print(len(windows(app)))
        return 0
    if command == "wait-windows":
        seconds, count = float(args[0]), int(args[1])
        if poll(seconds, lambda: True if len(windows(app)) == count else None):
            return 0
        return fail(f"{app} shows {len(windows(app))} windows, not {count}")
    if command == "wait-dialog":
        texts = poll(float(args[0]), lambda: dialog_texts(app))
        if texts is None:
            return fail(f"{app} shows no dialog")
        print("\n".join(texts))
        return 0
    if command == "wait-no-dialog":
        if poll(float(args[0]), lambda: True if dialog_texts(app) is None else None):
            return 0
        return fail(f"{app} still shows a dialog: {dialog_texts(app)}")
    if command == "window-texts":
        texts = poll(float(args[1]), lambda: window_texts(app, args[0]))
        if texts is None:
            return fail(f"{app} shows no window {args[0]!r}; windows: {[w.name for w in windows(app)]}")
        print("\n".join(texts))
        return 0
    if command == "centre":
        where = poll(5, lambda: centre(app, args[0], args[1]))
        if where is None:
            return fail(f"{app} shows no {args[1]!r} in a window {args[0]!r}")
        print(where)
        return 0
    if command == "tree":
        for found in applications(app):
            dump(found)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
