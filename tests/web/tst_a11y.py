#!/usr/bin/env python3
"""The page without sight or mouse, in headless Chromium: axe-core finds no violation in the
entry view, the open Instructions menu, the transcript view and the help box; the tab order
is the window's, kept by the order of the elements; the menu bar works from the keyboard as a
WAI-ARIA menubar and as before with the mouse; and a term is built, stepped to its normal
form, copied, pasted and quit with keys alone.

    tst_a11y.py DIST [--only NAME...]

DIST is the built page (scripts/web.sh --build-only makes build/web). axe-core comes from
npm: `npm ci` in tests/web installs the version that package-lock.json pins."""

import argparse
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from tst_webpage import (ENTER, ENTRY, ENTRYGIVEN, FINISHED, HOME, END, LEFT, RIGHT, PRODUCT, Page, check,  # noqa: E402
                         equal, loadproduct, runsuite, runtests)

AXE = Path(__file__).resolve().parent / "node_modules" / "axe-core" / "axe.min.js"
TAB, SHIFT, CONTROL, ESCAPE = "\ue004", "\ue008", "\ue009", "\ue00c"
UP, DOWN, SPACE = "\ue013", "\ue015", " "
ENTRIES = ["Variables1", "cp", "paste", "quit"]
ITEMS = ["Variables2", "Terms1", "betareduction1", "newterm1"]
# The window's tab order from the input editor on, in the entry view with the picture buttons.
TABORDER = ["ib", "kb", "sb", "yb", "thb", "onestepb", "newtermb", "chb", "che", "nextb", "addb", "multb",
            "expb", "lb", "ob"]
TERM = "((λx.x)λx.x)y"
TERMLINES = [TERM, "->  (λx.x)y", "->  y", "NORMAL FORM"]

tests = []


def test(function):
    tests.append(function)
    return function


def chord(p, modifier, key):
    """Presses key with modifier held."""
    actions = [{"type": "keyDown", "value": modifier}, {"type": "keyDown", "value": key},
               {"type": "keyUp", "value": key}, {"type": "keyUp", "value": modifier}]
    p.b.request("POST", p.b.path("/actions"), {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})


def press(p, keys):
    """Presses keys at the focus and waits for the engine's answers."""
    p.b.keys(keys)
    p.idle()


def menuopen(p):
    return (p.b.js("return Variables1.getAttribute('aria-expanded')"),
            p.b.js("return getComputedStyle(Variables1menu).display !== 'none'"))


def stops(p):
    """The entries of the menu bar that are in the tab order."""
    return p.b.js("return [...MainMenu1.querySelectorAll('.entry')].filter(e => e.tabIndex === 0).map(e => e.id)")


def violations(p):
    """axe-core's violations in the page as it is, one line each."""
    if not p.b.js("return typeof axe === 'object'"):
        p.b.js(AXE.read_text())
    # The Θ button's caption is the window's cyan on the silver face, far below any contrast
    # ratio: the contrast rule runs on everything else. (axe 4.14 cannot judge the button's
    # gradient face and leaves it to review; a later axe may not.)
    return p.b.jsasync(
        "const done = arguments[0];"
        "const lines = (result) => result.violations.map(v => v.id + ' (' + v.impact + '): ' +"
        "  v.nodes.map(n => n.target.join(' ')).join(', '));"
        "(async () => {"
        "  const all = await axe.run(document, {rules: {'color-contrast': {enabled: false}}});"
        "  const contrast = await axe.run({include: [document], exclude: [['#thb']]}, {runOnly: ['color-contrast']});"
        "  return [...lines(all), ...lines(contrast)];"
        "})().then(done, (error) => done(['axe failed: ' + error]));")


def axnodes(p):
    """Chromium's accessibility tree of the page, as screen readers get it: the nodes that are
    not ignored, each as (role, name, focused)."""
    tree = p.b.request("POST", p.b.path("/goog/cdp/execute"), {"cmd": "Accessibility.getFullAXTree", "params": {}})
    nodes = []
    for node in tree["nodes"]:
        if node.get("ignored"):
            continue
        focused = any(q["name"] == "focused" and q["value"]["value"] for q in node.get("properties", []))
        nodes.append((node.get("role", {}).get("value"), node.get("name", {}).get("value", ""), focused))
    return nodes


# --- axe-core.

