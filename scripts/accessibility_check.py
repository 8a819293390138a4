#!/usr/bin/python3
"""Reads the running Keyfold window over AT-SPI, as a screen reader does, and prints every
control whose name is missing, not Russian, or an internal name; exit status 1 when any.
With --password PW it first answers the master-password prompt through AT-SPI."""
import re
import sys
import time

import pyatspi

CONTROLS = {"push button", "toggle button", "check box", "radio button", "combo box",
            "spin button", "text", "password text", "list", "tree", "tree table",
            "progress bar", "table", "list box"}
RUSSIAN = re.compile("[а-яА-ЯёЁ]")
INTERNAL = re.compile("^[a-z]+[A-Z]")


def find_app(timeout=20.0):
    end = time.time() + timeout
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name and "keyfold" in app.name.lower():
                return app
        time.sleep(0.2)
    sys.exit("no Keyfold application on the accessibility bus")


def walk(node):
    stack = [node]
    while stack:
        item = stack.pop()
        if item is None:
            continue
        yield item
        try:
            stack.extend(item[i] for i in range(item.childCount))
        except Exception:
            pass


def showing(item):
    return item.getState().contains(pyatspi.STATE_SHOWING)


def answer_prompt(app, password, timeout=20.0):
    end = time.time() + timeout
    while time.time() < end:
        for item in walk(app):
            if item.getRoleName() == "password text" and showing(item):
                item.queryEditableText().setTextContents(password)
                for button in walk(item.parent):
                    if button.getRoleName() == "push button" and button.name == "OK":
                        button.queryAction().doAction(0)
                        return
        time.sleep(0.2)
    sys.exit("no master-password prompt came up")


def faults(app):
    found = []
    for item in walk(app):
        role = item.getRoleName()
        if role not in CONTROLS or not showing(item):
            continue
        name = item.name or ""
        fit = name == "OK" or (RUSSIAN.search(name) and not INTERNAL.search(name))
        print(f"{role}: {name!r} / {item.description!r}")
        if not fit:
            found.append(f"{role}: {name!r}")
    return found


def main():
    app = find_app()
    if len(sys.argv) > 2 and sys.argv[1] == "--password":
        answer_prompt(app, sys.argv[2])
        time.sleep(2)
    bad = faults(app)
    for line in bad:
        print("NO FIT NAME:", line)
    sys.exit(1 if bad else 0)


main()
