#!/usr/bin/env python3
"""Screenshots of the tree of a term line (the Tree button), at desktop size and at phone
size: the exponentiation applied to 2 and 2 after four steps (a renamed binder, two copies,
the next redex), and a numeral of a million with its run opened.

    treeshots.py DIST FOLDER      (writes web-tree.png, web-tree-numeral.png,
                                   web-tree-phone.png, web-tree-phone-entry.png)"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from webdriver import Browser, StaticServer  # noqa: E402
from tst_anywhere import desktop, phone  # noqa: E402
from tst_tree import Tree  # noqa: E402

EXP22 = "((λx.λy.(y)x)λf.λx.(f)(f)x)λf.λx.(f)(f)x"


def main():
    dist, folder = sys.argv[1], Path(sys.argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    server = StaticServer(dist)
    browser = Browser()
    p = Tree(browser, server.url + "index.html")
    try:
        desktop(p)
        p.load()
        p.showtree()
        p.settext(EXP22)
        p.typed()
        p.arrow(4)
        browser.js("treeview.focus(); treeview.scrollTop = 0")
        p.press("\ue015", "\ue015", "\ue015")
        (folder / "web-tree.png").write_bytes(browser.screenshot("body"))
        p.b.js("newtermb.click()")
        p.idle()
        p.typed("λf.λx." + "(f)" * 10**6 + "x")
        p.b.js("betapage.tree.open(2); treepanel.scrollIntoView()")
        (folder / "web-tree-numeral.png").write_bytes(browser.screenshot("#treepanel"))

        phone(p)
        p.load()
        p.showtree()
        p.settext(EXP22)
        p.typed()
        (folder / "web-tree-phone-entry.png").write_bytes(browser.screenshot())
        p.arrow(4)
        (folder / "web-tree-phone.png").write_bytes(browser.screenshot())
    finally:
        browser.close()
        server.close()


if __name__ == "__main__":
    main()