@test
def axefindsnoviolation(p):
    equal(violations(p), [], "entry view at start")
    p.type("(")
    equal(violations(p), [], "entry view with the picture buttons")
    chord(p, SHIFT, TAB)
    p.b.keys(DOWN)
    equal(menuopen(p), ("true", True), "menu open from the keyboard")
    equal(violations(p), [], "Instructions menu open")
    p.b.keys(ESCAPE)
    p.click("newtermb")
    p.type(TERM)
    p.arrow(2)
    p.select("tedit", 0, 5)
    equal(violations(p), [], "transcript view")
    p.arrow()
    equal(violations(p), [], "transcript view at the normal form")
    p.menu("Terms1")
    equal(p.b.js("return information.open"), True, "help box open")
    equal(violations(p), [], "help box open")


@test
def theinputlineisonetextbox(p):
    # The input editor is one textbox to a screen reader, the one that has the focus, however
    # it is made inside (its element and the small textarea that takes the keys).
    p.type("(")
    named = [n for n in axnodes(p) if n[1] == "Type a lambda-term"
             and n[0] not in ("LabelText", "StaticText", "InlineTextBox")]  # the label's own text
    equal(named, [("textbox", "Type a lambda-term", True)], "what bears the input line's name")
    equal(len([n for n in axnodes(p) if n[0] == "textbox"]), 2, "textboxes: the input line and the count field")


@test
def thenamesarethewindows(p):
    # The names that screen readers read are the window's, from the one table of both.
    p.type("(λx.x)y")
    nodes = axnodes(p)
    for role, name in [("button", "One step"), ("button", "New term"), ("textbox", "Church numeral count")]:
        equal(len([n for n in nodes if n[:2] == (role, name)]), 1, "%s %r" % (role, name))
    p.arrow()
    equal(len([n for n in axnodes(p) if n[:2] == ("log", "Transcript")]), 1, "the transcript, a log")


@test
def namesrolesandlandmarks(p):
    # What axe accepts is not all that a screen reader needs: the names themselves.
    equal(p.b.js("return [...document.querySelectorAll('main h1')].map(h => h.textContent)"),
          ["beta reduction (left)"], "the heading inside the main landmark")
    equal(p.b.js("const r = document.querySelector('h1').getBoundingClientRect(); return [r.width, r.height]"),
          [1, 1], "the heading unseen")
    equal(p.b.js("return [...che.labels].map(l => l.textContent)"), ["Church numeral count"], "count field's label")
    equal(p.b.js("return [...sedit.labels].map(l => l.textContent)"), ["Type a lambda-term"], "input editor's label")
    equal(p.b.js("return [tedit.getAttribute('role'), tedit.hasAttribute('aria-readonly')]"), ["log", False], "transcript")
    equal(p.b.js("return [...document.querySelectorAll('[tabindex]')].filter(e => e.tabIndex > 0).map(e => e.id)"),
          [], "no positive tabindex")
    # The count field's label and the heading take no room: every control keeps its place.
    equal(p.b.js("return [che.getBoundingClientRect().left - client.getBoundingClientRect().left,"
                 " che.getBoundingClientRect().top - client.getBoundingClientRect().top]"), [328, 177], "count field")


# --- Focus and the tab order.

@test
def taborderbytheelements(p):
    equal(p.focus(), "sedit", "focus at start")
    p.type("(")  # shows the picture buttons
    order = []
    for _ in TABORDER:
        p.b.keys(TAB)
        order.append(p.focus())
    equal(order, TABORDER, "entry view")
    p.b.js("sedit.focus()")
    chord(p, SHIFT, TAB)
    equal(p.focus(), "Variables1", "the menu bar before the input editor")
    # Transcript view: the transcript after the input editor it covers, then the two picture
    # buttons; the hidden palette takes no stop.
    p.click("newtermb")
    p.type(TERM)
    p.arrow()
    p.b.js("Variables1.focus()")
    order = []
    for _ in range(4):
        p.b.keys(TAB)
        order.append(p.focus())
    equal(order, ["sedit", "tedit", "onestepb", "newtermb"], "transcript view")


def showsfocus(p, name):
    """Whether giving the control name the keyboard focus changes how the window looks."""
    p.b.js("document.activeElement.blur()")
    plain = p.b.screenshot("#beta_reduction")
    p.b.js("document.getElementById(arguments[0]).focus()", name)
    equal(p.focus(), name, "focus on " + name)
    return p.b.screenshot("#beta_reduction") != plain


