#!/usr/bin/env python3
"""The tree of a term line in headless Chromium: its items against the command-line tool's
--tree for the golden cases' first lines, the redex and the step's marks named, the tree
following clicks, Back, Run and a line picked in the transcript, folding at a million
nodes, and the keys of a tree view.

    tst_tree.py DIST [--cli PROGRAM] [--only NAME...]

DIST is the built page (scripts/web.sh --build-only makes build/web); PROGRAM the
command-line tool (build/bin/beta-reduction-cli by default)."""

import argparse
import re
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from tst_webpage import EXP22, Page, check, equal, runsuite, runtests  # noqa: E402
from tst_a11y import violations  # noqa: E402
from tst_anywhere import desktop, phone  # noqa: E402
import golden  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent.parent
GOLDEN = ROOT / "tests" / "cli" / "golden"
DOWN, UP, LEFT, RIGHT, HOME, END = "\ue015", "\ue013", "\ue012", "\ue014", "\ue011", "\ue010"
ALT, SHIFT = "\ue00a", "\ue008"
MILLION = 10**6

tests = []
cli = {"program": str(ROOT / "build" / "bin" / "beta-reduction-cli")}


def test(function):
    tests.append(function)
    return function


class Tree(Page):
    def idle(self):
        """Waits for the engine's answers and for the tree, which may put its question off."""
        self.b.jsasync("const done = arguments[0];"
                       "const wait = () => document.body.dataset.busy === '1' || document.body.dataset.treedue === '1'"
                       "  ? setTimeout(wait, 1) : done();"
                       "wait();")

    def showtree(self):
        """Presses Tree and waits for the tree's answer."""
        if self.b.js("return treeb.getAttribute('aria-pressed')") != "true":
            self.b.click("#treeb")
        self.idle()

    def typed(self, text=None):
        """Puts text (when given) into the input line, then waits until the tree that the
        typing asks for (after a pause of its own) has come."""
        if text is not None:
            self.b.js("sedit.value = arguments[0]; sedit.dispatchEvent(new Event('input'))", text)
        self.idle()

    def rows(self):
        return self.b.js("return betapage.tree.rows")

    def openall(self, most=3000):
        """Opens every folded item, as a user would one after another."""
        for _ in range(most):
            rows = self.rows()
            folded = [r for r, row in enumerate(rows) if row[2] is False]
            if not folded:
                return rows
            self.b.js("betapage.tree.open(arguments[0])", folded[0])
        raise AssertionError("items still folded after %d openings" % most)

    def caption(self):
        return self.b.js("return treecaption.textContent")

    def items(self):
        """The tree items in the page: [aria-level, name, aria-expanded]."""
        return self.b.js("return [...document.querySelectorAll('#treeview [role=treeitem]')]"
                         ".map(e => [Number(e.getAttribute('aria-level')), e.getAttribute('aria-label'),"
                         " e.getAttribute('aria-expanded')])")

    def press(self, *keys):
        self.b.js("treeview.focus()")
        for key in keys:
            self.b.keys(key)


def clitree(term):
    """The tool's tree of term as it writes it: for each "# " line before the first line that
    is no tree line, the blanks before the words and the words. (A name may begin with
    blanks, so a line's level is not read back from them.)"""
    out = subprocess.run([cli["program"], "--tree", "--steps", "0", "--", term], capture_output=True)
    lines = out.stdout.decode().split("\n")[1:]
    rows = []
    for line in lines:
        if not line.startswith("# "):
            break
        words = line[2:].lstrip(" ")
        rows.append([len(line) - 2 - len(words), words])
    return rows


def aswritten(rows):
    """The page's rows [level, name, expanded] as the tool writes them: two blanks a level
    below the root, then the name."""
    written = []
    for level, name, _ in rows:
        words = name.lstrip(" ")
        written.append([2 * (level - 1) + len(name) - len(words), words])
    return written


@test
def itemsarethenodesofthegoldenfirstlines(p):
    """Every golden case's first line that is a term of a few hundred nodes: the page's items,
    all opened, are the tool's tree lines, level for level and name for name."""
    terms = []
    for case in golden.cases(GOLDEN):
        plan = golden.plan(case)
        if isinstance(plan, str) or not plan.terms or not plan.terms[0]:
            continue
        term = plan.terms[0]
        if len(term) <= 400 and term not in terms:
            terms.append(term)
    p.showtree()
    compared = 0
    for term in terms:
        expected = clitree(term)
        if not expected:
            continue  # no term: the tool writes no tree
        p.b.js("newtermb.click()")
        p.idle()
        p.settext(term)
        p.typed()
        rows = p.openall()
        equal(aswritten(rows), expected, "the tree of %s" % term)
        equal(p.caption(), "Tree of the input line: %d nodes" % len(expected), "caption of %s" % term)
        compared += 1
    check(compared >= 15, "only %d golden first lines compared" % compared)


