"""The window as a screen reader meets it over AT-SPI: the program in a private X server and
on a private session bus, its accessibility bridge on, and its tree of accessibles.

Used by tst_atspi.py (the checks) and atspidump.py (a listing of the tree). Both run
themselves again under dbus-run-session, so that the bus, the accessibility bus it starts
and the registry go when the script ends; the X server and the program are the script's own
children and are stopped at the end whatever happens. pyatspi is Debian's
(python3-pyatspi) and is imported only once DISPLAY and the bus are set.
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

APPNAME = "beta reduction (left)"  # the application's name, as the bridge gives it


def privatebus():
    """Runs this script again under dbus-run-session, unless it already runs there."""
    if os.environ.get("BETA_ATSPI_PRIVATEBUS") == "1":
        return
    os.environ["BETA_ATSPI_PRIVATEBUS"] = "1"
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)
    command = ["dbus-run-session", "--", sys.executable] + sys.argv
    os.execvp(command[0], command)


class session:
    """An Xvfb of its own (a free display found by -displayfd) and the program on it with
    the accessibility bridge on; everything started is stopped on leaving."""

    def __init__(self, program, timeout=30.0):
        self.program = program
        self.timeout = timeout
        self.xvfb = None
        self.app = None
        self.applog = None

    def __enter__(self):
        reader, writer = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writer), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(writer,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(writer)
        display = b""
        deadline = time.monotonic() + self.timeout
        while not display.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(reader, 16)
            if not chunk:
                break
            display += chunk
        os.close(reader)
        if not display.strip():
            self.__exit__(None, None, None)
            raise RuntimeError("Xvfb gave no display")
        os.environ["DISPLAY"] = ":" + display.decode().strip()
        environment = dict(os.environ)
        environment.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           QT_ACCESSIBILITY="1")
        self.applog = tempfile.TemporaryFile()
        self.app = subprocess.Popen([self.program], env=environment,
                                    stdout=self.applog, stderr=subprocess.STDOUT)
        return self

    def programoutput(self):
        if self.applog is None:
            return ""
        self.applog.seek(0)
        return self.applog.read().decode(errors="replace")

    def __exit__(self, *exc):
        for process in (self.app, self.xvfb):
            if process is None or process.poll() is not None:
                continue
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        return False


def atspi():
    import pyatspi  # noqa: E402, after DISPLAY and the bus are set
    return pyatspi


def findapplication(pid, timeout=30.0):
    """The program's application accessible, polled for until it registers (bounded)."""
    pyatspi = atspi()
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            try:
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except Exception:
                pass  # an application going away while the list is read
        time.sleep(0.2)
    raise RuntimeError("the program's accessible did not appear within %g s" % timeout)


def walk(accessible, depth=0):
    """Every accessible under accessible, with its depth, parents first."""
    yield accessible, depth
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def textof(accessible):
    """The whole text through the Text interface, or None when it has none."""
    try:
        text = accessible.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


def hasinterface(accessible, name):
    return name in accessible.get_interfaces()


def labelledby(accessible):
    pyatspi = atspi()
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                names.append(relation.getTarget(i).name)
    return names


def statenames(accessible):
    pyatspi = atspi()
    shown = [("showing", pyatspi.STATE_SHOWING), ("focused", pyatspi.STATE_FOCUSED),
             ("editable", pyatspi.STATE_EDITABLE), ("read-only", pyatspi.STATE_READ_ONLY),
             ("multi-line", pyatspi.STATE_MULTI_LINE)]
    states = accessible.getState()
    return [name for name, state in shown if states.contains(state)]


def dumplines(app, textlimit=60):
    """The tree as lines: role, name, states, interfaces beyond Accessible and Component,
    the label that names it and its text, cut at textlimit characters."""
    lines = []
    for accessible, depth in walk(app):
        accessible.clearCache()
        parts = ["  " * depth + "[%s]" % accessible.getRoleName(), repr(accessible.name)]
        states = statenames(accessible)
        if states:
            parts.append("(" + ", ".join(states) + ")")
        interfaces = [i for i in accessible.get_interfaces()
                      if i in ("Text", "EditableText", "Action")]
        if interfaces:
            parts.append("{" + ", ".join(interfaces) + "}")
        labels = labelledby(accessible)
        if labels:
            parts.append("labelled-by " + ", ".join(repr(n) for n in labels))
        text = textof(accessible) if "Text" in interfaces else None
        if text is not None:
            shown = text if len(text) <= textlimit else text[:textlimit] + "..."
            parts.append("text=" + repr(shown))
        lines.append(" ".join(parts))
    return lines