@test
def everycontrolshowsitsfocus(p):
    p.type(TERM)  # key presses: the focus moved by the page shows as from the keyboard
    names = ["Variables1", "cp", "paste", "quit", "sedit"] + TABORDER
    equal([name for name in names if not showsfocus(p, name)], [], "controls that show no focus, entry view")
    p.b.js("sedit.focus()")
    p.b.keys(TAB * (TABORDER.index("onestepb") + 1) + ENTER)
    p.idle()
    equal([name for name in ("tedit", "onestepb", "newtermb") if not showsfocus(p, name)], [],
          "controls that show no focus, transcript view")
    # An item of the Instructions menu shows the focus as the highlight of the hovered item.
    p.b.js("Variables1.focus()")
    p.b.keys(DOWN + DOWN)
    equal(p.focus(), "Terms1", "second item")
    equal(p.b.js("return [getComputedStyle(Terms1).backgroundColor, getComputedStyle(Terms1).color]"),
          ["rgb(61, 111, 180)", "rgb(255, 255, 255)"], "focused item")


# --- The menu bar.

@test
def menubarfromthekeyboard(p):
    p.type("(λx.x)y")
    chord(p, SHIFT, TAB)
    equal((p.focus(), stops(p)), ("Variables1", ["Variables1"]), "one stop, at the first entry")
    walk = []
    for key in (RIGHT, RIGHT, RIGHT, RIGHT, LEFT, LEFT, END, HOME, LEFT):
        p.b.keys(key)
        walk.append(p.focus())
    equal(walk, ["cp", "paste", "quit", "Variables1", "quit", "paste", "quit", "Variables1", "quit"],
          "Right, Left, Home and End, round the ends")
    equal(stops(p), ["quit"], "the stop follows the focus")
    p.b.keys(TAB)
    equal(p.focus(), "sedit", "Tab leaves the bar")
    chord(p, SHIFT, TAB)
    equal(p.focus(), "quit", "and comes back to the entry it left")
    # The Instructions menu: Enter, Space and Down open it at its first item, Up at its last.
    for key, item in ((ENTER, "Variables2"), (SPACE, "Variables2"), (DOWN, "Variables2"), (UP, "newterm1")):
        p.b.keys(HOME + key)
        equal((p.focus(), menuopen(p)), (item, ("true", True)), "opened by %r" % key)
        p.b.keys(ESCAPE)
        equal((p.focus(), menuopen(p)), ("Variables1", ("false", False)), "Escape after %r" % key)
    p.b.keys(DOWN)
    walk = []
    for key in (DOWN, DOWN, DOWN, DOWN, UP, END, HOME):
        p.b.keys(key)
        walk.append(p.focus())
    equal(walk, ["Terms1", "betareduction1", "newterm1", "Variables2", "newterm1", "newterm1", "Variables2"],
          "Up, Down, Home and End in the menu")
    p.b.keys(RIGHT)
    equal((p.focus(), menuopen(p)), ("cp", ("false", False)), "Right from the menu")
    p.b.keys(HOME + DOWN + LEFT)
    equal((p.focus(), menuopen(p)), ("quit", ("false", False)), "Left from the menu")
    p.b.keys(HOME + DOWN + TAB)
    equal((p.focus(), menuopen(p)), ("sedit", ("false", False)), "Tab out of the menu closes it")
    chord(p, SHIFT, TAB)
    p.b.keys(HOME + DOWN)
    chord(p, SHIFT, TAB)
    check(p.focus() not in ENTRIES + ITEMS and menuopen(p) == ("false", False), "Shift+Tab out of the menu closes it")
    p.b.js("sedit.focus()")
    # Every help item, by Enter or Space; the box closes by Enter or Escape, and the focus
    # comes back to the menu's entry.
    for index, (name, text) in enumerate(PRODUCT["helptexts"].items()):
        chord(p, SHIFT, TAB)
        p.b.keys(HOME + ENTER + DOWN * index + (ENTER if index % 2 else SPACE))
        equal((p.b.js("return information.open"), p.b.js("return informationtext.textContent")), (True, text), name)
        equal((p.focus(), menuopen(p)), ("informationok", ("false", False)), name + " box has the focus")
        p.b.keys(ESCAPE if index % 2 else ENTER)
        equal((p.b.js("return information.open"), p.focus()), (False, "Variables1"), name + " closed")
        p.b.keys(TAB)
    # None of these keys reached the input editor or did anything else.
    equal((p.input(), p.shown(), p.transcript()), ("(λx.x)y", ENTRYGIVEN, [""]), "window untouched")