@test
def redexandstepmarksnamed(p):
    """The next redex's application is named and drawn as such, its parts and what the last
    step put in are named; the tree follows each click, Back and Run."""
    p.showtree()
    p.settext("(λx.λy.(x)y)y")
    p.typed()
    rows = p.rows()
    equal(rows[0], [1, "application, redex", True], "the redex in the entry view")
    equal(rows[1], [2, "λx, abstraction of the redex", True], "its abstraction")
    equal(rows[-1], [2, "y, argument of the redex", None], "its argument")
    check(p.b.js("return !!document.querySelector('#treeview .treelabel.redex')"), "the redex drawn as such")
    p.arrow()
    equal(p.rows(), [[1, "λy1, renamed by the last step", True], [2, "application", True],
                     [3, "y, put in by the last step", None], [3, "y1", None]], "after the step")
    equal(p.caption(), "Tree of line 2: 4 nodes", "the newest line")
    p.arrow()  # NORMAL FORM: the newest term line stays
    equal(p.caption(), "Tree of line 2: 4 nodes", "after NORMAL FORM")

    p.b.js("newtermb.click()")
    p.idle()
    p.settext(EXP22)
    p.arrow(4)
    rows = p.rows()
    equal(p.caption(), "Tree of line 5: 23 nodes", "four steps")
    names = [name for _, name, _ in rows]
    equal(sum(", put in by the last step" in n for n in names), 2, "two copies")
    equal(sum(", renamed by the last step" in n for n in names), 1, "one renamed binder")
    equal(sum(", redex" in n for n in names), 1, "one redex, itself a copy")
    p.click("backb")
    equal(p.caption(), "Tree of line 4: 18 nodes", "Back")
    equal(p.rows()[1], [2, "application, redex", True], "Back's line has its redex again")
    p.click("runb")
    p.idle()
    equal(p.caption(), "Tree of line 9: 11 nodes", "Run to the normal form")
    check(not any(", redex" in n for _, n, _ in p.rows()), "no redex in the normal form")

    # A line picked in the transcript shows its own term, with its own step's marks.
    p.b.js("betapage.selecttranscript(0, 0)")
    p.b.js("tedit.dispatchEvent(new MouseEvent('mouseup'))")
    p.idle()
    equal(p.caption(), "Tree of the input line: 21 nodes", "the picked input line")


@test
def foldsatamillionnodes(p):
    """A numeral of a million, a million levels of nesting through function parts and a term
    of a million nodes across: a few items, runs with their lengths, counts on folds; at
    most 5,000 rows made and only those in sight in the page."""
    p.showtree()
    numeral = "λf.λx." + "(f)" * MILLION + "x"
    p.typed(numeral)
    equal(p.caption(), "Tree of the input line: 2,000,003 nodes", "the numeral")
    rows = p.rows()
    equal(rows, [[1, "λf", True], [2, "λx", True], [3, "run of 1,000,000 applications, 2,000,001 nodes", False]],
          "the numeral's run")
    p.b.js("betapage.tree.open(2)")
    rows = p.rows()
    equal(rows[2], [3, "run of 1,000,000 applications", True], "the run opened")
    equal(rows[3:5], [[4, "application", True], [5, "f", None]], "its first node with its function part")
    equal(rows[-2], [4, "999,900 more of the run", False], "the rest of the run folded")
    equal(rows[-1], [4, "x", None], "what follows the run")
    equal(len(rows), 3 + 2 * 100 + 1 + 1, "rows of the opened run")

    nested = "(" * MILLION + "x" + ")y" * MILLION
    p.typed(nested)
    equal(p.rows(), [[1, "run of 1,000,000 applications, 2,000,001 nodes", False]], "nesting through function parts")

    # balanced: every level full, 2^20 - 1 nodes; folded below ten levels
    wide = "x"
    for _ in range(19):
        wide = "(" + wide + ")" + wide
    p.typed(wide)
    rows = p.rows()
    equal(p.caption(), "Tree of the input line: 1,048,575 nodes", "the balanced term")
    equal(len(rows), 2**11 - 1, "ten levels shown")
    equal(rows[10], [11, "application, 1,023 nodes", False], "a fold with its count")
    check(len(p.items()) <= 60, "only the rows in sight in the page: %d" % len(p.items()))
    # everything opened level after level stops at 5,000 rows
    for _ in range(3):
        p.press("*")
        p.b.js("betapage.tree.open(arguments[0])", [r for r, row in enumerate(p.rows()) if row[2] is False][0])
    check(len(p.rows()) <= 5001, "at most 5,000 rows and one for the rest: %d" % len(p.rows()))


