#!/usr/bin/python3
"""Types key codes through XTEST at a fixed pace, as a fast typist would.

    type_keys.py tap GAP_MS CODE...          each key pressed and released at once,
                                             the next one GAP_MS later
    type_keys.py overlap STEP_MS HOLD_MS CODE...
                                             a key goes down every STEP_MS and is held
                                             HOLD_MS, so the next is down before the last
                                             is up when HOLD_MS > STEP_MS

One X connection for the whole sequence, each event flushed at its time: xdotool starts
a process per call and cannot press a key before releasing the last.
"""

import ctypes
import sys
import time

xlib = ctypes.CDLL("libX11.so.6")
xtest = ctypes.CDLL("libXtst.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XFlush.argtypes = [ctypes.c_void_p]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


def schedule(mode, args):
    """(time in ms, key code, pressed) for every event, in the order sent."""
    if mode == "tap":
        gap, codes = float(args[0]), [int(c) for c in args[1:]]
        return [e for i, c in enumerate(codes) for e in ((i * gap, c, True), (i * gap, c, False))]
    if mode == "overlap":
        step, hold, codes = float(args[0]), float(args[1]), [int(c) for c in args[2:]]
        events = [(i * step, c, True) for i, c in enumerate(codes)] + [(i * step + hold, c, False) for i, c in enumerate(codes)]
        return sorted(events, key=lambda e: e[0])
    sys.exit(__doc__)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    events = schedule(sys.argv[1], sys.argv[2:])
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    start = time.monotonic()
    for at, code, pressed in events:
        delay = start + at / 1000 - time.monotonic()
        if delay > 0:
            time.sleep(delay)
        xtest.XTestFakeKeyEvent(display, code, pressed, 0)
        xlib.XFlush(display)
    xlib.XSync(display, 0)
    xlib.XCloseDisplay(display)


if __name__ == "__main__":
    main()
