#!/usr/bin/env python3
"""Screenshots of the page in headless Chromium, as the window's are taken: the menu bar and
the client area, in the entry view with the exponentiation applied to 2 and 2, after four
steps of it, and at its normal form.

    pageshots.py DIST FOLDER      (writes web-window.png, web-transcript.png, web-normalform.png)"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from webdriver import Browser, StaticServer  # noqa: E402

EXP22 = "((λx.λy.(y)x)λf.λx.(f)(f)x)λf.λx.(f)(f)x"
IDLE = ("const done = arguments[0];"
        "const wait = () => document.body.dataset.busy === '1' ? setTimeout(wait, 1) : done();"
        "wait();")


def main():
    dist, folder = sys.argv[1], Path(sys.argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    server = StaticServer(dist)
    browser = Browser()
    try:
        browser.open(server.url + "index.html")
        browser.jsasync("const done = arguments[0];"
                        "const wait = () => document.body.dataset.ready ? done() : setTimeout(wait, 5);"
                        "wait();")
        browser.type("#sedit", EXP22)
        (folder / "web-window.png").write_bytes(browser.screenshot("#form"))
        for clicks, name in ((4, "web-transcript.png"), (5, "web-normalform.png")):
            for _ in range(clicks):
                browser.click("#onestepb")
                browser.jsasync(IDLE)
            browser.js("document.activeElement.blur()")
            (folder / name).write_bytes(browser.screenshot("#form"))
    finally:
        browser.close()
        server.close()


if __name__ == "__main__":
    main()
