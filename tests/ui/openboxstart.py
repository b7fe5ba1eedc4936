#!/usr/bin/python3
"""The real window under a window manager: openbox on an Xvfb of its own, the program started
on it several times afresh. Each time the window must be mapped and viewable, framed at its
place, and stay so, the program running, after it is resized and clicked.

    openboxstart.py PROGRAM

Only the standard library and Xlib's own libraries (through ctypes, for the resize and the
clicks); xwininfo and xprop (x11-utils) read the windows."""

import ctypes
import os
import re
import subprocess
import sys
import tempfile
import time

PROGRAM = sys.argv[1]
TITLE = "   beta reduction (left)"
STARTS = 3
failures = 0


def fail(text):
    global failures
    failures += 1
    print("FAIL: " + text, flush=True)


def waitfor(condition, seconds=20.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    return None


def xvfb():
    reader, writer = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(writer), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              pass_fds=(writer,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(writer)
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(reader, 16)
        if not chunk:
            break
        display += chunk
    os.close(reader)
    return server, ":" + display.decode().strip()


def windowid():
    """The id of the program's top-level window (the client, inside openbox's frame), or None."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    for line in tree.splitlines():
        found = re.match(r'\s*(0x[0-9a-f]+) "%s"' % re.escape(TITLE), line)
        if found:
            return int(found.group(1), 16)
    return None


def info(window):
    """Map state, absolute place and size of window, from xwininfo."""
    text = subprocess.run(["xwininfo", "-id", hex(window)], capture_output=True, text=True).stdout
    field = lambda name: re.search(r"%s:\s*(\S+)" % re.escape(name), text)
    if not field("Map State"):
        return None
    return {"state": field("Map State").group(1),
            "x": int(field("Absolute upper-left X").group(1)), "y": int(field("Absolute upper-left Y").group(1)),
            "width": int(field("Width").group(1)), "height": int(field("Height").group(1))}


class xlib:
    """The few calls of Xlib and XTest that resize a window and click, as a user would."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for name in ("XResizeWindow", "XFlush", "XSync", "XCloseDisplay"):
            getattr(self.x, name).argtypes = [ctypes.c_void_p] + ([ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint]
                                                                  if name == "XResizeWindow" else
                                                                  [ctypes.c_int] if name == "XSync" else [])
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.d = self.x.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError("cannot open " + display)

    def resize(self, window, width, height):
        self.x.XResizeWindow(self.d, window, width, height)
        self.x.XSync(self.d, 0)

    def click(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.d, -1, x, y, 0)
        self.xtst.XTestFakeButtonEvent(self.d, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.d, 1, 0, 0)
        self.x.XSync(self.d, 0)

    def close(self):
        self.x.XCloseDisplay(self.d)


def main():
    server, display = xvfb()
    os.environ["DISPLAY"] = display
    os.environ["QT_QPA_PLATFORM"] = "xcb"
    ready = tempfile.mkdtemp(prefix="beta-openbox-")
    wm = subprocess.Popen(["openbox", "--sm-disable", "--startup", "touch %s/up" % ready],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    x = None
    try:
        if not waitfor(lambda: os.path.exists(os.path.join(ready, "up"))):
            fail("openbox did not start")
            return
        x = xlib(display)
        for start in range(1, STARTS + 1):
            app = subprocess.Popen([PROGRAM], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            try:
                window = waitfor(windowid)
                shown = window and waitfor(lambda: (info(window) or {}).get("state") == "IsViewable" and info(window))
                if not shown:
                    fail("start %d: no viewable window (program %s)"
                         % (start, "running" if app.poll() is None else "ended with %s" % app.poll()))
                    continue
                # Framed by openbox (its extents on the client), the frame's corner at 166, 111.
                extents = waitfor(lambda: re.search(r"= (\d+), (\d+), (\d+), (\d+)", subprocess.run(
                    ["xprop", "-id", hex(window), "_NET_FRAME_EXTENTS"], capture_output=True, text=True).stdout))
                if not extents:
                    fail("start %d: openbox does not frame the window" % start)
                else:
                    left, _, top, _ = map(int, extents.groups())
                    corner = (shown["x"] - left, shown["y"] - top)
                    if top == 0 or corner != (166, 111):
                        fail("start %d: the frame (%d above) has its corner at %s" % (start, top, corner))
                # Resized and clicked (on the input line, then on the client area), it stays.
                x.resize(window, shown["width"] + 120, shown["height"] + 90)
                waitfor(lambda: (info(window) or {}).get("width") == shown["width"] + 120, 5)
                x.click(shown["x"] + 60, shown["y"] + 20 + 80)
                x.click(shown["x"] + 400, shown["y"] + 20 + 300)
                time.sleep(0.5)
                after = info(window)
                if app.poll() is not None:
                    fail("start %d: the program ended after the resize and clicks: %s" % (start, app.poll()))
                elif not after or after["state"] != "IsViewable":
                    fail("start %d: the window is gone after the resize and clicks: %s" % (start, after))
                elif after["width"] != shown["width"] + 120:
                    fail("start %d: the resize was not taken: %s" % (start, after))
            finally:
                if app.poll() is None:
                    app.kill()
                    app.wait()
                errors = app.stderr.read()
                if errors.strip():
                    print("start %d, standard error:\n%s" % (start, errors))
    finally:
        if x:
            x.close()
        wm.terminate()
        wm.wait()
        server.terminate()
        server.wait()
        subprocess.run(["rm", "-rf", ready])


main()
if failures:
    print("%d check(s) failed" % failures)
    sys.exit(1)
print("%d starts under openbox: mapped, framed at 166, 111, kept through a resize and clicks" % STARTS)
