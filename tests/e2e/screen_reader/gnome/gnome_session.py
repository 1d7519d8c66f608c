#!/usr/bin/python3
"""Drives a headless GNOME Shell for the tests: keys the way a user's pass the
compositor, and what the compositor says about its windows.

Keys go through Mutter's remote-desktop interface (org.gnome.Mutter.RemoteDesktop),
one session on one D-Bus connection for the whole run: the compositor hands them on
as a keyboard's, so Orca's keyboard monitor sees them and the compositor withholds
Orca's command keys from the program, as for a user. Windows are read through the
shell's Introspect interface, which answers only the desktop portal's bus name: this
private session bus has no portal, so the helper takes that name itself.

Commands on stdin, one a line; each is answered with one line, "ok ..." or "error ...":
    down CODE | up CODE            an X/xkb keycode (evdev code + 8) goes down or up
    tap GAP_MS CODE...             type_keys.py's schedules, through the same session
    overlap STEP_MS HOLD_MS CODE...
    numlock on|off                 Num Lock pressed when it is not already so
    numlock?                       "ok on" or "ok off"
    windows                        "ok " and a JSON list of [id, focused, title]
    overview off                   leaves the overview the shell starts in
    quit
Prints "ready" once the session has started.
"""

import json
import os
import sys
import time

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from type_keys import schedule  # noqa: E402  (the same key timings as on X11)

EVDEV_OFFSET = 8
NUM_LOCK = 77  # xkb keycode of Num Lock on a pc105 keyboard
PORTAL_NAME = "org.freedesktop.impl.portal.desktop.gnome"


class Shell:
    def __init__(self):
        self.bus = dbus.SessionBus()
        remote = self.bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
        path = dbus.Interface(remote, "org.gnome.Mutter.RemoteDesktop").CreateSession()
        self.session = dbus.Interface(self.bus.get_object("org.gnome.Mutter.RemoteDesktop", path),
                                      "org.gnome.Mutter.RemoteDesktop.Session")
        self.session.Start()
        # The helper's own view of Num Lock: the shell starts with it on (the
        # numlock-state setting), and only this keyboard presses Num Lock.
        self.numlock = os.environ.get("NUMEON_E2E_NUMLOCK", "on") == "on"
        self.bus.request_name(PORTAL_NAME, dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
        self.introspect = dbus.Interface(self.bus.get_object("org.gnome.Shell", "/org/gnome/Shell/Introspect"),
                                         "org.gnome.Shell.Introspect")
        self.shell = self.bus.get_object("org.gnome.Shell", "/org/gnome/Shell")

    def key(self, code, pressed):
        self.session.NotifyKeyboardKeycode(dbus.UInt32(code - EVDEV_OFFSET), dbus.Boolean(pressed))
        if code == NUM_LOCK and pressed:
            self.numlock = not self.numlock

    def paced(self, mode, args):
        start = time.monotonic()
        for at, code, pressed in schedule(mode, args):
            delay = start + at / 1000 - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            self.key(code, pressed)

    def windows(self):
        found = self.introspect.GetWindows()
        return [[int(wid), bool(props.get("has-focus", False)), str(props.get("title", ""))]
                for wid, props in found.items() if not props.get("is-hidden", False)]

    def command(self, words):
        name, args = words[0], words[1:]
        if name in ("down", "up"):
            self.key(int(args[0]), name == "down")
        elif name in ("tap", "overlap"):
            self.paced(name, args)
        elif name == "numlock":
            if self.numlock != (args[0] == "on"):
                self.key(NUM_LOCK, True)
                self.key(NUM_LOCK, False)
        elif name == "numlock?":
            return "on" if self.numlock else "off"
        elif name == "windows":
            return json.dumps(self.windows(), ensure_ascii=False)
        elif name == "overview" and args == ["off"]:
            self.shell.Set("org.gnome.Shell", "OverviewActive", False, dbus_interface=dbus.PROPERTIES_IFACE)
            return str(bool(self.shell.Get("org.gnome.Shell", "OverviewActive", dbus_interface=dbus.PROPERTIES_IFACE))).lower()
        else:
            raise ValueError(f"unknown command {' '.join(words)!r}")
        return ""


def main():
    shell = Shell()
    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words == ["quit"]:
            break
        try:
            reply = shell.command(words)
            print(f"ok {reply}".rstrip(), flush=True)
        except (ValueError, IndexError, dbus.DBusException) as error:
            print(f"error {error}".replace("\n", " "), flush=True)
    shell.session.Stop()


if __name__ == "__main__":
    main()
