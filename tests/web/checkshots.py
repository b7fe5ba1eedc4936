#!/usr/bin/env python3
"""A screenshot of the page's Check box in headless Chromium (800 by 900): 2 to the power 2
with binders renamed and a step left out, checked, the wrong line marked.

    checkshots.py DIST FOLDER    (writes page-check.png)"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from tst_anywhere import open as openpage  # noqa: E402
from tst_webpage import Page  # noqa: E402
from webdriver import Browser, StaticServer  # noqa: E402

DERIVATION = "\n".join([
    "# 2 to the power 2",
    "((λa.λb.(b)a)λg.λy.(g)(g)y)λf.λx.(f)(f)x",
    "->  (λb.(b)λg.λy.(g)(g)y)λf.λx.(f)(f)x",
    "->  λz.(λf.λx.(f)(f)x)(λf.λx.(f)(f)x)z",
    "->  λz.λw.((λf.λx.(f)(f)x)z)((λf.λx.(f)(f)x)z)w",
    "NORMAL FORM",
])


def main():
    dist, folder = sys.argv[1], Path(sys.argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    server = StaticServer(dist)
    browser = Browser()
    try:
        p = Page(browser, server.url + "index.html")
        browser.request("POST", browser.path("/window/rect"), {"width": 800, "height": 900})
        openpage(p, p.url)
        p.click("checkb")
        p.b.js("checkfield.value = arguments[0]", DERIVATION)
        p.click("checkgob")
        p.b.js("checkbox.scrollIntoView({block: 'end'})")
        (folder / "page-check.png").write_bytes(browser.screenshot())
    finally:
        browser.close()
        server.close()


if __name__ == "__main__":
    main()
