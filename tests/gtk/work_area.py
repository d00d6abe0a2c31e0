"""Stands in for an X window manager whose panels leave windows part of the screen: sets the root
window's properties a window manager sets for that (it checks in with itself on
_NET_SUPPORTING_WM_CHECK, lists _NET_WORKAREA as supported, and gives the work area), prints
"ready", and holds the connection until it is ended, since the X server forgets the properties
when its last client leaves. Run with the system's Python; libX11 through ctypes.

    work_area.py WIDTH HEIGHT
"""

import ctypes
import signal
import sys

XA_ATOM, XA_CARDINAL, XA_WINDOW = 4, 6, 33
PROP_MODE_REPLACE = 0


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    width, height = int(argv[1]), int(argv[2])
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                     ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = xlib.XOpenDisplay(None)
    if not display:
        print("work_area.py: cannot open the display", file=sys.stderr)
        return 1
    root = xlib.XDefaultRootWindow(display)

    def atom(name):
        return xlib.XInternAtom(display, name.encode(), 0)

    def set_root(name, kind, values):
        data = (ctypes.c_long * len(values))(*values)  # format 32 is longs to Xlib
        xlib.XChangeProperty(display, root, atom(name), kind, 32, PROP_MODE_REPLACE, data, len(values))

    set_root("_NET_SUPPORTING_WM_CHECK", XA_WINDOW, [root])
    set_root("_NET_SUPPORTED", XA_ATOM, [atom("_NET_WORKAREA")])
    set_root("_NET_WORKAREA", XA_CARDINAL, [0, 0, width, height])
    xlib.XSync(display, 0)
    print("ready", flush=True)
    signal.pause()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
