#!/usr/bin/env python3
"""The page in headless Chromium, through real clicks and key presses: layout, palette,
Church numerals, the five states and New term, transcripts, "TERM TOO LARGE", Copy and
Paste, the help items, Quit, the worker; then every golden case of the command-line tool
played in the page, which must give the tool's output byte for byte.

    tst_webpage.py DIST GOLDENDIR [--screenshots FOLDER]

DIST is the built page (scripts/web.sh --build-only makes build/web)."""

import argparse
import difflib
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
# name: left, top, width, height, caption (None: not a caption check)
LAYOUT = {
    "slabel": (24, 24, 112, 13, "Type a lambda-term"),
    "sedit": (24, 64, 441, 41, None),
    "tedit": (24, 24, 441, 313, None),
    "ib": (64, 136, 25, 25, "I"), "kb": (104, 136, 25, 25, "K"), "sb": (144, 136, 25, 25, "S"),
    "yb": (184, 136, 25, 25, "Y"), "thb": (224, 136, 25, 25, "Θ"),
    "onestepb": (488, 68, 31, 32, ""), "newtermb": (488, 24, 31, 32, ""),
    "chb": (240, 176, 89, 25, "Church numeral"), "che": (328, 177, 25, 21, None),
    "nextb": (24, 176, 33, 25, "S+"), "addb": (72, 176, 41, 25, "add"),
    "multb": (128, 176, 41, 25, "mult"), "expb": (184, 176, 41, 25, "exp"),
    "lb": (24, 136, 25, 25, "λ"), "ob": (264, 136, 25, 25, "ω"),
}
HAND = {"ib", "kb", "sb", "yb", "thb", "onestepb", "newtermb", "chb"}
PALETTETEXTS = {
    "lb": "λ", "ib": "λx.x", "kb": "λx.λy.x", "sb": "λx.λy.λz.((x)z)(y)z",
    "yb": "λf.(λx.(f)(x)x)λx.(f)(x)x", "thb": "(λx.λf.(f)((x)x)f)λx.λf.(f)((x)x)f",
    "ob": OMEGA, "nextb": "λv.λf.λx.(f)((v)f)x", "addb": "λv.λw.λf.λx.((v)f)((w)f)x",
    "multb": "λx.λy.λf.(x)(y)f", "expb": "λx.λy.(y)x",
}
HELP = {
    "Variables2": "Each variable should be a character, eventually followed by an integer. In case of a "
                  "bound variable's renaming during the beta-reduction, the renamed variable receives the "
                  "same name followed by the next available integer.",
    "Terms1": "You can use combinators' buttons to add combinators to your term.",
    "betareduction1": "Click on the button with the arrow to perform a beta reduction (one step).",
    "newterm1": "Click on the button with the red X to insert a new term.",
}
BACKSPACE, ENTER, LEFT, RIGHT, DELETE, HOME, END = "\ue003", "\ue007", "\ue012", "\ue014", "\ue017", "\ue011", "\ue010"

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
        self.b.open(self.url)
        self.b.jsasync("const done = arguments[0];"
                       "const wait = () => document.body.dataset.ready ? done() : setTimeout(wait, 5);"
                       "wait();")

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
        if name in HELP:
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
        """Puts text in the input editor: all but its last character directly, that one by a key."""
        self.b.js("sedit.value = arguments[0]; sedit.setSelectionRange(sedit.value.length, sedit.value.length);"
                  "sedit.focus();", text[:-1])
        self.b.keys(text[-1])

    def buffer(self):
        return self.b.js("return betapage.copybuffer")

    def start(self, text):
        """Types text and clicks the arrow once."""
        self.settext(text)
        self.arrow()


ENTRY = {"slabel", "sedit"} | set(PALETTE)
ENTRYGIVEN = ENTRY | {"onestepb", "newtermb"}
REDUCING = {"slabel", "sedit", "tedit", "onestepb", "newtermb"}
FINISHED = {"slabel", "sedit", "tedit", "newtermb"}


# --- The window at start.

@test
def entryviewatstart(p):
    equal(p.shown(), ENTRY, "visible at start")
    equal(p.input(), "", "input editor")
    equal(p.b.js("return che.value"), "1", "count field")
    equal(p.focus(), "sedit", "focus")
    equal(p.b.js("return document.title"), "beta reduction (left)", "title")
    client = p.b.js("const r = document.getElementById('client').getBoundingClientRect(); return [r.width, r.height]")
    equal(client, [528, 348], "client area")
    equal(p.b.js("return [...document.querySelectorAll('#MainMenu1 > .entry')].map(e => e.textContent.trim().split('\\n')[0])"),
          ["Instructions", "Copy", "Paste", "Quit"], "menu bar")


