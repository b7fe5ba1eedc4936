#!/usr/bin/env python3
"""The page in headless Chromium, through real clicks and key presses: layout, palette,
Church numerals, the five states and New term, transcripts, "TERM TOO LARGE", Copy and
Paste, the help items, Quit, the worker; then every golden case of the command-line tool
played in the page, which must give the tool's output byte for byte.

    tst_webpage.py DIST GOLDENDIR [--screenshots FOLDER]

DIST is the built page (scripts/web.sh --build-only makes build/web)."""

import argparse
import difflib
import re
import sys
import traceback
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from webdriver import Browser, StaticServer  # noqa: E402
import golden  # noqa: E402

L = "\u03bb"
OMEGA = "(λx.(x)x)λx.(x)x"
EXP22 = "((λx.λy.(y)x)λf.λx.(f)(f)x)λf.λx.(f)(f)x"
EXP22STEPS = [
    "(λy.(y)λf.λx.(f)(f)x)λf.λx.(f)(f)x",
    "(λf.λx.(f)(f)x)λf.λx.(f)(f)x",
    "λx.(λf.λx.(f)(f)x)(λf.λx.(f)(f)x)x",
    "λx.λx1.((λf.λx.(f)(f)x)x)((λf.λx.(f)(f)x)x)x1",
    "λx.λx1.(λx1.(x)(x)x1)((λf.λx.(f)(f)x)x)x1",
    "λx.λx1.(x)(x)((λf.λx.(f)(f)x)x)x1",
    "λx.λx1.(x)(x)(λx1.(x)(x)x1)x1",
    "λx.λx1.(x)(x)(x)(x)x1",
]
PALETTE = ["lb", "ib", "kb", "sb", "yb", "thb", "ob", "nextb", "addb", "multb", "expb", "chb", "che"]
HAND = {"ib", "kb", "sb", "yb", "thb", "onestepb", "newtermb", "chb"}
# The product's texts, numbers and layout, as the window has them (product.js, made from the
# header that the window reads): filled in by loadproduct before the first test.
PRODUCT = {}
BACKSPACE, ENTER, LEFT, RIGHT, DELETE, HOME, END = "\ue003", "\ue007", "\ue012", "\ue014", "\ue017", "\ue011", "\ue010"
# WebDriver's codes of the keys that the key table names.
KEYCODES = {"Space": " ", "Backspace": BACKSPACE, "Tab": "\ue004", "Enter": ENTER, "Escape": "\ue00c",
            "Delete": DELETE, "ArrowLeft": LEFT, "ArrowRight": RIGHT, "ArrowUp": "\ue013", "ArrowDown": "\ue015",
            "Home": HOME, "End": END, "PageUp": "\ue00e", "PageDown": "\ue00f", "Insert": "\ue016",
            "F1": "\ue031", "F2": "\ue032", "Shift": "\ue008", "Control": "\ue009", "Alt": "\ue00a"}
MODIFIERS = {"Shift": "\ue008", "Control": "\ue009", "Alt": "\ue00a"}
FIRSTKEYS = Path(__file__).resolve().parent.parent / "keys" / "firstkeys.tsv"

tests = []


def test(function):
    tests.append(function)
    return function


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def equal(actual, expected, what=""):
    if actual != expected:
        raise AssertionError("%s: got %.300r, expected %.300r" % (what, actual, expected))


class Page:
    """The page in the browser, with the window's vocabulary."""

    def __init__(self, browser, url):
        self.b = browser
        self.url = url

    def load(self):
        """Opens the page afresh, without the work and definitions that the page keeps in the
        browser (an answer to the last page may have kept some after they were cleared)."""
        for _ in range(3):
            self.b.js("try { localStorage.clear(); } catch {}")
            self.b.open(self.url)
            self.b.jsasync("const done = arguments[0];"
                           "const wait = () => document.body.dataset.ready ? done() : setTimeout(wait, 5);"
                           "wait();")
            if self.b.js("return localStorage.length === 0 && sedit.value === ''"):
                return
        raise AssertionError("the page keeps what it was given before")

    def idle(self):
        self.b.jsasync("const done = arguments[0];"
                       "const wait = () => document.body.dataset.busy === '1' ? setTimeout(wait, 1) : done();"
                       "wait();")

    def click(self, name):
        self.b.click("#" + name)
        self.idle()

    def arrow(self, times=1):
        for _ in range(times):
            self.click("onestepb")

    def menu(self, name):
        if name in PRODUCT["helptexts"]:
            self.b.click("#Variables1")
        self.b.click("#" + name)

    def type(self, text):
        self.b.type("#sedit", text)

    def visible(self, name):
        return self.b.js("return getComputedStyle(document.getElementById(arguments[0])).visibility"
                         " === 'visible'", name)

    def shown(self):
        names = ["slabel", "sedit", "tedit", "onestepb", "newtermb"] + PALETTE
        return {n for n in names if self.visible(n)}

    def input(self):
        return self.b.js("return sedit.value")

    def transcript(self):
        return self.b.js("return betapage.transcript.join('\\n')").split("\n")

    def caret(self):
        return self.b.js("return [sedit.selectionStart, sedit.selectionEnd]")

    def focus(self):
        return self.b.js("return document.activeElement.id")

    def select(self, editor, start, end, direction="forward"):
        """Selects from start to end in the text of the input editor or of the transcript."""
        if editor == "sedit":
            self.b.js("sedit.setSelectionRange(arguments[0], arguments[1], arguments[2])", start, end, direction)
            return
        self.b.js("betapage.selecttranscript(arguments[0], arguments[1])", start, end)

    def settext(self, text):
        """Puts text in the input editor: all but its last character directly, that one by a
        key; then waits two frames, for the layout that the key brings (the first key shows
        the buttons), so that a click that follows lands where the page now shows."""
        self.b.js("sedit.value = arguments[0]; sedit.setSelectionRange(sedit.value.length, sedit.value.length);"
                  "sedit.focus();", text[:-1])
        self.b.keys(text[-1])
        self.b.jsasync("const done = arguments[0];"
                       "requestAnimationFrame(() => requestAnimationFrame(() => done()));")

    def buffer(self):
        return self.b.js("return betapage.copybuffer")

    def start(self, text):
        """Types text and clicks the arrow once."""
        self.settext(text)
        self.arrow()

    def product(self):
        """What product.js exports, each table in its order (WebDriver sorts an object's keys)."""
        exports = self.b.jsasync("const done = arguments[0];"
                                 "import('./product.js').then((m) => done(Object.entries(m).map(([name, value]) =>"
                                 "  [name, typeof value === 'object' ? Object.entries(value) : value])));")
        return {name: dict(value) if isinstance(value, list) else value for name, value in exports}

    def together(self, *steps):
        """Clicks on controls (a name) and key presses (a one-item tuple of WebDriver key codes) in
        one WebDriver action, so that each comes right after the one before."""
        pointer, keys = [], []
        for step in steps:
            if isinstance(step, tuple):
                for key in step[0]:
                    for kind in ("keyDown", "keyUp"):
                        keys.append({"type": kind, "value": key})
                        pointer.append({"type": "pause", "duration": 0})
            else:
                x, y = self.b.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                                 "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]", step)
                for action in ({"type": "pointerMove", "origin": "viewport", "x": x, "y": y, "duration": 0},
                               {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}):
                    pointer.append(action)
                    keys.append({"type": "pause", "duration": 0})
        self.b.request("POST", self.b.path("/actions"), {"actions": [
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": pointer},
            {"type": "key", "id": "keyboard", "actions": keys}]})
        self.b.request("DELETE", self.b.path("/actions"))


ENTRY = {"slabel", "sedit"} | set(PALETTE)
ENTRYGIVEN = ENTRY | {"onestepb", "newtermb"}
REDUCING = {"slabel", "sedit", "tedit", "onestepb", "newtermb"}
FINISHED = {"slabel", "sedit", "tedit", "newtermb"}


# --- The window at start.

