#!/usr/bin/env python3
"""Screenshots of the page's toolbar in headless Chromium, with its normal scroll bars: the
desktop page (800 by 720) and a phone (375 by 667, scrolled to the toolbar), after Run to
the normal form of 2 to the power 2 and of factorial 3, with the link shown.

    toolbarshots.py DIST FOLDER    (writes page-toolbar.png and page-toolbar-375.png)"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from bench_webpage import fact  # noqa: E402
from tst_anywhere import desktop, open as openpage, phone  # noqa: E402
from tst_webpage import EXP22, Page  # noqa: E402
from webdriver import Browser, StaticServer  # noqa: E402

RUNDONE = ("const done = arguments[0];"
           "const wait = () => runb.textContent === 'Stop' || document.body.dataset.busy === '1'"
           "  ? setTimeout(wait, 5) : done();"
           "wait();")


def runandlink(p, term):
    p.settext(term)
    p.b.click("#runb")
    p.b.jsasync(RUNDONE)
    p.b.click("#linkb")
    p.b.js("document.activeElement.blur(); getSelection().removeAllRanges();"
           "scrollTo(0, document.documentElement.scrollHeight)")


def main():
    dist, folder = sys.argv[1], Path(sys.argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    server = StaticServer(dist)
    browser = Browser()
    try:
        p = Page(browser, server.url + "index.html")
        browser.request("POST", browser.path("/window/rect"), {"width": 800, "height": 720})
        openpage(p, p.url)
        runandlink(p, EXP22)
        (folder / "page-toolbar.png").write_bytes(browser.screenshot())
        phone(p, 1)
        try:
            openpage(p, p.url)
            runandlink(p, fact(3))  # a transcript that fills its view
            (folder / "page-toolbar-375.png").write_bytes(browser.screenshot())
        finally:
            desktop(p)
    finally:
        browser.close()
        server.close()


if __name__ == "__main__":
    main()