@test
def controlsattheirplaces(p):
    p.type("a")  # shows the two picture buttons too
    for name, (left, top, width, height, caption) in LAYOUT.items():
        box = p.b.js("const c = document.getElementById('client').getBoundingClientRect();"
                     "const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                     "return [r.left - c.left, r.top - c.top, r.width, r.height]", name)
        equal(box, [left, top, width, height], name)
        if caption is not None:
            equal(p.b.js("return document.getElementById(arguments[0]).textContent.trim()", name), caption, name)
        cursor = p.b.js("return getComputedStyle(document.getElementById(arguments[0])).cursor", name)
        if name in HAND:
            equal(cursor, "pointer", name + " cursor")
        elif name not in ("sedit", "tedit", "che", "slabel"):
            equal(cursor, "default", name + " cursor")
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
    for name, text in PALETTETEXTS.items():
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
def churchnumeralcounts(p):
    cases = [("1", "λf.λx.(f)x"), ("3", "λf.λx.(f)(f)(f)x"), ("0", "λf.λx.x"), ("-2", "λf.λx.x"),
             ("$FFFFFFFF", "λf.λx.x"), (" 2", "λf.λx.(f)(f)x"), ("$A", "λf.λx." + "(f)" * 10 + "x"),
             ("x10", "λf.λx." + "(f)" * 16 + "x"), ("-2147483648", "λf.λx.x"),
             ("1000000", "λf.λx." + "(f)" * 1000000 + "x"),
             ("", None), ("a", None), ("2 ", None), ("+", None), ("-$5", None), ("2147483648", None),
             ("1000001", None)]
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
    equal(p.focus(), "tedit", "the focus goes on in the transcript")
    equal(p.transcript(), ["((λx.x)λx.x)y", "->  (λx.x)y"], "one step")
    p.b.js("onestepb.focus()")
    p.b.keys(" ")
    p.idle()
    equal(p.focus(), "onestepb", "the arrow keeps the focus over its step")
    p.b.keys(" ")
    p.idle()
    equal(p.transcript(), ["((λx.x)λx.x)y", "->  (λx.x)y", "->  y", "NORMAL FORM"], "steps from the keyboard")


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
    for name, text in HELP.items():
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
    equal((p.input(), p.transcript(), p.buffer(), p.b.js("return che.value")), ("", [""], "", "1"), "all dropped")
    p.menu("paste")
    equal(p.shown(), ENTRY, "nothing to paste")
    p.start("(λx.x)y")
    equal(p.transcript(), ["(λx.x)y", "->  y"], "a new term after Quit")


def runtests(page, only):
    passed = failed = 0
    for function in tests:
        if only and function.__name__ not in only:
            continue
        try:
            page.load()
            function(page)
            passed += 1
            print("PASS   %s" % function.__name__, flush=True)
        except Exception as error:  # a failing test must not stop the others
            failed += 1
            print("FAIL!  %s: %s" % (function.__name__, error), flush=True)
            if not isinstance(error, AssertionError):
                traceback.print_exc()
    return passed, failed


def rungolden(page, goldendir):
    passed = failed = skipped = 0
    page.load()
    for case in golden.cases(goldendir):
        plan = golden.plan(case)
        if isinstance(plan, str):
            skipped += 1
            print("SKIP   %s:%d: %s" % (case.file, case.line, plan))
            continue
        print("play   %s:%d" % (case.file, case.line), flush=True)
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
        else:
            failed += 1
            print("FAIL!  %s:%d: the page differs from the tool:" % (case.file, case.line))
            for line in difflib.unified_diff(case.output.decode(errors="replace").splitlines(),
                                             actual.decode(errors="replace").splitlines(), "tool", "page", lineterm=""):
                print("       " + line[:300])
    print("golden cases in the page: %d passed, %d failed, %d skipped" % (passed, failed, skipped))
    return passed, failed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dist")
    parser.add_argument("goldendir")
    parser.add_argument("--only", nargs="*", default=[], help="these tests alone, no golden cases")
    parser.add_argument("--golden-only", action="store_true", help="the golden cases alone")
    args = parser.parse_args()
    server = StaticServer(args.dist)
    browser = Browser()
    try:
        page = Page(browser, server.url + "index.html")
        passed = failed = 0
        if not args.golden_only:
            passed, failed = runtests(page, args.only)
        if not args.only:
            gpassed, gfailed = rungolden(page, args.goldendir)
            passed += gpassed
            failed += gfailed
    finally:
        browser.close()
        server.close()
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