@test
def keysmoveandfold(p):
    """Down and Up move, Right opens and then goes to the first child, Left folds and then
    goes to the parent, Home and End, Enter folds and opens; the active item is the tree's
    active descendant, and shows."""
    p.showtree()
    p.settext("λx.(x)λy.y")
    p.typed()
    equal(p.rows(), [[1, "λx", True], [2, "application", True], [3, "x", None], [3, "λy", True], [4, "y", None]],
          "the tree")
    active = lambda: p.b.js("return betapage.tree.active")  # noqa: E731
    p.press(DOWN, DOWN)
    equal(active(), 2, "Down twice")
    p.press(UP)
    equal(active(), 1, "Up")
    p.press(LEFT)
    equal(p.rows()[1][2], False, "Left folds")
    equal(len(p.rows()), 2, "its items go")
    p.press(LEFT)
    equal(active(), 0, "Left again goes to the parent")
    p.press(DOWN, RIGHT)
    equal(p.rows()[1][2], True, "Right opens")
    p.press(RIGHT)
    equal(active(), 2, "Right again goes to the first child")
    p.press(END)
    equal(active(), 4, "End")
    p.press(HOME)
    equal(active(), 0, "Home")
    p.press("\ue007")
    equal(p.rows(), [[1, "λx, 5 nodes", False]], "Enter folds")
    equal(p.items(), [[1, "λx, 5 nodes", "false"]], "aria-level, the name and aria-expanded")
    equal(p.b.js("return document.getElementById(treeview.getAttribute('aria-activedescendant')).getAttribute('aria-label')"),
          "λx, 5 nodes", "the active descendant")
    equal(p.b.js("return treeview.getAttribute('role')"), "tree", "role=tree")
    # Alt+Shift+T hides the tree and shows it again.
    p.b.request("POST", p.b.path("/actions"), {"actions": [{"type": "key", "id": "keyboard", "actions": [
        {"type": "keyDown", "value": ALT}, {"type": "keyDown", "value": SHIFT}, {"type": "keyDown", "value": "T"},
        {"type": "keyUp", "value": "T"}, {"type": "keyUp", "value": SHIFT}, {"type": "keyUp", "value": ALT}]}]})
    equal(p.b.js("return treepanel.hidden"), True, "Alt+Shift+T hides the tree")


@test
def axefindsnoviolationinthetree(p):
    """axe-core on the tree with its marks, folds and a run, at desktop and at phone size,
    where the tree stands in the transcript's place; its items of a finger's height there."""
    p.showtree()
    p.settext(EXP22)
    p.typed()
    p.arrow(3)
    equal(violations(p), [], "the tree beside the transcript")
    p.typed("λf.λx." + "(f)" * 100 + "x")
    equal(violations(p), [], "the tree of the input line with a run")
    phone(p)
    try:
        p.load()
        p.showtree()
        p.settext(EXP22)
        p.typed()
        p.arrow(3)
        equal(p.b.js("return treepanel.parentElement.id"), "client", "in the transcript's place")
        equal(violations(p), [], "the tree at phone size")
        heights = p.b.js("return [...document.querySelectorAll('#treeview .treerow')].map(e => e.getBoundingClientRect().height)")
        check(heights and min(heights) >= 44, "items of 44 px at least: %r" % heights[:3])
        treeb = p.b.js("const box = treeb.getBoundingClientRect(); return [box.width, box.height]")
        check(min(treeb) >= 44, "the Tree button of 44 by 44 px at least: %r" % treeb)
    finally:
        desktop(p)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dist")
    parser.add_argument("--cli", default=cli["program"])
    parser.add_argument("--only", nargs="*", default=[])
    args = parser.parse_args()
    cli["program"] = args.cli
    return runsuite(args.dist, Tree, lambda page, server: runtests(page, args.only, tests))


if __name__ == "__main__":
    sys.exit(main())
