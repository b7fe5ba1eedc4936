#!/usr/bin/python3
"""The window as a screen reader meets it over AT-SPI (Debian's at-spi2-core and pyatspi):

- every push button and every text field has a name, the picture buttons and the count
  field theirs, and the input line is named by its label and labelled by it;
- a term put into the input line through its editable text (as a screen reader types)
  reads back through the Text interface with the caret after it, and shows the arrow;
- the arrow's action steps, and the transcript's lines read back through the Text
  interface, line by line; a selection set there is the transcript's;
- the menu's Quit, through its action, ends the program.

    /usr/bin/python3 tests/ui/tst_atspi.py build/bin/beta-reduction

Runs in an X server and on a session bus of its own (see atspiwindow.py); every wait is
bounded, and everything started is stopped at the end.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspiwindow  # noqa: E402

TERM = "(λx.x)y"
NAMEDROLES = ("push button", "toggle button", "text", "entry", "password text", "spin button")


class checks:
    def __init__(self):
        self.failures = []

    def check(self, condition, what):
        print(("ok   " if condition else "FAIL ") + what)
        if not condition:
            self.failures.append(what)
        return condition


def waitfor(predicate, timeout=10.0):
    """Polls predicate until it holds or timeout seconds pass; its last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(0.1)


def find(app, role, name):
    for accessible, _ in atspiwindow.walk(app):
        if accessible.getRoleName() == role and accessible.name == name:
            return accessible
    return None


def showing(accessible):
    accessible.clearCache()
    return "showing" in atspiwindow.statenames(accessible)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip())
        return 2
    atspiwindow.privatebus()
    result = checks()
    check = result.check
    with atspiwindow.session(sys.argv[1]) as running:
        try:
            app = atspiwindow.findapplication(running.app.pid)
            pyatspi = atspiwindow.atspi()
            run(app, pyatspi, running, check)
        except Exception as error:  # a failure to reach the program is a failure too
            check(False, "the window can be read over AT-SPI: %s: %s" % (type(error).__name__, error))
        if result.failures:
            print("-- the program's output:\n" + running.programoutput())
    print("%d check(s) failed" % len(result.failures) if result.failures else "all checks passed")
    return 1 if result.failures else 0


def run(app, pyatspi, running, check):
    # Names: none missing among buttons and fields, hidden ones included.
    unnamed = [a.getRoleName() for a, _ in atspiwindow.walk(app)
               if a.getRoleName() in NAMEDROLES and not a.name.strip()]
    check(not unnamed, "no push button or text field without a name %s" % unnamed)
    line = find(app, "text", "Type a lambda-term")
    transcript = find(app, "text", "Transcript")
    arrow = find(app, "push button", "One step")
    newterm = find(app, "push button", "New term")
    count = find(app, "text", "Church numeral count")
    quit = find(app, "menu item", "Quit")
    for what, accessible in (("the input line", line), ("the transcript", transcript),
                             ("the arrow", arrow), ("the red X", newterm),
                             ("the count field", count), ("the menu's Quit", quit)):
        check(accessible is not None, "%s is there by its name" % what)
    if None in (line, transcript, arrow, count, quit):
        return
    check(atspiwindow.labelledby(line) == ["Type a lambda-term"],
          "the input line is labelled by 'Type a lambda-term'")
    check(atspiwindow.hasinterface(line, "Text") and atspiwindow.hasinterface(line, "EditableText"),
          "the input line has the Text and EditableText interfaces")
    check(atspiwindow.hasinterface(transcript, "Text")
          and not atspiwindow.hasinterface(transcript, "EditableText")
          and "read-only" in atspiwindow.statenames(transcript),
          "the transcript is read-only text")
    check(atspiwindow.textof(count) == "1", "the count field reads '1'")
    check(not showing(arrow), "the arrow is hidden at start")

    # A term typed into the line through its editable text.
    line.queryEditableText().insertText(0, TERM, len(TERM))
    text = line.queryText()
    check(waitfor(lambda: text.getText(0, -1) == TERM), "the typed line reads %r" % TERM)
    check(text.caretOffset == len(TERM), "the caret is after it (%d)" % text.caretOffset)
    check(text.characterCount == len(TERM), "the line counts %d characters" % len(TERM))
    check(text.getTextAtOffset(2, pyatspi.TEXT_BOUNDARY_CHAR)[0] == "x", "its character 2 is 'x'")
    check(waitfor(lambda: showing(arrow)), "the arrow shows once something is typed")

    # One step, read back line by line.
    arrow.queryAction().doAction(0)
    lines = transcript.queryText()
    stepped = TERM + "\n->  y"
    check(waitfor(lambda: lines.getText(0, -1) == stepped), "the transcript reads %r" % stepped)
    check(lines.getTextAtOffset(10, pyatspi.TEXT_BOUNDARY_LINE_START) == ("->  y", 8, 13),
          "its second line reads '->  y' at 8 to 13")
    check(lines.getTextBeforeOffset(10, pyatspi.TEXT_BOUNDARY_LINE_START) == (TERM + "\n", 0, 8),
          "the line before it is the typed line")
    arrow.queryAction().doAction(0)
    check(waitfor(lambda: lines.getText(0, -1).endswith("\nNORMAL FORM")),
          "a second step ends with 'NORMAL FORM'")
    lines.setSelection(0, 8, 13)
    check(lines.getNSelections() == 1 and tuple(lines.getSelection(0)) == (8, 13),
          "a selection set in the transcript is there (%s)" % (tuple(lines.getSelection(0)),))

    # Quit from the menu ends the program.
    quit.queryAction().doAction(0)
    try:
        running.app.wait(timeout=10)
        check(True, "Quit ends the program")
    except Exception:
        check(False, "Quit ends the program")


if __name__ == "__main__":
    sys.exit(main())
