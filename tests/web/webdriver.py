"""Headless Chromium for the page's tests: a static server for the built page, chromedriver,
and a small WebDriver client over HTTP (standard library only)."""

import base64
import functools
import http.server
import json
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request

CHROMIUM = os.environ.get("BETA_CHROMIUM", "/usr/bin/chromium")
CHROMEDRIVER = os.environ.get("BETA_CHROMEDRIVER", "/usr/bin/chromedriver")
CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--window-size=800,600", "--force-device-scale-factor=1",
    "--lang=en-US",
]


def freeport():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class StaticServer:
    """Serves folder on localhost from a thread."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class WebDriverError(Exception):
    pass


class Browser:
    """One chromedriver with one headless Chromium session."""

    def __init__(self, flags=()):
        """flags: Chromium's command-line flags beyond the usual ones."""
        self.port = freeport()
        self.profile = tempfile.mkdtemp(prefix="beta-chromium-")
        self.driver = subprocess.Popen([CHROMEDRIVER, "--port=%d" % self.port],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.base = "http://127.0.0.1:%d" % self.port
        for _ in range(200):
            try:
                if self.request("GET", "/status")["ready"]:
                    break
            except (OSError, WebDriverError):
                pass
            time.sleep(0.05)
        options = {"binary": CHROMIUM, "args": CHROMIUM_FLAGS + list(flags) + ["--user-data-dir=" + self.profile]}
        caps = {"capabilities": {"alwaysMatch": {"browserName": "chrome", "goog:chromeOptions": options}}}
        self.session = self.request("POST", "/session", caps)["sessionId"]
        self.request("POST", self.path("/timeouts"), {"script": 600000, "pageLoad": 60000})

    def path(self, suffix):
        return "/session/%s%s" % (self.session, suffix)

    def request(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=900) as response:
                answer = json.load(response)
        except urllib.error.HTTPError as error:
            answer = json.load(error)
            raise WebDriverError(json.dumps(answer.get("value"))[:2000]) from None
        return answer["value"]

    def close(self):
        try:
            self.request("DELETE", self.path(""))
        finally:
            self.driver.terminate()
            self.driver.wait(10)
            shutil.rmtree(self.profile, ignore_errors=True)

    # Navigation and scripts.
    def open(self, url):
        self.request("POST", self.path("/url"), {"url": url})

    def js(self, script, *args):
        return self.request("POST", self.path("/execute/sync"), {"script": script, "args": list(args)})

    def jsasync(self, script, *args):
        """Runs script with a callback as its last argument; returns what it is called with."""
        return self.request("POST", self.path("/execute/async"), {"script": script, "args": list(args)})

    # Elements, through real input events.
    def element(self, css):
        found = self.request("POST", self.path("/element"), {"using": "css selector", "value": css})
        return next(iter(found.values()))

    def click(self, css):
        self.request("POST", self.path("/element/%s/click" % self.element(css)), {})

    def type(self, css, text):
        self.request("POST", self.path("/element/%s/value" % self.element(css)), {"text": text})

    def keys(self, text):
        """Presses and releases each key of text (WebDriver key codes allowed) at the focus."""
        actions = []
        for key in text:
            actions += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
        self.request("POST", self.path("/actions"),
                     {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})

    def screenshot(self, css=None):
        if css is None:
            data = self.request("GET", self.path("/screenshot"))
        else:
            data = self.request("GET", self.path("/element/%s/screenshot" % self.element(css)))
        return base64.b64decode(data)