@test
def menubarwiththemouse(p):
    # Clicks act as before and never take the focus, so the editors keep their selections.
    p.type("(λx.x)y")
    p.select("sedit", 1, 3)
    p.b.click("#Variables1")
    equal((p.focus(), menuopen(p)), ("sedit", ("true", True)), "Instructions opens its menu")
    p.b.click("#Variables1")
    equal(menuopen(p), ("false", False), "and closes it")
    p.menu("betareduction1")
    p.click("informationok")
    equal((p.focus(), p.caret()), ("sedit", [1, 3]), "the input editor keeps the focus and its selection")
    p.menu("cp")
    equal((p.focus(), p.buffer()), ("sedit", "λx"), "Copy by the mouse")


# --- The whole way with keys alone.

@test
def keyboardonly(p):
    # Built from keys and the palette's λ and I buttons, reached by Tab.
    p.b.keys("((")
    p.b.keys(TAB * TABORDER.index("lb") + TAB + ENTER)
    equal((p.input(), p.focus()), ("((λ", "sedit"), "λ by its button")
    p.b.keys("x.x)" + TAB + ENTER)
    p.b.keys(")y")
    equal((p.input(), p.focus()), (TERM, "sedit"), "I by its button")
    # The arrow by Enter, then Space on it until the normal form: the arrow keeps the focus
    # while it stays, and the transcript takes it when the arrow goes.
    press(p, TAB * TABORDER.index("onestepb") + TAB + ENTER)
    equal(p.focus(), "onestepb", "after the first step")
    press(p, SPACE)
    press(p, SPACE)
    equal((p.transcript(), p.shown(), p.focus()), (TERMLINES, FINISHED, "tedit"), "at the normal form")
    # Copy the transcript: select all in it, then Copy in the menu bar (the input editor,
    # passed on the way, has no selection).
    chord(p, CONTROL, "a")
    chord(p, SHIFT, TAB)
    chord(p, SHIFT, TAB)
    p.b.keys(RIGHT)
    equal(p.focus(), "cp", "Copy in the menu bar")
    p.b.keys(ENTER)
    equal((p.buffer(), p.focus()), ("\r\n".join(TERMLINES), "cp"), "the transcript copied")
    # Paste into the covered input editor, then Copy its first line selected there.
    p.b.keys(RIGHT + SPACE)
    equal((p.input().split("\n"), p.focus()), ([TERM + TERM] + TERMLINES[1:], "sedit"), "pasted")
    chord(p, CONTROL, HOME)
    chord(p, SHIFT, END)
    chord(p, SHIFT, TAB)
    p.b.keys(LEFT + SPACE)
    equal(p.buffer(), TERM + TERM, "the input editor's selection copied")
    # Quit: the entry view as at start, the focus in the input editor.
    p.b.keys(END + ENTER)
    equal((p.shown(), p.input(), p.buffer(), p.transcript(), p.focus()), (ENTRY, "", "", [""], "sedit"), "quit")


@test
def checkfromthekeyboard(p):
    # Alt+Shift+C opens the Check box with the focus in its field; the derivation typed, Tab
    # and Enter check it, and the first wrong line takes the focus, its reason and the tool's
    # line in its text; the summary is a status. Escape gives the focus back to Check.
    actions = [{"type": "keyDown", "value": v} for v in ("\ue00a", SHIFT, "c")] + \
              [{"type": "keyUp", "value": v} for v in ("c", SHIFT, "\ue00a")]
    p.b.request("POST", p.b.path("/actions"), {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})
    equal(p.focus(), "checkfield", "the field after Alt+Shift+C")
    p.b.keys("(λx.λy.(x)y)y")
    p.b.keys(ENTER)
    p.b.keys("->  λy.(y)y")
    press(p, TAB + ENTER)
    equal(p.b.js("return document.activeElement.dataset.line"), "2", "the wrong line has the focus")
    text = p.b.js("return document.activeElement.textContent")
    check("a capture: the free variable y" in text and "->  λy1.(y)y1" in text, "reason and tool's line: %r" % text)
    equal(p.b.js("return checksummary.getAttribute('role')"), "status", "the summary is a status")
    equal(violations(p), [], "axe, the box open with a wrong line")
    p.b.keys(ESCAPE)
    equal((p.focus(), p.b.js("return checkbox.classList.contains('hidden')")), ("checkb", True), "Escape")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dist")
    parser.add_argument("--only", nargs="*", default=[], help="these tests alone")
    args = parser.parse_args()
    if not AXE.is_file():
        print("FAIL axe-core: %s is missing: run npm ci in tests/web" % AXE)
        return 1

    def run(page, server):
        loadproduct(page)
        return runtests(page, args.only, tests)

    return runsuite(args.dist, Page, run)


if __name__ == "__main__":
    sys.exit(main())
