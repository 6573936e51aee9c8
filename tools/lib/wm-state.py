#!/usr/bin/env python3
"""Keeps the WM_STATE property of the top-level windows of an X display that
has no window manager (the Xvfb the tools start).

Wine treats most top-level windows as managed and, when it hides one, waits
for the window manager to mark it withdrawn; without a window manager every
hide or destroy of a shown window waits Wine's full 2 s for a mark that never
comes. This helper does only that part of a window manager's work: it marks a
top-level window "normal" when it is mapped and "withdrawn" when it is
unmapped. It places, decorates and focuses nothing.

Usage: wm-state.py  (on $DISPLAY; prints "ready" once it watches the display,
and ends when the display goes away)
"""
import ctypes
import ctypes.util
import sys

X_MAP_NOTIFY = 19
X_UNMAP_NOTIFY = 18
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
PROP_MODE_REPLACE = 0
WITHDRAWN_STATE, NORMAL_STATE = 0, 1


class XAnyWindowEvent(ctypes.Structure):
    # The head shared by MapNotify and UnmapNotify events.
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("event", ctypes.c_ulong),
        ("window", ctypes.c_ulong),
        ("flag", ctypes.c_int),  # override_redirect of MapNotify, from_configure of UnmapNotify
    ]


class XEvent(ctypes.Union):
    _fields_ = [("any", XAnyWindowEvent), ("pad", ctypes.c_long * 24)]


def main():
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
    x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                  ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    x.XFlush.argtypes = [ctypes.c_void_p]

    # A window gone before its mark is set is no error worth ending for.
    handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
    ignore = handler_type(lambda display, error: 0)
    x.XSetErrorHandler(ignore)

    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("wm-state: cannot open the display")
    root = x.XDefaultRootWindow(display)
    wm_state = x.XInternAtom(display, b"WM_STATE", 0)
    x.XSelectInput(display, root, SUBSTRUCTURE_NOTIFY_MASK)
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XSync(display, 0)
    # The caller waits for this line: from now on no window is missed.
    print("ready", flush=True)

    event = XEvent()
    while True:
        x.XNextEvent(display, ctypes.byref(event))  # the display closing ends the process
        e = event.any
        if e.type == X_MAP_NOTIFY and not e.flag:
            state = NORMAL_STATE
        elif e.type == X_UNMAP_NOTIFY:
            state = WITHDRAWN_STATE
        else:
            continue
        if e.event != root:
            continue
        data = (ctypes.c_long * 2)(state, 0)  # state, icon window
        x.XChangeProperty(display, e.window, wm_state, wm_state, 32, PROP_MODE_REPLACE, data, 2)
        x.XFlush(display)


if __name__ == "__main__":
    main()
