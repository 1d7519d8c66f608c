#!/usr/bin/python3
"""Looks at the calculator over the accessibility bus, as assistive technologies do.

    atspi.py describe NAME   prints "role|name|actions" of each object named NAME
    atspi.py role ROLE       the same for each object of the role ROLE ("link")
    atspi.py do NAME         runs the first action of the first object named NAME
    atspi.py text NAME       prints the text of the first object named NAME that has one
    atspi.py switches        prints "role|name|checked" or "role|name|-" for each check
                             box and radio button
    atspi.py listen          prints, a line each as they come, "focus|role|name" for
                             each object that takes the focus and "said|text" for each
                             announcement (a new description or an announcement event)

Objects are looked for in the application named Numeon, in every window it has open.
"""

import sys

import pyatspi


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "Numeon":
            return app
    sys.exit("no application named Numeon on the accessibility bus")


def found(predicate, what):
    objects = pyatspi.findAllDescendants(application(), lambda o: o is not None and predicate(o))
    if not objects:
        sys.exit(f"no object {what}")
    return objects


def describe(obj):
    print(f"{obj.getRoleName()}|{obj.name}|{','.join(actions_of(obj))}")


def actions_of(obj):
    try:
        action = obj.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def text_of(objects, name):
    for obj in objects:
        try:
            text = obj.queryText()
        except NotImplementedError:
            continue
        return text.getText(0, -1)
    sys.exit(f"no object named {name!r} has a text")


def listen():
    def heard(event):
        if event.type.startswith("focus"):
            print(f"focus|{event.source.getRoleName()}|{event.source.name}", flush=True)
        elif isinstance(event.any_data, str) and event.any_data:
            print(f"said|{event.any_data}", flush=True)

    pyatspi.Registry.registerEventListener(
        heard, "focus:", "object:property-change:accessible-description", "object:announcement")
    print("listening", flush=True)
    pyatspi.Registry.start()


def switches():
    roles = ("check box", "radio button")
    for obj in found(lambda o: o.getRoleName() in roles, "that is a switch"):
        checked = obj.getState().contains(pyatspi.STATE_CHECKED)
        print(f"{obj.getRoleName()}|{obj.name}|{'checked' if checked else '-'}")


def main():
    if sys.argv[1:] == ["listen"]:
        listen()
        return
    if sys.argv[1:] == ["switches"]:
        switches()
        return
    if len(sys.argv) != 3 or sys.argv[1] not in ("describe", "role", "do", "text"):
        sys.exit(__doc__)
    command, argument = sys.argv[1:]
    if command == "role":
        for obj in found(lambda o: o.getRoleName() == argument, f"of the role {argument!r}"):
            describe(obj)
        return
    objects = found(lambda o: o.name == argument, f"named {argument!r}")
    if command == "text":
        print(text_of(objects, argument))
    elif command == "describe":
        for obj in objects:
            describe(obj)
    elif not actions_of(objects[0]):
        sys.exit(f"{argument!r} has no action")
    else:
        objects[0].queryAction().doAction(0)


if __name__ == "__main__":
    main()
