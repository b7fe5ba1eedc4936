#!/usr/bin/env python3
"""Screenshots of the palette with the user's definitions in headless Chromium: the desktop
page (800 by 720) with Define's form open, and a phone (375 by 667).

    definitionshots.py DIST FOLDER    (writes page-definitions.png and page-definitions-375.png)"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from tst_anywhere import desktop, phone  # noqa: E402
from tst_definitions import Definitions  # noqa: E402
from webdriver import Browser, StaticServer  # noqa: E402

DEFINITIONS = [("TRUE", "λx.λy.x"), ("FALSE", "λx.λy.y"), ("PAIR", "λx.λy.λf.((f)x)y"),
               ("FST", "λp.(p)λx.λy.x"), ("PRED", "λn.λf.λx.(((n)λg.λh.(h)(g)f)λu.x)λu.u"),
               ("中", "λx.(x)x"), ("𝔸", "λa.a")]


def main():
    dist, folder = sys.argv[1], Path(sys.argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    server = StaticServer(dist)
    browser = Browser()
    try:
        p = Definitions(browser, server.url + "index.html")
        browser.request("POST", browser.path("/window/rect"), {"width": 800, "height": 720})
        p.load()
        for name, term in DEFINITIONS:
            p.define(name, term)
        p.b.click(p.userbutton("PAIR"))
        p.b.js("document.activeElement.blur()")
        (folder / "page-definitions.png").write_bytes(browser.screenshot())
        phone(p, 1)
        try:
            p.b.js("location.reload()")
            p.settle()
            p.b.js("userpalette.scrollIntoView({block: 'center'}); document.activeElement.blur()")
            (folder / "page-definitions-375.png").write_bytes(browser.screenshot())
        finally:
            desktop(p)
    finally:
        browser.close()
        server.close()


if __name__ == "__main__":
    main()
