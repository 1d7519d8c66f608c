#!/usr/bin/python3
"""Types key codes through XTEST at a fixed pace, as a fast typist would.

    type_keys.py tap GAP_MS CODE...          each key pressed and released at once,
                                             the next one GAP_MS later
    type_keys.py overlap STEP_MS HOLD_MS CODE...
                                             a key goes down every STEP_MS and is held
                                             HOLD_MS, so the next is down before the last
                                             is up when HOLD_MS > STEP_MS

A CODE may be a chord, modifiers first: "50+17" is Shift+8. In tap mode its keys go
down in order and up in the reverse order; in overlap mode the modifiers go up halfway
to the next key, before the key itself, as a typist lets go of Shift early.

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


def chord(arg):
    """The modifiers and the key of a CODE argument."""
    codes = [int(c) for c in arg.split("+")]
    return codes[:-1], codes[-1]


def schedule(mode, args):
    """(time in ms, key code, pressed) for every event, in the order sent."""
    if mode == "tap":
        gap, chords = float(args[0]), [chord(a) for a in args[1:]]
        events = []
        for i, (modifiers, key) in enumerate(chords):
            at = i * gap
            events += [(at, m, True) for m in modifiers] + [(at, key, True), (at, key, False)]
            events += [(at, m, False) for m in reversed(modifiers)]
        return events
    if mode == "overlap":
        step, hold, chords = float(args[0]), float(args[1]), [chord(a) for a in args[2:]]
        events = []
        for i, (modifiers, key) in enumerate(chords):
            at = i * step
            events += [(at, m, True) for m in modifiers] + [(at, key, True), (at + hold, key, False)]
            events += [(at + min(hold, step) / 2, m, False) for m in reversed(modifiers)]
        # Stable: keys that go down together stay in their order.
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
