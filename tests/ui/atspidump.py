#!/usr/bin/python3
"""Lists the window's accessibility tree as a screen reader sees it over AT-SPI.

    /usr/bin/python3 tests/ui/atspidump.py build/bin/beta-reduction [TERM [CLICKS]]

With TERM, the term is put into the input line through its editable text (or, where the line
has none, typed with xdotool), the arrow is pressed CLICKS times (default 1) through its
action (where it has no name: the first unnamed push button showing), and the tree is listed
again. Runs in a private X server and session bus of its own.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspiwindow  # noqa: E402


def findbyname(app, role, name):
    for accessible, _ in atspiwindow.walk(app):
        if accessible.getRoleName() == role and accessible.name == name:
            return accessible
    return None


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip())
        return 2
    atspiwindow.privatebus()
    program = sys.argv[1]
    term = sys.argv[2] if len(sys.argv) > 2 else None
    clicks = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    with atspiwindow.session(program) as running:
        app = atspiwindow.findapplication(running.app.pid)
        time.sleep(0.5)  # the window laid out and shown
        print("\n".join(atspiwindow.dumplines(app)))
        if term is None:
            return 0
        line = next((a for a, _ in atspiwindow.walk(app)
                     if atspiwindow.hasinterface(a, "EditableText") and a.getRoleName() == "text"
                     and a.queryText().getText(0, -1) != "1"), None)
        if line is not None:
            line.queryEditableText().insertText(0, term, len(term))
        else:
            window = subprocess.run(["xdotool", "search", "--pid", str(running.app.pid)],
                                    capture_output=True, text=True).stdout.split()[-1]
            subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
            subprocess.run(["xdotool", "type", "--delay", "30", term], check=True)
        time.sleep(0.3)
        arrow = findbyname(app, "push button", "One step")
        if arrow is None:
            arrow = next((a for a, _ in atspiwindow.walk(app)
                          if a.getRoleName() == "push button" and a.name == ""
                          and "showing" in atspiwindow.statenames(a)), None)
        for _ in range(clicks):
            if arrow is None:
                print("-- no push button named 'One step'")
                return 1
            arrow.queryAction().doAction(0)
            time.sleep(0.3)
        print("-- after %r and %d click(s):" % (term, clicks))
        print("\n".join(atspiwindow.dumplines(app)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
