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
    windows                        "ok " and a JSON list of [id, focused, title]
    close ID                       asks the window to close, through the shell
    text NAME                      "ok " and the text of the calculator's object NAME, read
                                   over the accessibility bus as atspi.py reads it (here
                                   without a process started for each reading)
    overview off                   leaves the overview
    overview?                      "ok on" or "ok off"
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
import atspi  # noqa: E402

EVDEV_OFFSET = 8
SHIFT = 50  # xkb keycode on a pc105 keyboard
PORTAL_NAME = "org.freedesktop.impl.portal.desktop.gnome"


class Shell:
    def __init__(self):
        self.bus = dbus.SessionBus()
        remote = self.bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
        path = dbus.Interface(remote, "org.gnome.Mutter.RemoteDesktop").CreateSession()
        self.session = dbus.Interface(self.bus.get_object("org.gnome.Mutter.RemoteDesktop", path),
                                      "org.gnome.Mutter.RemoteDesktop.Session")
        self.session.Start()
        # The compositor drops the first key of a new remote-desktop keyboard: Shift,
        # which does nothing alone, goes first.
        for pressed in (True, False):
            self.key(SHIFT, pressed)
        self.bus.request_name(PORTAL_NAME, dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
        self.introspect = dbus.Interface(self.bus.get_object("org.gnome.Shell", "/org/gnome/Shell/Introspect"),
                                         "org.gnome.Shell.Introspect")
        self.shell = self.bus.get_object("org.gnome.Shell", "/org/gnome/Shell")
        self.texts = {}

    def key(self, code, pressed):
        self.session.NotifyKeyboardKeycode(dbus.UInt32(code - EVDEV_OFFSET), dbus.Boolean(pressed))

    def paced(self, mode, args):
        start = time.monotonic()
        for at, code, pressed in schedule(mode, args):
            delay = start + at / 1000 - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            self.key(code, pressed)

    def text(self, name):
        # The object found last is asked again until it fails, as when the program
        # was restarted.
        try:
            if self.texts.get(name) is not None:
                return atspi.text_of([self.texts[name]], name)
        except (SystemExit, Exception):
            pass
        self.texts[name] = None
        try:
            objects = atspi.found(lambda o: o.name == name, f"named {name!r}")
            text = atspi.text_of(objects, name)
        except SystemExit as error:
            raise ValueError(str(error)) from None
        self.texts[name] = next(o for o in objects if o.name == name and self.has_text(o))
        return text

    @staticmethod
    def has_text(obj):
        try:
            obj.queryText()
            return True
        except NotImplementedError:
            return False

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
        elif name == "text":
            return self.text(" ".join(args)).replace("\n", " ")
        elif name == "close":
            tests = self.bus.get_object("org.numeon.E2E", "/org/numeon/E2E")
            if not tests.Close(dbus.UInt64(int(args[0])), dbus_interface="org.numeon.E2E"):
                raise ValueError(f"no window {args[0]}")
        elif name == "windows":
            return json.dumps(self.windows(), ensure_ascii=False)
        elif name == "overview" and args == ["off"]:
            self.shell.Set("org.gnome.Shell", "OverviewActive", False, dbus_interface=dbus.PROPERTIES_IFACE)
        elif name == "overview?":
            shown = self.shell.Get("org.gnome.Shell", "OverviewActive", dbus_interface=dbus.PROPERTIES_IFACE)
            return "on" if shown else "off"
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
