#!/usr/bin/python3
# Walks the player's accessible tree over AT-SPI (the accessibility bus) and
# prints every interactive element without a name; exit 0 when there is none.
#   atspi_walk.py PLAYER SONG
import os
import subprocess
import sys
import time

import pyatspi

INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_ENTRY, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_MENU, pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_LINK, pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE,
}
# Cells of lists and tables are data; the list's own name covers them.
CONTAINERS = {pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE}


def wait_for(what, find, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    sys.exit("atspi_walk: %s did not appear on the accessibility bus" % what)


def player_app():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "qmplayer":
            return app
    return None


def walk(node, where, unnamed, counts, depth=0):
    if node is None or depth > 40:
        return
    role = node.getRole()
    if role in INTERACTIVE:
        counts[0] += 1
        if not (node.name or "").strip():
            parent = node.parent
            unnamed.append("%s: %s (%s) in %s '%s'" % (where, node.getRoleName(), node.description,
                                                      parent.getRoleName() if parent else "-",
                                                      parent.name if parent else ""))
    if role in CONTAINERS:
        return
    for child in node:
        walk(child, where, unnamed, counts, depth + 1)


def find_named(node, role, name, depth=0):
    if node is None or depth > 40:
        return None
    if node.getRole() == role and node.name.replace("&", "") == name:
        return node
    for child in node:
        found = find_named(child, role, name, depth + 1)
        if found is not None:
            return found
    return None


def window(app, *titles):
    for frame in app:
        if frame is not None and any(frame.name.startswith(t) for t in titles):
            return frame
    return None


def main():
    player, song = sys.argv[1], sys.argv[2]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    # The accessibility bus and its registry run before the player starts.
    pyatspi.Registry.getDesktop(0).childCount
    process = subprocess.Popen([player, song], env=env)
    try:
        app = wait_for("the player", player_app)
        main_window = wait_for("the main window", lambda: window(app, "ode-to-joy - QMPlayer"))
        unnamed, counts = [], [0]
        walk(main_window, "main window", unnamed, counts)
        main_count = counts[0]
        help_item = find_named(main_window, pyatspi.ROLE_MENU_ITEM, "Help...")
        if help_item is None:
            sys.exit("atspi_walk: no Help... menu item")
        help_item.queryAction().doAction(0)
        help_window = wait_for("the help window", lambda: window(app, "Quavermark Player Help", "Help"))
        walk(help_window, "help window", unnamed, counts)
        print("atspi_walk: %d interactive elements in the main window, %d in the help window"
              % (main_count, counts[0] - main_count))
        for line in unnamed:
            print("atspi_walk: no name: " + line)
        if main_count < 20 or counts[0] - main_count < 3:
            sys.exit("atspi_walk: too few elements; the tree is not complete")
        return 1 if unnamed else 0
    finally:
        process.terminate()
        process.wait(20)


if __name__ == "__main__":
    sys.exit(main())