@test
def entryviewatstart(p):
    equal(p.shown(), ENTRY, "visible at start")
    equal(p.input(), "", "input editor")
    equal(p.b.js("return che.value"), PRODUCT["windowlayout"]["che"]["caption"], "count field")
    equal(p.focus(), "sedit", "focus")
    equal(p.b.js("return document.title"), "beta reduction (left)", "title")
    equal(p.b.js("return [...document.querySelectorAll('#MainMenu1 > .entry')].map(e => e.textContent.trim().split('\\n')[0])"),
          ["Instructions", "Copy", "Paste", "Quit"], "menu bar")


@test
def controlsattheirplaces(p):
    p.type("a")  # shows the two picture buttons too
    client = p.b.js("const r = document.getElementById('client').getBoundingClientRect(); return [r.width, r.height]")
    equal(client, [PRODUCT["clientwidth"], PRODUCT["clientheight"]], "client area")
    for name, layout in PRODUCT["windowlayout"].items():
        box = p.b.js("const c = document.getElementById('client').getBoundingClientRect();"
                     "const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                     "return [r.left - c.left, r.top - c.top, r.width, r.height]", name)
        equal(box, [layout["left"], layout["top"], layout["width"], layout["height"]], name)
        if name == "che":
            equal(p.b.js("return che.value"), layout["caption"], "count field's text")
        elif name not in ("sedit", "tedit"):
            equal(p.b.js("return document.getElementById(arguments[0]).textContent.trim()", name),
                  layout["caption"], name)
        cursor = p.b.js("return getComputedStyle(document.getElementById(arguments[0])).cursor", name)
        if name in HAND:
            equal(cursor, "pointer", name + " cursor")
        elif name != "slabel":  # the editors too: the ordinary arrow
            equal(cursor, "default", name + " cursor")
    # Over the rows of the editors as well, which lie inside them.
    equal(p.b.js("return getComputedStyle(sedit.shadowRoot.querySelector('.layer')).cursor"), "default",
          "input editor's rows' cursor")
    equal(p.b.js("return getComputedStyle(thb).color"), "rgb(0, 255, 255)", "Θ in aqua")
    equal(p.b.js("return getComputedStyle(ib).color"), "rgb(0, 0, 0)", "other captions")
    equal(p.b.js("return getComputedStyle(slabel).fontWeight"), "700", "bold label")
    # Resizing the viewport moves nothing inside the client area.
    before = p.b.js("return onestepb.getBoundingClientRect().left - client.getBoundingClientRect().left")
    p.b.request("POST", p.b.path("/window/rect"), {"width": 1200, "height": 900})
    after = p.b.js("return onestepb.getBoundingClientRect().left - client.getBoundingClientRect().left")
    p.b.request("POST", p.b.path("/window/rect"), {"width": 800, "height": 600})
    equal(after, before, "arrow after resize")


@test
def picturesfromthewindow(p):
    # Each picture is the PNG that the window's painting code wrote, at its size.
    pictures = p.b.js("return [...document.querySelectorAll('img')].filter(i => i.closest('#beta_reduction'))"
                      ".map(i => [i.getAttribute('src'), i.naturalWidth, i.naturalHeight, i.complete])")
    sizes = {src: (w, h, ok) for src, w, h, ok in pictures}
    for src, size in {"arrow.png": (30, 28), "redx.png": (30, 28), "info.png": (16, 16), "pages.png": (16, 16),
                      "clipboard.png": (16, 16), "cross.png": (16, 16), "lambda.png": (32, 32)}.items():
        equal(sizes.get(src), size + (True,), src)
    # The arrow's bottom-left pixel is the transparent colour; its shaft is cyan on black.
    pixels = p.b.jsasync("const done = arguments[0]; const i = new Image(); i.src = 'arrow.png';"
                         "i.onload = () => { const c = document.createElement('canvas'); c.width = 30; c.height = 28;"
                         "const g = c.getContext('2d'); g.drawImage(i, 0, 0);"
                         "done([[...g.getImageData(0, 27, 1, 1).data], [...g.getImageData(10, 6, 1, 1).data],"
                         "[...g.getImageData(1, 1, 1, 1).data]]); };")
    equal(pixels, [[0, 0, 0, 0], [0, 255, 255, 255], [0, 0, 0, 255]], "arrow pixels")


# --- Term entry.

@test
def firstkeypressshowsthebuttons(p):
    p.b.click("#sedit")
    p.b.keys(LEFT + RIGHT + HOME + END + DELETE)  # move the caret or delete forward: no key press
    equal(p.shown(), ENTRY, "after caret keys")
    p.b.keys(BACKSPACE)
    equal(p.shown(), ENTRYGIVEN, "after backspace")
    p.type("ab")
    equal(p.shown(), ENTRYGIVEN, "after more keys")
    p.click("newtermb")
    equal(p.shown(), ENTRY, "after New term")
    p.b.keys(ENTER)
    equal(p.shown(), ENTRYGIVEN, "after Enter")


@test
def everypalettebuttoninsertsitstext(p):
    for name, text in PRODUCT["palettetexts"].items():
        p.click(name)
        equal(p.input(), text, name)
        equal(p.caret(), [len(text), len(text)], name + " caret")
        equal(p.focus(), "sedit", name + " focus")
        equal(p.shown(), ENTRYGIVEN, name + " shows the buttons")
        p.click("newtermb")


@test
def insertionatthecaret(p):
    p.click("kb")
    p.click("ib")
    equal(p.input(), "λx.λy.xλx.x", "K then I")
    p.click("newtermb")
    p.type("ab")
    p.select("sedit", 1, 1)
    p.click("ib")
    equal((p.input(), p.caret()), ("aλx.xb", [5, 5]), "between a and b")
    for direction in ("forward", "backward"):
        p.click("newtermb")
        p.type("abc")
        p.select("sedit", 0, 2, direction)
        p.click("ib")
        equal((p.input(), p.caret()), ("abλx.xc", [6, 6]), "after the selection, " + direction)
    p.click("newtermb")
    p.type("first" + ENTER + "second")
    p.click("ib")
    equal((p.input(), p.caret()), ("first\nsecondλx.x", [16, 16]), "second line")
    p.select("sedit", 2, 2)
    p.click("lb")
    equal(p.input(), "fiλrst\nsecondλx.x", "first line")


@test
def insertionontheselectionsline(p):
    # The caret's line, told by the editor itself: the text goes after the selection's end,
    # capped at the end of the line that holds the caret (the selection's moving end).
    cases = [  # selection (start, end, direction), the input after λx.x is inserted
        ((1, 4, "forward"), "ab\ncλx.xd\nef"),
        ((1, 4, "backward"), "abλx.x\ncd\nef"),
        ((0, 7, "backward"), "abλx.x\ncd\nef"),
        ((3, 3, "forward"), "ab\nλx.xcd\nef"),
        ((5, 5, "forward"), "ab\ncdλx.x\nef"),
        ((6, 8, "forward"), "ab\ncd\nefλx.x"),
    ]
    for (start, end, direction), expected in cases:
        p.b.js("newtermb.click()")
        p.type("ab" + ENTER + "cd" + ENTER + "ef")
        p.select("sedit", start, end, direction)
        p.click("ib")
        equal(p.input(), expected, "%d to %d %s" % (start, end, direction))
    # The same lines pasted twice: each paste splits its text into the editor's lines.
    p.b.js("newtermb.click()")
    p.type("ab" + ENTER + "cd")
    p.select("sedit", 1, 4)
    p.menu("cp")
    equal(p.buffer(), "b\r\nc", "the copied lines")
    for expected in ("ab\ncdb\nc", "ab\ncdb\ncb\nc"):
        p.select("sedit", 99, 99)
        p.menu("paste")
        equal((p.input(), p.caret()), (expected, [len(expected)] * 2), "pasted at the end")


@test
def churchnumeralcounts(p):
    largest = PRODUCT["largestnumeral"]
    cases = [("1", "λf.λx.(f)x"), ("3", "λf.λx.(f)(f)(f)x"), ("0", "λf.λx.x"), ("-2", "λf.λx.x"),
             ("$FFFFFFFF", "λf.λx.x"), (" 2", "λf.λx.(f)(f)x"), ("$A", "λf.λx." + "(f)" * 10 + "x"),
             ("x10", "λf.λx." + "(f)" * 16 + "x"), ("-2147483648", "λf.λx.x"),
             (str(largest), "λf.λx." + "(f)" * largest + "x"),
             ("", None), ("a", None), ("2 ", None), ("+", None), ("-$5", None), ("2147483648", None),
             (str(largest + 1), None)]
    for count, text in cases:
        p.b.js("che.value = arguments[0]", count)
        p.click("chb")
        p.idle()
        p.b.js("return 0")
        equal(p.input(), text if text is not None else "", "count %r" % count)
        equal(p.b.js("return che.value"), count, "field keeps its text")
        equal(p.shown(), ENTRYGIVEN if text is not None else ENTRY, "count %r buttons" % count)
        if text is not None:
            p.click("newtermb")


# --- Stepping and the transcript.

@test
def transcripts(p):
    cases = [
        ("λx.x", 1, ["λx.x", "NORMAL FORM"], FINISHED),
        ("(λx.x)y", 1, ["(λx.x)y", "->  y"], REDUCING),
        ("(λx.x)y", 2, ["(λx.x)y", "->  y", "NORMAL FORM"], FINISHED),
        (EXP22, 8, [EXP22] + ["->  " + s for s in EXP22STEPS], REDUCING),
        (EXP22, 9, [EXP22] + ["->  " + s for s in EXP22STEPS] + ["NORMAL FORM"], FINISHED),
        (OMEGA, 6, [OMEGA] + ["->  " + OMEGA] * 6, REDUCING),
        ("abc", 1, ["abc  : isn't a lambda-term"], FINISHED),
        ("(λx.x)中", 1, ["(λx.x)中  : isn't a lambda-term"], FINISHED),
        ("(λx.x)y" + ENTER + "garbage", 2, ["(λx.x)y", "->  y", "NORMAL FORM"], FINISHED),
    ]
    for text, clicks, lines, state in cases:
        p.type(text)
        p.arrow(clicks)
        equal(p.transcript(), lines, text)
        equal(p.shown(), state, text + " state")
        p.click("newtermb")
    # An empty line, a character typed and erased again.
    p.type("a" + BACKSPACE)
    p.arrow()
    equal(p.transcript(), ["  : isn't a lambda-term"], "empty line")


@test
def theexponentiationbythepalette(p):
    p.click("expb")
    p.b.js("che.value = '2'")
    p.click("chb")
    p.b.js("sedit.setSelectionRange(0, 0)")
    p.b.keys("((")
    p.b.js("sedit.setSelectionRange(12, 12)")  # after "(λx.λy.(y)x"
    p.b.keys(")")
    p.b.js("sedit.setSelectionRange(sedit.value.length, sedit.value.length)")
    p.b.keys(")")
    p.click("chb")
    equal(p.input(), EXP22, "built from the palette")
    p.arrow(9)
    equal(p.transcript(), [EXP22] + ["->  " + s for s in EXP22STEPS] + ["NORMAL FORM"], "transcript")


@test
def newtermineverystate(p):
    # Entry with input, reducing, finished at the first click, finished after steps.
    states = [("(λx.x)y", 0, ENTRYGIVEN), ("(λx.x)y", 1, REDUCING), ("abc", 1, FINISHED), ("(λx.x)y", 2, FINISHED)]
    p.b.js("che.value = '7'")
    for text, clicks, state in states:
        p.type(text)
        p.arrow(clicks)
        equal(p.shown(), state, "%s after %d clicks" % (text, clicks))
        before = p.transcript()
        p.click("newtermb")
        equal(p.shown(), ENTRY, "entry view again")
        equal(p.input(), "", "input emptied")
        equal(p.transcript(), before, "transcript kept, hidden")
        equal(p.focus(), "sedit", "focus")
        equal(p.b.js("return che.value"), "7", "count kept")
    # The next first click starts afresh and clears the transcript.
    p.type("λx.x")
    p.arrow()
    equal(p.transcript(), ["λx.x", "NORMAL FORM"], "fresh transcript")


@test
def termtoolarge(p):
    big = "(λx." + "(x)" * 1999 + "x)" + "(y)" * 1050 + "y"
    p.start(big)
    equal(p.transcript(), [big, "TERM TOO LARGE"], "at the first click")
    equal(p.shown(), FINISHED, "arrow gone")
    p.click("newtermb")
    p.start("(λz." + big + ")z")  # one step, then the refusal
    p.arrow()
    equal(p.transcript()[1:], ["->  " + big, "TERM TOO LARGE"], "after a step")
    equal(p.shown(), FINISHED, "arrow gone after steps")


@test
def theworkerkeepsthepagealive(p):
    p.settext("((λx.(x)x)λx.(x)x)λf.λx." + "(f)" * 50000 + "x")
    # The click hands the step to the worker and returns at once, with the arrow disabled;
    # a second click meanwhile does nothing.
    during = p.b.js("onestepb.click(); const d = onestepb.disabled; onestepb.click(); return d")
    equal(during, True, "arrow disabled while the engine works")
    p.idle()
    equal(p.b.js("return onestepb.disabled"), False, "arrow enabled again")
    equal(len(p.transcript()), 2, "one click, one step")
    # New term while a step is with the engine drops that step's lines.
    p.b.js("onestepb.click(); newtermb.click()")
    p.idle()
    equal(len(p.transcript()), 2, "abandoned step not written")
    p.start("(λx.x)y")
    equal(p.transcript(), ["(λx.x)y", "->  y"], "next term")


@test
def steppingfromthekeyboard(p):
    p.type("((λx.x)λx.x)y")
    p.b.js("onestepb.focus()")
    p.b.keys(ENTER)
    p.idle()
    equal(p.focus(), "onestepb", "the arrow keeps the focus over its first step")
    equal(p.transcript(), ["((λx.x)λx.x)y", "->  (λx.x)y"], "one step")
    p.b.keys(" ")
    p.idle()
    equal(p.focus(), "onestepb", "the arrow keeps the focus over its step")
    p.b.keys(" ")
    p.idle()
    equal(p.transcript(), ["((λx.x)λx.x)y", "->  (λx.x)y", "->  y", "NORMAL FORM"], "steps from the keyboard")
    equal(p.focus(), "tedit", "the arrow gone, the transcript has the focus")


@test
def focusasinthewindow(p):
    # Clicked with the mouse, the arrow keeps the focus in every state where it stays, so
    # that Space and Enter step on; when it goes, the transcript takes the focus.
    p.type(EXP22)
    p.click("onestepb")
    equal(p.focus(), "onestepb", "after the first click, by the mouse")
    for key in (" ", ENTER, " "):
        p.b.keys(key)
        p.idle()
        equal(p.focus(), "onestepb", "after a step by %r" % key)
    equal(len(p.transcript()), 5, "four steps")
    for key in ENTER * 4 + " ":  # the rest, the last one finding the normal form
        p.b.keys(key)
        p.idle()
    equal(p.transcript()[-1], "NORMAL FORM", "stepped to the end by keys")
    equal(p.focus(), "tedit", "the arrow gone, the transcript has the focus")
    check(not p.visible("onestepb"), "arrow gone")
    # At the first click too: a term without a redex, and a line that is no term.
    for text in ("λx.x", "abc"):
        p.click("newtermb")
        p.type(text)
        p.b.js("onestepb.focus()")
        p.b.keys(" ")
        p.idle()
        equal(p.focus(), "tedit", text + ": the transcript has the focus")


@test
def firstkeysasinthewindow(p):
    # Every key of the shared table, pressed in the input editor while it awaits the first
    # input: the red X and the arrow appear for exactly the keys that the window counts.
    rows = [line.split("\t") for line in FIRSTKEYS.read_text(encoding="utf-8").splitlines()
            if line and not line.startswith("#")][1:]  # the first row names the columns
    check(len(rows) > 20, "the key table")
    wrong = []
    for key, modifiers, counts in rows:
        if p.visible("newtermb"):
            p.click("newtermb")
        p.b.js("sedit.focus()")
        equal(p.shown(), ENTRY, "awaiting input before " + key)
        held = [MODIFIERS[m] for m in modifiers.split("+")] if modifiers != "-" else []
        code = KEYCODES.get(key, key)
        actions = [{"type": "keyDown", "value": m} for m in held]
        actions += [{"type": "keyDown", "value": code}, {"type": "keyUp", "value": code}]
        actions += [{"type": "keyUp", "value": m} for m in reversed(held)]
        p.b.request("POST", p.b.path("/actions"), {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})
        p.idle()
        shown = p.shown() == ENTRYGIVEN
        if shown != (counts == "yes"):
            wrong.append("%s%s: %s" % ("" if modifiers == "-" else modifiers + "+", key,
                                        "shows the buttons" if shown else "shows nothing"))
    equal(wrong, [], "keys that count otherwise than in the window")


@test
def eventsinorder(p):
    # A key typed right after "Church numeral" goes after the numeral, as in the window,
    # however long the engine takes to build it.
    largest = PRODUCT["largestnumeral"]
    numeral = "λf.λx." + "(f)" * largest + "x"
    p.b.js("che.value = arguments[0]", str(largest))
    p.together("chb", ("z",))
    p.idle()
    equal(p.b.js("return [sedit.value.length, sedit.value.slice(-8)]"), [len(numeral) + 1, numeral[-7:] + "z"],
          "the key after the numeral")
    equal(p.caret(), [len(numeral) + 1, len(numeral) + 1], "caret after the key")
    # A click on the arrow right after "Church numeral" steps the term with the numeral in it.
    p.click("newtermb")
    p.type("(λx.x)")
    p.together("chb", "onestepb")
    p.idle()
    equal(p.b.js("const t = betapage.transcript; return [t.length, t[0].length, t[1].slice(0, 10)]"),
          [2, len("(λx.x)") + len(numeral), "->  λf.λx."], "the click after the numeral")
    # A key pressed on the arrow while its step is with the engine waits, and steps again.
    p.click("newtermb")
    p.settext("((λx.(x)x)λx.(x)x)λf.λx." + "(f)" * 50000 + "x")
    p.together("onestepb", (" ",))
    p.idle()
    equal(len(p.transcript()), 3, "the click's step and the Space's")
    equal(p.focus(), "onestepb", "the arrow keeps the focus")
    # Space, Space, Space on the arrow as fast as they come: three steps.
    p.click("newtermb")
    p.type(OMEGA)
    p.b.js("onestepb.focus()")
    p.b.keys("   ")
    p.idle()
    equal(p.transcript(), [OMEGA] + ["->  " + OMEGA] * 3, "three Spaces, three steps")
    equal(p.focus(), "onestepb", "the arrow still has the focus")
    # Typed and pasted text waits behind a step too, in the order it came: a Paste from the
    # menu goes into the covered input editor, which then takes the keys.
    p.click("newtermb")
    p.type("abc")
    p.select("sedit", 0, 3)
    p.menu("cp")
    p.click("newtermb")
    p.settext("((λx.(x)x)λx.(x)x)λf.λx." + "(f)" * 50000 + "x")
    p.together("onestepb", "paste", ("de",))
    p.idle()
    check(p.input().endswith("xabcde"), "paste, then keys, after the step: %r" % p.input()[-12:])
    equal(len(p.transcript()), 2, "one step")
    # The red X does not wait: it abandons the step at once.
    p.together("onestepb", "newtermb")
    equal(p.shown(), ENTRY, "entry view at once")
    p.idle()
    equal(p.input(), "", "input emptied")


# --- Copy, Paste, the help items and Quit.

@test
def copyrules(p):
    p.type("(λx.x)y")
    p.select("sedit", 0, 3)
    p.arrow()
    p.select("tedit", 0, 5)
    p.menu("cp")
    equal(p.buffer(), "(λx", "the input editor's selection wins, also under the transcript")
    p.select("sedit", 0, 0)
    lines = p.transcript()
    first = len(lines[0])
    cases = [
        (0, first + 1, lines[0]),                   # a whole line with its break
        (first + 1, first + 1 + 5, "->  y"),        # a step line without its break
        (first + 1, first + 1 + 4, "->"),           # "->  " alone loses two characters
        (first + 2, first + 3, ">"),
        (first + 3, first + 4, ""),                 # a single blank
        (first, first + 1, ""),                     # a lone line break
        (0, first + 1 + 5, lines[0] + "\r\n->  y"),  # the break inside as carriage return, line feed
    ]
    for start, end, expected in cases:
        p.select("tedit", start, end)
        p.menu("cp")
        equal(p.buffer(), expected, "transcript %d..%d" % (start, end))
    p.select("tedit", first + 3, first + 4)
    p.menu("cp")
    p.menu("paste")
    equal(p.input(), "(λx.x)y", "an empty buffer pastes nothing")
    p.select("tedit", 0, 3)
    p.menu("cp")
    p.select("tedit", 0, 0)
    p.menu("cp")
    equal(p.buffer(), "", "no selection anywhere empties the buffer")
    # A character outside the Basic Multilingual Plane before the last blank goes whole.
    p.b.js("sedit.value = 'x\\ud83d\\ude00 '")
    p.select("sedit", 0, 4)
    p.menu("cp")
    equal(p.buffer(), "x", "two UTF-16 units and the blank")


@test
def pasterules(p):
    p.type("(λx.x)y")
    p.arrow()
    p.select("tedit", 0, 7)
    p.menu("cp")
    p.click("newtermb")
    # Entry view: nothing selected in the input editor, the hidden transcript's selection counts.
    p.menu("cp")
    equal(p.buffer(), "(λx.x)y", "hidden transcript's selection")
    p.menu("paste")
    equal((p.input(), p.shown()), ("(λx.x)y", ENTRYGIVEN), "paste reveals the buttons")
    p.select("sedit", 1, 1)
    p.menu("paste")
    equal(p.input(), "((λx.x)yλx.x)y", "paste at the caret")
    p.click("newtermb")
    p.menu("paste")
    p.arrow()
    # Transcript view: Paste goes into the covered input editor, which keeps the focus.
    transcript = p.transcript()
    p.menu("paste")
    equal(p.input(), "(λx.x)y(λx.x)y", "pasted under the transcript")
    equal(p.focus(), "sedit", "focus under the transcript")
    p.b.keys("z")
    equal(p.input(), "(λx.x)y(λx.x)yz", "keys go to the covered editor")
    equal(p.transcript(), transcript, "transcript unchanged")
    p.click("newtermb")
    equal(p.input(), "", "New term empties it")
    # A character outside the code page survives Copy and Paste; the line is still no term.
    p.type("中")
    p.select("sedit", 0, 1)
    p.menu("cp")
    p.click("newtermb")
    p.menu("paste")
    p.arrow()
    equal(p.transcript(), ["中  : isn't a lambda-term"], "outside the code page")


@test
def helpitems(p):
    p.type("(λx.x)y")
    for name, text in PRODUCT["helptexts"].items():
        p.menu(name)
        equal(p.b.js("return information.open"), True, name + " open")
        equal(p.b.js("return [informationtitle.textContent, informationtext.textContent, informationok.textContent]"),
              ["Information", text, "OK"], name)
        p.click("informationok")
        equal(p.b.js("return information.open"), False, name + " closed")
    equal((p.input(), p.shown()), ("(λx.x)y", ENTRYGIVEN), "New term's help starts no new term")


@test
def quitendswhatapagecanend(p):
    p.b.js("che.value = '5'")
    p.type("(λx.x)y")
    p.arrow()
    p.select("tedit", 0, 3)
    p.menu("cp")
    p.menu("quit")
    equal(p.shown(), ENTRY, "entry view")
    equal((p.input(), p.transcript(), p.buffer(), p.b.js("return che.value")),
          ("", [""], "", PRODUCT["windowlayout"]["che"]["caption"]), "all dropped")
    p.menu("paste")
    equal(p.shown(), ENTRY, "nothing to paste")
    p.start("(λx.x)y")
    equal(p.transcript(), ["(λx.x)y", "->  y"], "a new term after Quit")


# --- The views at any size: the transcript and the input line keep in the document only
# the rows in sight, whatever the lines' lengths; the page's own thread is watched for long
# tasks (a PerformanceObserver). Figures against a time limit belong to bench_webpage.py;
# here a task of a second or more, the old fault (seconds to minutes of layout), fails.

SHIFT, CONTROL, PAGEUP, PAGEDOWN, UP, DOWN = "\ue008", "\ue009", "\ue00e", "\ue00f", "\ue013", "\ue015"
GROSSSTALL = 1000  # milliseconds


def chord(p, *keys):
    """Presses keys together (modifiers first) and releases them in reverse order."""
    actions = [{"type": "keyDown", "value": k} for k in keys] + \
              [{"type": "keyUp", "value": k} for k in reversed(keys)]
    p.b.request("POST", p.b.path("/actions"), {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})


def mouse(p, css, *steps):
    """Mouse actions over the element: a point of its client area to move to, or "down"/"up"."""
    box = p.b.js("const e = document.querySelector(arguments[0]); const r = e.getBoundingClientRect();"
                 "return [r.left + e.clientLeft, r.top + e.clientTop]", css)
    actions = [{"type": "pointerDown", "button": 0} if step == "down" else
               {"type": "pointerUp", "button": 0} if step == "up" else
               {"type": "pointerMove", "origin": "viewport", "duration": 0,
                "x": int(box[0] + step[0]), "y": int(box[1] + step[1])} for step in steps]
    p.b.request("POST", p.b.path("/actions"), {"actions": [
        {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": actions}]})
    p.b.request("DELETE", p.b.path("/actions"))


def watchstalls(p):
    p.b.js("window.stalls = []; new PerformanceObserver((list) => {"
           "  for (const e of list.getEntries()) window.stalls.push(e.duration); }).observe({type: 'longtask'});")


def longeststall(p):
    p.b.jsasync("const done = arguments[0]; requestAnimationFrame(() => setTimeout(done, 50));")
    return p.b.js("return Math.max(0, ...window.stalls)")


def transcriptrows(p):
    """The texts of the transcript's rows in the document."""
    return p.b.js("return [...tedit.querySelectorAll('.textrow')].filter(r => !r.hidden).map(r => r.textContent)")


def inputrows(p):
    return p.b.js("return [...sedit.shadowRoot.querySelectorAll('.row')].filter(r => !r.hidden).map(r => r.textContent)")


@test
def transcriptrowsinsightonly(p):
    successor = "(λv.λf.λx.(f)((v)f)x)"
    cases = [
        ("300 KB, no break opportunity", "(λy.y)" + "λx." * 100000 + "x"),
        ("nested 10^5", "(λy.y)" + "(" * 100000 + "x" + ")x" * 100000),
        ("nested 10^6", "(λy.y)" + "(" * 1000000 + "x" + ")x" * 1000000),
        ("the successor of the numeral 10^6", successor + "λf.λx." + "(f)" * 1000000 + "x"),
    ]
    for name, text in cases:
        p.b.js("newtermb.click()")
        p.idle()
        p.settext(text)
        watchstalls(p)
        p.arrow()
        stall = longeststall(p)
        print("       %s: longest task of the page %.0f ms" % (name, stall))
        check(stall < GROSSSTALL, "%s: the page stalled %.0f ms" % (name, stall))
        lines = p.transcript()
        equal(lines[0], text, name + ": the input line")
        check(lines[1].startswith("->  "), name + ": a step line")
        rows = transcriptrows(p)
        check(len(rows) <= 313 // 15 + 2, "%s: %d rows in the document" % (name, len(rows)))
        check(sum(map(len, rows)) <= 22 * 220, name + ": only the rows' characters in the document")
        # The newest line in view: its last row shown, at the bottom.
        check(lines[-1].endswith(rows[-1]) and rows[-1] != "", name + ": the newest line's end in view")
        # The worker wrapped the lines as the view does.
        same = p.b.jsasync(
            "const done = arguments[0]; Promise.all([import('./transcript.js'), import('./textmetrics.js')])"
            ".then(([{transcript: t}, m]) => { const line = t.line(t.count - 1); const w = new m.widthtable(m.fontof(tedit));"
            "  const mine = m.wrap(String(line.text), t.wrapwidth, w);"
            "  done(mine.length === line.breaks.length && mine.every((b, i) => b === line.breaks[i])); });")
        equal(same, True, name + ": the worker's rows are the view's")
        inputs = inputrows(p)
        check(sum(map(len, inputs)) <= 300, name + ": only the input line's characters in sight")


# The lines of a term clicked count times in a worker of its own, as the engine gives them.
ENGINEALONE = """
const [text, count, done] = arguments;
const engine = new Worker('worker.js');
const lines = [];
let clicks = 0;
engine.onmessage = (event) => {
  if (event.data.op === 'ready') return engine.postMessage({op: 'click', id: 0, typed: text});
  if (event.data.op !== 'click') return;
  const chunk = event.data.chunk;
  const added = [];
  for (let k = 0; k + 1 < chunk.starts.length; ++k) added.push(chunk.text.substring(chunk.starts[k], chunk.starts[k + 1] - 1));
  if (chunk.typedhead >= 0) added[chunk.typedhead] = text + added[chunk.typedhead];
  lines.push(...added);
  if (++clicks < count && event.data.arrowstays) return engine.postMessage({op: 'click', id: 0, typed: ''});
  engine.terminate();
  done(lines);
};
"""


@test
def transcriptlinesinblocks(p):
    # Lines of tens of kilobytes, many clicks: the transcript keeps their texts joined in a
    # few large strings and their rows and marks in a few shared arrays (not objects of
    # their own, which the collector would copy about, longer as the transcript grows), and
    # gives them back as the engine made them, Back and the clicks after it included.
    text = "((λx.(x)x)λx.(x)x)λf.λx." + "(f)" * 15000 + "x"
    clicks = 14
    p.b.js("newtermb.click()")
    p.idle()
    p.start(text)
    p.arrow(clicks - 1)
    expected = p.b.jsasync(ENGINEALONE, text, clicks)
    equal(len(expected), clicks + 1, "the engine's lines")
    equal(p.transcript(), expected, "the transcript's lines")
    kept = p.b.jsasync(
        "const done = arguments[0]; Promise.all([import('./transcript.js'), import('./linestore.js')])"
        ".then(([{transcript: t}, {textslice, blockcharacters}]) => {"
        "  const blocks = new Set(), breaks = new Set(), marks = new Set(); let loose = 0, all = 0;"
        "  for (let i = 0; i < t.count; ++i) {"
        "    const line = t.line(i); all += line.text.length;"
        "    if (line.text instanceof textslice) blocks.add(line.text.block); else loose += line.text.length;"
        "    if (line.breaks.length) breaks.add(line.breaks.buffer);"
        "    if (line.marks.length) marks.add(line.marks.buffer);"
        "  }"
        "  done({blocks: blocks.size, smallest: Math.min(...[...blocks].map((b) => b.length)), loose, all,"
        "        breaks: breaks.size, marks: marks.size, markedlines: [...Array(t.count).keys()]"
        "          .filter((i) => t.line(i).marks.length).length, blockcharacters}); });")
    block = kept["blockcharacters"]
    check(kept["blocks"] >= 1 and kept["smallest"] >= block, "the texts in blocks: %r" % kept)
    check(kept["blocks"] <= kept["all"] // block, "as few blocks as the texts fill: %r" % kept)
    check(kept["loose"] < block, "less than a block's texts not joined yet: %r" % kept)
    check(kept["breaks"] <= 2, "the rows of %d lines in %d arrays" % (clicks + 1, kept["breaks"]))
    check(kept["markedlines"] >= clicks - 1 and kept["marks"] <= 2,
          "the marks of %d lines in %d arrays" % (kept["markedlines"], kept["marks"]))
    # Back over lines in blocks and the clicks after it: the same lines again.
    p.click("backb")
    p.click("backb")
    equal(p.transcript(), expected[:-2], "after Back twice")
    p.arrow()
    equal(p.transcript(), expected[:-1], "Back twice, then a click")
    p.arrow()
    equal(p.transcript(), expected, "Back twice, then two clicks")


@test
def wrappingasthewindow(p):
    # Rejection lines keep their blanks: a row ends after its last blank when the next word
    # fits on a row of its own, otherwise after the last character that fits. The engine
    # wraps the lines of the code page's characters; the last case's é is not one of them,
    # and its line is wrapped by the worker instead, by the same rule.
    cases = ["ab cd efg " * 30, "x" * 300 + " y", "a " + "b" * 200 + " c " + "d" * 40, "w " * 150,
             "ab é cdé " * 30]
    for text in cases:
        p.b.js("newtermb.click()")
        p.idle()
        p.settext(text)
        p.arrow()
        line = text + "  : isn't a lambda-term"
        rows = transcriptrows(p)
        equal("".join(rows), line, "rows of %.20r" % text)
        width = p.b.js("return tedit.clientWidth - 8")
        measure = ("const probe = document.createElement('div'); probe.className = 'textrow';"
                   "tedit.querySelector('.textrows').append(probe); probe.textContent = arguments[0];"
                   "const w = document.createRange(); w.selectNodeContents(probe);"
                   "const x = w.getBoundingClientRect().width; probe.remove(); return x;")
        at = 0
        for row in rows[:-1]:
            at += len(row)
            rest = line[at:]
            word = rest.split(" ", 1)[0]
            check(p.b.js(measure, row.rstrip(" ")) <= width + 0.5, "%r fits" % row)
            if " " in row.rstrip(" ")[1:] or row.endswith(" "):
                if p.b.js(measure, word) <= width:
                    check(row.endswith(" "), "%r ends after its last blank before %r" % (row, word))
                    continue
            check(p.b.js(measure, row + rest[0]) > width, "%r takes all that fits" % row)


@test
def transcriptselectionandcopy(p):
    p.type("((λx.x)λx.x)(λy.y)z")
    p.arrow(3)
    lines = p.transcript()
    equal(len(lines), 4, "four lines")
    # A drag from the first row's left edge to past the second row's end.
    mouse(p, "#tedit", (2, 3 + 7), "down", (420, 3 + 15 + 7), "up")
    equal(p.b.js("return betapage.transcriptselection"), {"start": 0, "end": len(lines[0]) + 1 + len(lines[1])}, "dragged")
    p.menu("cp")
    equal(p.buffer(), lines[0] + "\r\n" + lines[1], "Copy of the drag")
    # Ctrl+C gives the plain text, lines joined by line feeds.
    p.b.js("window.copied = null; addEventListener('copy', (e) => { window.copied = e.clipboardData.getData('text/plain'); })")
    chord(p, CONTROL, "c")
    equal(p.b.js("return window.copied"), lines[0] + "\n" + lines[1], "Ctrl+C")
    chord(p, CONTROL, "a")
    p.menu("cp")
    equal(p.buffer(), "\r\n".join(lines), "Ctrl+A and Copy")
    # The caret by keys: Ctrl+Home, Shift+Right, Shift+End, Ctrl+End, Shift+Home.
    cases = [((CONTROL, HOME), (0, 0)), ((SHIFT, RIGHT), (0, 1)), ((SHIFT, RIGHT), (0, 2)),
             ((SHIFT, END), (0, len(lines[0]))), ((DOWN,), None), ((CONTROL, END), None), ((SHIFT, HOME), None)]
    total = len("\n".join(lines))
    for keys, expected in cases:
        chord(p, *keys)
        if expected is not None:
            got = p.b.js("return betapage.transcriptselection")
            equal([got["start"], got["end"]], list(expected), "after %r" % (keys,))
    got = p.b.js("return betapage.transcriptselection")
    equal([got["start"], got["end"]], [total - len(lines[-1]), total], "Ctrl+End, then Shift+Home")
    # A double click takes the word under the pointer.
    p.click("newtermb")
    p.type("abc defg")
    p.arrow()
    width = p.b.js("const r = document.createElement('div'); r.className = 'textrow'; r.textContent = 'abc de';"
                   "tedit.querySelector('.textrows').append(r); const w = r.getBoundingClientRect().width; r.remove(); return w")
    mouse(p, "#tedit", (4 + width, 10), "down", "up", "down", "up")
    equal(p.b.js("return betapage.transcriptselection"), {"start": 4, "end": 8}, "double click")


@test
def transcriptscrollsbykeys(p):
    p.type(OMEGA)
    p.arrow(60)
    top = lambda: p.b.js("return tedit.scrollTop")
    bottom = top()
    check(bottom > 0, "scrolled to the newest line")
    p.b.click("#tedit")
    chord(p, CONTROL, HOME)
    equal(top(), 0, "Ctrl+Home")
    chord(p, PAGEDOWN)
    chord(p, PAGEDOWN)
    check(0 < top() < bottom, "PgDn scrolls down a page at a time")
    chord(p, CONTROL, END)
    equal(top(), bottom, "Ctrl+End")
    chord(p, PAGEUP)
    check(top() < bottom, "PgUp")


def coloredline(line, step, redex):
    """line with the marks in the tool's SGR codes (cli/color.cpp): the redex's abstraction
    4;34, its argument 1;31, what the step put in 7; ranges in UTF-16 units."""
    check(all(ord(c) < 0x10000 for c in line), "a line of the Basic Multilingual Plane")
    edges = []
    for kind, ranges in ((2, step), (0, redex[:1]), (1, redex[1:])):
        for a, b in ranges:
            if a < b:
                edges += [(min(a, len(line)), kind, 1), (min(b, len(line)), kind, -1)]
    if not edges:
        return line
    edges.sort(key=lambda e: e[0])
    codes = ["4;34", "1;31", "7"]
    counts = [0, 0, 0]
    out, copied, i = "", 0, 0
    while i < len(edges):
        at = edges[i][0]
        out += line[copied:at]
        copied = at
        while i < len(edges) and edges[i][0] == at:
            counts[edges[i][1]] += edges[i][2]
            i += 1
        if any(counts):
            out += "\x1b[0" + "".join(";" + codes[k] for k in range(3) if counts[k]) + "m"
        else:
            out += "\x1b[0m"
    out += line[copied:]
    if any(counts):
        out += "\x1b[0m"
    return out


@test
def marksasthetool(p):
    # The tool's --color cases, played in the page: every line with what its step put in,
    # and the newest term line after each click with the next redex, must be marked as the
    # tool marks them, from the same ranges. The page never shows the redex of an input
    # line that its first click steps at once (nor does the window), so those are compared
    # without it.
    played = 0
    for case in golden.cases(Path(__file__).resolve().parents[1] / "cli" / "golden"):
        choices = [a for a in case.args if a.startswith(b"--color")]
        if not choices or choices[-1] not in (b"--color", b"--color=always"):
            continue  # the last --color counts
        case.args = [a for a in case.args if not a.startswith(b"--color")]
        plan = golden.plan(case)
        if isinstance(plan, str):
            continue
        expected = case.output.decode().split("\n")
        output = []
        for term in plan.terms:
            p.b.js("newtermb.click()")
            p.idle()
            p.settext(term)
            shown = {}  # line number: its redex marks when it was the newest
            while True:
                p.arrow()
                lines = p.transcript()
                newest = max(i for i, l in enumerate(lines) if l not in ("NORMAL FORM", "TERM TOO LARGE"))
                shown[newest] = p.b.js("return betapage.transcriptmarks(arguments[0]).redex", newest) or []
                steps = sum(l.startswith("->  ") for l in lines)
                if not p.visible("onestepb") or steps > plan.steplimit:
                    break
            marked = []
            for i, line in enumerate(lines):
                marks = p.b.js("return betapage.transcriptmarks(arguments[0])", i)
                if line.endswith("  : isn't a lambda-term"):
                    marks["step"] = []  # the page marks where its reading stopped (explanations)
                marked.append((coloredline(line, marks["step"], shown.get(i, [])), i == 0))
            # The tool's view keeps some of the lines, in order, and may add an empty one.
            at = 0
            for line in golden.cliview(lines, plan):
                while at < len(lines) and lines[at] != line:
                    at += 1
                output.append(marked[at] if at < len(lines) else (line, False))
                at += 1
        for i, ((got, isinput), want) in enumerate(zip(output, expected)):
            if isinput:
                want = re.sub("\x1b\\[[0-9;]*m", "", want)  # an input line shows no redex
            equal(got, want, "%s:%d line %d" % (case.file, case.line, i + 1))
        equal(len(output), len(expected) - 1, "%s:%d lines" % (case.file, case.line))
        played += 1
    check(played >= 3, "the colour cases played: %d" % played)


@test
def explanations(p):
    # The status line beside the transcript says what the newest line means, in the words of
    # the command-line tool's --explain; selecting a line says what that line means; a refused
    # line has the column where its reading stopped marked, its text unchanged.
    status = "#status"
    equal(p.b.js("const s = document.querySelector(arguments[0]);"
                 "return [s.getAttribute('role'), s.closest('#tedit') === null]", status), ["status", True],
          "a status line outside the transcript")
    renaming = "λx applied to y: 1 occurrence replaced; λy renamed λy1, since y is free in the argument"
    p.start("(λx.λy.(x)y)y")
    equal(p.b.js("return document.querySelector(arguments[0]).textContent", status), renaming, "newest step")
    p.arrow()
    equal(p.transcript(), ["(λx.λy.(x)y)y", "->  λy1.(y)y1", "NORMAL FORM"], "lines unchanged")
    for at, said in [(1, ""), (15, renaming), (len("(λx.λy.(x)y)y") + len("->  λy1.(y)y1") + 3, "")]:
        p.select("tedit", at, at)
        equal(p.b.js("return document.querySelector(arguments[0]).textContent", status), said, "line at %d" % at)
    p.click("newtermb")
    p.start("(λx.x)λf.λx.(f)x")
    p.arrow()
    equal(p.b.js("return document.querySelector(arguments[0]).textContent", status),
          "this term is the Church numeral 1", "normal form known")
    p.click("newtermb")
    p.start("λx.x)")
    equal(p.transcript(), ["λx.x)  : isn't a lambda-term"], "refused line unchanged")
    equal(p.b.js("return document.querySelector(arguments[0]).textContent", status),
          "reading stopped at column 5, where the end of the line was expected", "where reading stopped")
    equal(p.b.js("return betapage.transcriptmarks(0).step"), [[4, 5]], "the column marked")
    p.click("newtermb")


@test
def redexmarksendwiththearrow(p):
    # The looks, each with a cue besides colour, over the newest term line only.
    p.type(EXP22)
    p.arrow(4)
    looks = p.b.js("return [...tedit.querySelectorAll('.m2, .m4')].map(e => { const s = getComputedStyle(e);"
                   "  return [e.className, e.textContent, s.color, s.textDecorationLine, s.textDecorationStyle,"
                   "          e.parentElement.textContent.startsWith('->  λx.λx1.((')]; })")
    equal(looks, [["m2", "λf.λx.(f)(f)x", "rgb(20, 68, 168)", "underline", "solid", True],
                  ["m4", "x", "rgb(168, 32, 16)", "underline", "dashed", True]], "the redex's looks")
    grounds = p.b.js("return [...tedit.querySelectorAll('.textrow')].map(r => getComputedStyle(r).backgroundImage.includes('rgb(255, 226, 122)'))")
    equal(grounds, [False, True, True, True, True], "what each step put in, on a yellow ground")
    p.click("newtermb")
    p.type("(λx.x)y")
    p.arrow()
    equal(p.b.js("return betapage.transcriptmarks(1).redex"), [], "->  y has no redex")
    p.arrow()
    equal(p.b.js("return betapage.transcriptmarks(1).redex"), None, "after NORMAL FORM")
    big = "(λx." + "(x)" * 1999 + "x)" + "(y)" * 1050 + "y"
    p.click("newtermb")
    p.start("(λz." + big + ")z")
    marks = p.b.js("return betapage.transcriptmarks(1).redex")
    check(marks is not None and len(marks) == 2, "the step line shows its redex")
    p.arrow()
    equal(p.transcript()[-1], "TERM TOO LARGE", "the refused step")
    equal(p.b.js("return betapage.transcriptmarks(1).redex"), None, "no redex marked once the arrow is gone")
    equal(p.b.js("return tedit.querySelectorAll('.m2, .m4').length"), 0, "none drawn")


@test
def theredxendsalongstep(p):
    engines = lambda: int(p.b.js("return document.body.dataset.engines"))
    equal(engines(), 1, "one engine at start")
    p.start("(λx.x)y")
    p.click("newtermb")
    equal(engines(), 1, "New term without a step under way keeps the engine")
    # New term and Quit while a click is with the engine end its thread and start another.
    for command in ("newtermb", "quit"):
        p.settext("(λv.λf.λx.(f)((v)f)x)λf.λx." + "(f)" * 200000 + "x")
        before = engines()
        p.b.js("onestepb.click(); document.getElementById(arguments[0]).click()", command)
        equal(engines(), before + 1, command + " during a step: a fresh engine")
        equal(p.shown(), ENTRY, command + ": the entry view at once")
        p.start("(λx.x)y")
        equal(p.transcript(), ["(λx.x)y", "->  y"], command + ": the next term steps")
        p.click("newtermb")
    p.click("kb")
    equal(p.input(), "λx.λy.x", "the palette's texts after a fresh engine")


@test
def newtermgivesbackthememory(p):
    # The engine's WebAssembly memory only grows: after a term of 10^6 nodes, New term
    # starts a fresh engine, which takes its memory back; a small term keeps its engine.
    memory = lambda: int(p.b.js("return document.body.dataset.enginememory"))
    engines = lambda: int(p.b.js("return document.body.dataset.engines"))
    p.start("(λv.λf.λx.(f)((v)f)x)λf.λx." + "(f)" * 1000000 + "x")
    check(memory() > 32 << 20, "the engine grew: %d bytes" % memory())
    before = engines()
    p.click("newtermb")
    p.b.jsasync("const [before, done] = arguments; const until = performance.now() + 10000;"
                "const wait = () => (Number(document.body.dataset.engines) > before && document.body.dataset.busy === '0'"
                "  && Number(document.body.dataset.enginememory) <= 32 << 20) || performance.now() > until"
                "  ? done() : setTimeout(wait, 5);"
                "wait();", before)
    equal(engines(), before + 1, "a fresh engine after New term")
    check(memory() <= 32 << 20, "its memory: %d bytes" % memory())
    p.start("(λx.x)y")
    equal(p.transcript(), ["(λx.x)y", "->  y"], "the next term steps")
    p.click("newtermb")
    p.b.jsasync("const done = arguments[0]; setTimeout(done, 200);")
    equal(engines(), before + 1, "a small term keeps its engine")


@test
def astepthatoutgrowsthememory(p):
    # A browser whose WebAssembly memories stop at 128 MB: reading the numeral 10^6 applied to
    # g takes more, the engine aborts (it is built without exceptions) and its worker dies.
    # The page starts a fresh one and ends the click as the window does when an allocation
    # fails: "TERM TOO LARGE", the arrow gone, no redex marked; the next term steps.
    browser = Browser(["--js-flags=--wasm-max-mem-pages=2048"])
    try:
        small = Page(browser, p.url)
        small.load()
        term = "(λf.λx." + "(f)" * 1000000 + "x)g"
        small.settext(term)
        small.arrow()
        equal(small.transcript(), [term, "TERM TOO LARGE"], "the click that ran out")
        equal(small.shown(), FINISHED, "the arrow gone")
        equal(small.b.js("return document.body.dataset.engines"), "2", "a fresh engine")
        equal(small.b.js("return betapage.transcriptmarks(0).redex"), None, "no redex marked")
        small.click("newtermb")
        small.start("(λx.x)y")
        equal(small.transcript(), ["(λx.x)y", "->  y"], "the next term steps")
    finally:
        browser.close()


@test
def inputlineatanysize(p):
    p.b.js("che.value = '1000000'")
    watchstalls(p)
    p.click("chb")
    numeral = "λf.λx." + "(f)" * 1000000 + "x"
    equal(len(p.input()), len(numeral), "the numeral 10^6 inserted")
    check(sum(map(len, inputrows(p))) <= 300, "only the characters in sight")
    check(inputrows(p)[0].endswith("(f)(f)x"), "the caret's end in sight")
    p.b.keys("y")
    check(p.input().endswith("xy"), "a key at the end")
    p.b.keys(HOME + "(")
    check(p.input().startswith("(λf.λx.(f)"), "a key at the start")
    check(inputrows(p)[0].startswith("(λf.λx."), "the start in sight")
    chord(p, CONTROL, "z")
    check(p.input().startswith("λf.λx."), "Ctrl+Z takes the key back")
    chord(p, SHIFT, END)
    equal(p.caret(), [0, len(numeral) + 1], "Shift+End selects the line")
    p.menu("cp")
    equal(p.buffer(), numeral + "y", "Copy of the whole line")
    p.b.js("sedit.setSelectionRange(1500000, 1500000)")
    p.menu("paste")
    equal(len(p.input()), 2 * len(numeral) + 2, "Paste in the middle")
    stall = longeststall(p)
    print("       longest task of the page: %.0f ms" % stall)
    check(stall < GROSSSTALL, "the page stalled %.0f ms" % stall)


@test
def inputmeasuredinslices(p):
    # A long line is measured past what shows in tasks of its own: meanwhile the caret at
    # its end stands at an estimated x, in sight; once all is measured every x is that of
    # the whole line measured at once, the scroll range is exact and the caret still shows.
    tail = "λx." * 100000 + "😀y"
    p.b.js("sedit.focus(); sedit.value = 'ab'; sedit.setRangeText(arguments[0], 1, 1, 'end')", tail)
    check(inputrows(p)[0].endswith("😀yb"), "the caret's end in sight before the line is measured")
    p.b.jsasync("const done = arguments[0];"
                "const wait = () => sedit.pending.size ? setTimeout(wait, 5) : setTimeout(done, 20);"
                "wait();")
    measures = p.b.js(
        "const line = sedit.lines[0], n = line.text.length, widths = sedit.measures();"
        "const xs = [1, 200000, 300001, n - 1, n].map((c) => [sedit.xof(line, c), widths.span(line.text, 0, c)]);"
        "return {xs, width: line.width, whole: widths.span(line.text, 0, n),"
        "        range: sedit.contentwidth()};")
    for got, expected in measures["xs"]:
        check(abs(got - expected) < 1e-6, "x %r where the whole line gives %r" % (got, expected))
    equal(measures["width"], measures["whole"], "the line's width once measured")
    equal(measures["range"], int(-(-measures["whole"] // 1)) + 1 + 8, "the exact scroll range")
    check(inputrows(p)[0].endswith("😀yb"), "the caret's end in sight once measured")
    units = len(tail.encode("utf-16-le")) // 2
    equal(p.caret(), [units + 1, units + 1], "the caret after the insertion")


@test
def inputkeysastheeditor(p):
    # text typed, then keys (chords as tuples); the input and the selection afterwards.
    cases = [
        ("abc", [LEFT, LEFT, BACKSPACE], "bc", [0, 0]),
        ("abc", [HOME, DELETE], "bc", [0, 0]),
        ("ab cd", [(CONTROL, LEFT)], "ab cd", [3, 3]),
        ("ab cd", [(CONTROL, BACKSPACE)], "ab ", [3, 3]),
        ("ab cd", [HOME, (CONTROL, RIGHT), (CONTROL, DELETE)], "ab ", [3, 3]),
        ("abc", [(SHIFT, LEFT), (SHIFT, LEFT), "x"], "ax", [2, 2]),
        ("abc", [(SHIFT, HOME), LEFT], "abc", [0, 0]),
        ("ab", [ENTER, "cd", UP], "ab\ncd", [2, 2]),
        ("ab", [ENTER, "cd", (CONTROL, HOME), (SHIFT, DOWN)], "ab\ncd", [0, 3]),
        ("abc", [(CONTROL, "a"), "z"], "z", [1, 1]),
        ("abc", [(CONTROL, "z")], "", [0, 0]),
        ("abc", [(CONTROL, "z"), (CONTROL, "y")], "abc", [3, 3]),
        ("λ😀x", [LEFT, LEFT, BACKSPACE], "😀x", [0, 0]),
        ("λ😀x", [LEFT, LEFT, DELETE], "λx", [1, 1]),
    ]
    for typed, keys, value, caret in cases:
        p.b.js("newtermb.click()")
        p.idle()
        p.type(typed)
        for key in keys:
            if isinstance(key, tuple):
                chord(p, *key)
            else:
                p.b.keys(key)
        equal((p.input(), p.caret()), (value, caret), "%r then %r" % (typed, keys))


def loadproduct(page):
    page.load()
    PRODUCT.update(page.product())


# Every suite of the page reports alike, the node ones too (report.js): a line for each
# test, "ok NAME", "FAIL NAME: why" or "skip NAME: why", then the total line.
def reportok(name):
    print("ok %s" % name, flush=True)


def reportfail(name, why):
    print("FAIL %s: %s" % (name, why), flush=True)


def reportskip(name, why):
    print("skip %s: %s" % (name, why), flush=True)


def runsuite(dist, pageclass, run):
    """Serves dist and opens a browser on its page (a pageclass), runs run(page, server),
    which gives the counts passed, failed and skipped (or passed and failed alone), prints
    them and returns the exit status: a failure, as does a run in which nothing passed."""
    server = StaticServer(dist)
    browser = Browser()
    try:
        counts = tuple(run(pageclass(browser, server.url + "index.html"), server))
        passed, failed, skipped = (counts + (0,))[:3]
    finally:
        browser.close()
        server.close()
    print("%d passed, %d failed, %d skipped" % (passed, failed, skipped))
    return 1 if failed or not passed else 0


def runtests(page, only, functions=None, load=True):
    """Runs the given test functions (this file's by default) on the page, each after
    loading it afresh unless load is False, and returns the counts passed, failed and
    skipped. A name in only that names none of them is a failure."""
    passed = failed = 0
    functions = tests if functions is None else functions
    for name in sorted(set(only) - {function.__name__ for function in functions}):
        failed += 1
        reportfail(name, "no test of that name (--only)")
    for function in functions:
        if only and function.__name__ not in only:
            continue
        try:
            if load:
                page.load()
            function(page)
            passed += 1
            reportok(function.__name__)
        except Exception as error:  # a failing test must not stop the others
            failed += 1
            reportfail(function.__name__, error)
            if not isinstance(error, AssertionError):
                traceback.print_exc()
    return passed, failed, 0


def rungolden(page, goldendir):
    passed = failed = skipped = 0
    page.load()
    for case in golden.cases(goldendir):
        name = "%s:%d" % (case.file, case.line)
        plan = golden.plan(case)
        if isinstance(plan, str):
            skipped += 1
            reportskip(name, plan)
            continue
        output = []
        for term in plan.terms:
            page.b.js("newtermb.click()")
            page.idle()
            if term:
                page.settext(term)
            else:  # an empty line: a character typed and erased again
                page.b.js("sedit.focus()")
                page.b.keys("a" + BACKSPACE)
            # Clicks until the arrow goes or one step past the limit, in the page itself.
            lines = page.b.jsasync(
                "const [limit, done] = arguments; let first = true;"
                "const next = () => {"
                "  if (document.body.dataset.busy === '1') return setTimeout(next, 0);"
                "  const lines = betapage.transcript;"
                "  const steps = lines.filter(l => l.startsWith('->  ')).length;"
                "  if (!first && (onestepb.classList.contains('hidden') || steps > limit)) return done(lines);"
                "  first = false; onestepb.click(); setTimeout(next, 0); };"
                "next();", plan.steplimit)
            output += golden.cliview(lines, plan)
        actual = "".join(line + "\n" for line in output).encode()
        if actual == case.output:
            passed += 1
            reportok(name)
        else:
            failed += 1
            reportfail(name, "the page differs from the tool:")
            for line in difflib.unified_diff(case.output.decode(errors="replace").splitlines(),
                                             actual.decode(errors="replace").splitlines(), "tool", "page", lineterm=""):
                print("    " + line[:300])
    return passed, failed, skipped


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dist")
    parser.add_argument("goldendir")
    parser.add_argument("--only", nargs="*", default=[], help="these tests alone, no golden cases")
    parser.add_argument("--golden-only", action="store_true", help="the golden cases alone")
    args = parser.parse_args()

    def run(page, server):
        loadproduct(page)
        counts = (0, 0, 0)
        if not args.golden_only:
            counts = runtests(page, args.only)
        if not args.only:
            counts = tuple(map(sum, zip(counts, rungolden(page, args.goldendir))))
        return counts

    return runsuite(args.dist, Page, run)


if __name__ == "__main__":
    sys.exit(main())
