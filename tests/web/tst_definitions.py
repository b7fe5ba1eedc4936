#!/usr/bin/env python3
"""The user's own terms and links to a step, in headless Chromium: Define's form and its
refusals, the palette's new buttons and their insertions, renaming, changing and removing,
the keyboard; the work and the definitions kept across reloads and offline; the definitions
file; links that carry the input line, the definitions and the steps taken, through a
fresh browser profile and in an open tab; links refused.

    tst_definitions.py DIST [--only NAME...]

DIST is the built page (scripts/web.sh --build-only makes build/web)."""

import argparse
import shutil
import sys
import tempfile
import time
from pathlib import Path
from urllib.parse import quote

sys.path.insert(0, str(Path(__file__).resolve().parent))
from webdriver import Browser, StaticServer  # noqa: E402
from tst_webpage import (EXP22, EXP22STEPS, ENTRY, ENTRYGIVEN, FINISHED, REDUCING, Page, check,  # noqa: E402
                         equal, runsuite, runtests)
from tst_a11y import violations  # noqa: E402
from tst_anywhere import desktop, phone  # noqa: E402

TAB, ENTER, ESCAPE, ALT, SHIFT = "\ue004", "\ue007", "\ue00c", "\ue00a", "\ue008"
TRUE, FALSE = "λx.λy.x", "λx.λy.y"
EXP22LINES = [EXP22] + ["->  " + step for step in EXP22STEPS] + ["NORMAL FORM"]
RUNDONE = ("const done = arguments[0];"
           "const wait = () => runb.textContent === 'Stop' || document.body.dataset.busy === '1'"
           "  ? setTimeout(wait, 5) : done();"
           "wait();")

tests = []


def test(function):
    tests.append(function)
    return function


class Definitions(Page):
    dist = None

    def settle(self):
        """Waits until the engine has answered and no run is under way."""
        self.b.jsasync(RUNDONE)

    def opendefine(self):
        if self.b.js("return definebox.classList.contains('hidden')"):
            self.b.click("#defineb")

    def define(self, name, term):
        """Fills Define's form and clicks Add; the form's message."""
        self.opendefine()
        self.b.js("definename.value = arguments[0]; defineterm.value = arguments[1]", name, term)
        self.b.click("#defineaddb")
        self.settle()
        return self.message()

    def message(self):
        return self.b.js("return definemessage.textContent")

    def palette(self):
        """The user's palette buttons as [caption, tooltip], and whether the palette shows."""
        return self.b.js("return [...userpalette.querySelectorAll('button')].map((b) => [b.textContent, b.title])")

    def paletteshown(self):
        return self.b.js("return !userpalette.hidden && getComputedStyle(userpalette).visibility === 'visible'")

    def userbutton(self, name):
        return "#userpalette button:nth-child(%d)" % ([n for n, _ in self.palette()].index(name) + 1)

    def linkmessage(self):
        return self.b.js("return linkmessage.hidden ? '' : linkmessage.textContent")

    def steps(self):
        return int(self.b.js("return stepcount.textContent"))

    def chord(self, key):
        """Alt+Shift+key at the focus."""
        actions = [{"type": "keyDown", "value": ALT}, {"type": "keyDown", "value": SHIFT},
                   {"type": "keyDown", "value": key}, {"type": "keyUp", "value": key},
                   {"type": "keyUp", "value": SHIFT}, {"type": "keyUp", "value": ALT}]
        self.b.request("POST", self.b.path("/actions"),
                       {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})

    def makelink(self):
        self.b.click("#linkb")
        return self.b.js("return linkfield.value")

    def reload(self):
        """Opens the page again as a reload does, keeping what the browser holds."""
        self.b.js("location.reload()")
        time.sleep(0.05)
        self.b.jsasync("const done = arguments[0];"
                       "const wait = () => document.readyState === 'complete' && document.body.dataset.ready"
                       "  ? done() : setTimeout(wait, 5);"
                       "wait();")
        self.settle()

    def openlink(self, link):
        """Opens link in this tab, from another page, and waits for its steps."""
        self.b.open("about:blank")
        self.b.open(link)
        self.b.jsasync("const done = arguments[0];"
                       "const wait = () => document.body.dataset.ready ? done() : setTimeout(wait, 5); wait();")
        self.settle()


# --- Define and the palette.

@test
def definedtermsinsertastheirbuttons(p):
    equal(p.palette(), [], "no definitions at start")
    check(not p.paletteshown(), "an empty palette of one's own takes no room")
    equal(p.define("TRUE", TRUE), "“TRUE” added to the palette.", "added")
    equal(p.define("PAIR", "λx.λy.λf.((f)x)y"), "“PAIR” added to the palette.", "added")
    equal(p.palette(), [["TRUE", TRUE], ["PAIR", "λx.λy.λf.((f)x)y"]], "the buttons in order, the term as tooltip")
    check(p.paletteshown(), "shown in the entry view")
    # Each button inserts its term at the caret as the palette's buttons do: the first
    # insertion shows the arrow and the red X.
    equal(p.shown(), ENTRY, "awaiting input")
    p.b.click(p.userbutton("PAIR"))
    equal(p.input(), "λx.λy.λf.((f)x)y", "inserted")
    equal(p.caret(), [len("λx.λy.λf.((f)x)y")] * 2, "the caret after it")
    equal(p.shown(), ENTRYGIVEN, "the arrow and the red X")
    equal(p.focus(), "sedit", "the input editor has the focus")
    p.select("sedit", 2, 4)
    p.b.click(p.userbutton("TRUE"))
    equal(p.input(), "λx.λ" + TRUE + "y.λf.((f)x)y", "after the selection's end, the selection kept")
    # The palette goes with the fixed one at the first click and comes back at New term.
    p.b.js("sedit.value = ''")
    p.b.click(p.userbutton("TRUE"))
    p.arrow()
    equal(p.transcript(), [TRUE, "NORMAL FORM"], "stepped")
    check(not p.paletteshown(), "hidden in the transcript view")
    # The engine knows the set: the status line says the normal form is the definition.
    said = p.b.js("return document.getElementById('status').textContent")
    check("your definition TRUE" in said, "the normal form recognised as the definition: %r" % said)
    p.click("newtermb")
    check(p.paletteshown(), "back at New term")


@test
def defineRefusesWhatCannotBeADefinition(p):
    p.define("T", TRUE)
    cases = [
        ("", TRUE, "Give the definition a name."),
        ("K", TRUE, "“K” is a button of the palette already."),
        ("Church numeral", TRUE, "A name has no blanks and no “=”."),
        ("S+", TRUE, "“S+” is a button of the palette already."),
        ("Θ", TRUE, "“Θ” is a button of the palette already."),
        ("a=b", TRUE, "A name has no blanks and no “=”."),
        ("T", FALSE, "“T” is defined already."),
        ("x" * 33, TRUE, "A name has at most 32 characters."),
        ("F", "", "Give the definition a term."),
        ("F", "λx.(x", "The term is no lambda-term: at column 6 the reader expected “)”."),
        ("F", "abc", "The term is no lambda-term: at column 2 the reader expected the end of the term."),
        ("F", "λ.x", "The term is no lambda-term: at column 2 the reader expected a name after “λ”."),
        ("F", "λxy.x", "The term is no lambda-term: at column 3 the reader expected “.” after the name."),
        ("F", "λx.𝔸", "The term is no lambda-term: column 4 holds a character that terms do not have."),
    ]
    for name, term, said in cases:
        equal(p.define(name, term), said, "%r = %r" % (name, term))
    equal(p.palette(), [["T", TRUE]], "nothing added")
    # The caret goes where the reader stopped, after a character outside the BMP too.
    p.define("F", "  𝔸λx.(x")
    equal(p.focus(), "defineterm", "the term's field has the focus")
    equal(p.b.js("return [defineterm.selectionStart, defineterm.selectionEnd]"), [2, 2], "at the stop")
    p.define("F", "(λx.x)𝔸")
    equal(p.b.js("return defineterm.selectionStart"), 6, "after the BMP's characters")
    # k is not K: names are compared as written.
    equal(p.define("k", TRUE), "“k” added to the palette.", "a name the palette does not have")


@test
def renameChangeAndRemove(p):
    for name, term in [("A", "a"), ("B", "b"), ("C", "c")]:
        p.define(name, term)
    p.b.click("#definelist li:nth-child(2) button:nth-of-type(1)")  # Edit B
    equal(p.b.js("return [definename.value, defineterm.value, defineaddb.textContent]"), ["B", "b", "Change"], "editing B")
    equal(p.define("BB", "(b)b"), "“B” is now “BB”.", "renamed and changed")
    equal(p.palette(), [["A", "a"], ["BB", "(b)b"], ["C", "c"]], "in its place")
    p.b.click("#definelist li:nth-child(3) button:nth-of-type(1)")  # Edit C
    equal(p.define("A", "c"), "“A” is defined already.", "renaming onto another")
    equal(p.define("C", "(c)c"), "“C” changed.", "the term changed")
    p.b.click("#definelist li:nth-child(1) button:nth-of-type(2)")  # Remove A
    equal(p.message(), "“A” removed.", "removed")
    equal(p.palette(), [["BB", "(b)b"], ["C", "(c)c"]], "the rest")
    equal(p.b.js("return document.activeElement.getAttribute('aria-label')"), "Edit BB", "the focus stays in the list")


@test
def theKeyboardReachesDefineAndTheButtons(p):
    p.b.js("sedit.focus()")
    p.chord("d")
    equal(p.focus(), "definename", "Alt+Shift+D opens the form at the name")
    p.b.keys("ID" + TAB + "λz.z" + ENTER)
    p.settle()
    equal(p.palette(), [["ID", "λz.z"]], "typed and added with Enter")
    equal(p.focus(), "definename", "ready for the next")
    p.b.keys(ESCAPE)
    equal(p.focus(), "defineb", "Escape closes the form")
    check(p.b.js("return definebox.classList.contains('hidden')"), "closed")
    equal(p.b.js("return defineb.getAttribute('aria-expanded')"), "false", "told to screen readers")
    # Tab goes from the palette's last button to the user's, and Enter inserts.
    p.b.js("ob.focus()")
    p.b.keys(TAB)
    equal(p.b.js("return document.activeElement.textContent"), "ID", "after ω")
    p.b.keys(ENTER)
    equal(p.input(), "λz.z", "inserted from the keyboard")
    equal(violations(p), [], "axe-core with a definition")
    p.opendefine()
    equal(violations(p), [], "axe-core with the form open")


# --- Kept in the browser.

@test
def definitionsAndWorkComeBackAfterAReload(p):
    p.define("TWO", "λf.λx.(f)(f)x")
    p.settext(EXP22)
    p.arrow(3)
    before = p.transcript()
    p.reload()
    equal(p.palette(), [["TWO", "λf.λx.(f)(f)x"]], "the definitions")
    equal(p.transcript(), before, "the transcript")
    equal(p.steps(), 3, "the count")
    equal(p.shown(), REDUCING, "the arrow for the next step")
    p.arrow()
    equal(p.transcript(), EXP22LINES[:5], "stepping goes on")
    # The normal form comes back as the normal form, the entry view's line as an insertion.
    p.b.click("#runb")
    p.settle()
    p.reload()
    equal(p.transcript(), EXP22LINES, "finished")
    equal(p.shown(), FINISHED, "no arrow")
    p.click("newtermb")
    p.type("(λx.x)y")
    p.reload()
    equal(p.input(), "(λx.x)y", "the typed line")
    equal(p.shown(), ENTRYGIVEN, "an insertion")
    # New term leaves nothing to bring back; the definitions stay.
    p.click("newtermb")
    p.reload()
    equal((p.input(), p.shown()), ("", ENTRY), "after New term")
    equal(p.palette(), [["TWO", "λf.λx.(f)(f)x"]], "the definitions stay")


@test
def keptOffline(p):
    with tempfile.TemporaryDirectory(prefix="beta-offline-") as folder:
        copy = Path(folder) / "web"
        shutil.copytree(p.dist, copy)
        server = StaticServer(str(copy))
        url = server.url + "index.html"
        try:
            p.b.open(url)
            p.b.jsasync("const done = arguments[0];"
                        "navigator.serviceWorker.ready.then(() => {"
                        "  const wait = () => navigator.serviceWorker.controller && document.body.dataset.ready"
                        "    ? done() : setTimeout(wait, 10);"
                        "  wait(); });")
            p.define("T", TRUE)
            p.settext(EXP22)
            p.arrow(2)
        finally:
            server.close()
        p.reload()
        equal(p.b.js("return document.body.dataset.ready ?? null"), "1", "the engine starts offline")
        equal(p.palette(), [["T", TRUE]], "the definitions offline")
        equal(p.transcript(), EXP22LINES[:3], "the work offline")
        p.b.jsasync("const done = arguments[0]; localStorage.clear();"
                    "navigator.serviceWorker.getRegistrations().then(async (all) => {"
                    "  for (const r of all) await r.unregister();"
                    "  for (const n of await caches.keys()) await caches.delete(n); done(); });")


SAVECAPTURE = """
window.saved = [];
URL.createObjectURL = (blob) => { window.saved.push({blob}); return 'blob:x'; };
URL.revokeObjectURL = () => {};
HTMLAnchorElement.prototype.click = function () { window.saved.at(-1).name = this.download; };
"""


@test
def definitionsFileSavedAndOpened(p):
    p.define("T", TRUE)
    p.define("中𝔸", "(λΘ.Θ)λx.x")
    p.b.js(SAVECAPTURE)
    p.b.click("#definesaveb")
    saved = p.b.jsasync("const done = arguments[0]; const last = window.saved.at(-1);"
                        "last.blob.text().then((text) => done([last.name, text]));")
    equal(saved, ["beta-reduction-definitions.txt", "T = λx.λy.x\n中𝔸 = (λΘ.Θ)λx.x\n"], "the file")
    with tempfile.TemporaryDirectory(prefix="beta-defs-") as folder:
        files = {
            "good.txt": "\ufeff# numerals\r\nT = λx.λy.y\r\n\r\nSUCC = λv.λf.λx.(f)((v)f)x\r\n",
            "noterm.txt": "A = λx.x\nB = λx.(x\n",
            "noequals.txt": "A λx.x\n",
            "shadow.txt": "Y = λx.x\n",
        }
        for name, text in files.items():
            (Path(folder) / name).write_text(text, encoding="utf-8")
        opened = []
        for name in ["noterm.txt", "noequals.txt", "shadow.txt", "good.txt"]:
            p.b.js("definemessage.textContent = ''")
            p.b.type("#definefile", str(Path(folder) / name))
            opened.append(p.b.jsasync("const done = arguments[0];"
                                      "const wait = () => definemessage.textContent ? done(definemessage.textContent)"
                                      "  : setTimeout(wait, 5); wait();"))
    equal(opened, ["“B”: The term is no lambda-term: at column 6 the reader expected “)”. Nothing was opened.",
                   "Line 1: A line of a definition reads “name = term”. Nothing was opened.",
                   "Line 1: “Y” is a button of the palette already. Nothing was opened.",
                   "2 definitions opened."], "the messages")
    equal(p.palette(), [["T", FALSE], ["中𝔸", "(λΘ.Θ)λx.x"], ["SUCC", "λv.λf.λx.(f)((v)f)x"]],
          "joined, T replaced in its place")


# --- Links.

@test
def aLinkBringsTheStepThroughAFreshProfile(p):
    # λ, Θ, 中 and 𝔸 in the definitions' names and terms and in the input line; three steps.
    p.define("中", "λx.(x)Θ")
    p.define("𝔸", TRUE)
    p.settext(EXP22)
    p.arrow(3)
    link = p.makelink()
    transcript, marks = p.transcript(), p.b.js("return betapage.transcript.map((_, i) => betapage.transcriptmarks(i))")
    check(link.startswith(p.url + "#term="), "the page's address: %r" % link)
    check(all(0x21 <= ord(c) <= 0x7e for c in link), "plain percent-encoded text: %r" % link)
    check("&steps=3&def=" in link, "steps and definitions: %r" % link)
    other = Browser()
    try:
        q = Definitions(other, p.url)
        q.openlink(link)
        equal(q.transcript(), transcript, "the transcript made from the link")
        equal(q.b.js("return betapage.transcript.map((_, i) => betapage.transcriptmarks(i))"), marks, "its marks")
        equal(q.steps(), 3, "the count")
        equal(q.shown(), REDUCING, "it waits, the arrow there")
        equal(q.palette(), [["中", "λx.(x)Θ"], ["𝔸", TRUE]], "the definitions")
        equal(q.b.js("return location.hash"), "", "the fragment is taken off the address")
        q.arrow()
        equal(q.transcript(), EXP22LINES[:5], "and steps on")
        # A rejected input line with 中 and 𝔸 comes back as its rejection.
        p.click("newtermb")
        p.settext("λx.中 𝔸")
        p.arrow()
        link = p.makelink()
        q.openlink(link)
        equal(q.transcript(), ["λx.中 𝔸  : isn't a lambda-term"], "the rejection")
        equal(q.shown(), FINISHED, "finished")
        # The profile keeps what the link brought.
        q.reload()
        equal(q.transcript(), ["λx.中 𝔸  : isn't a lambda-term"], "after a reload")
    finally:
        other.close()


@test
def aLinkOpenedInAnOpenTab(p):
    # Only the fragment changes: the page acts as on a fresh start, once per opening.
    p.define("OLD", "o")
    p.settext("abc")
    link = p.url + "#term=" + quote(EXP22) + "&steps=2&def=" + quote("NEW = λn.n")
    p.b.open(link)
    p.settle()
    equal(p.transcript(), EXP22LINES[:3], "the link's steps")
    equal(p.palette(), [["OLD", "o"], ["NEW", "λn.n"]], "its definitions join the set")
    equal(p.input(), EXP22, "its input line alone")
    p.arrow()
    p.b.open(link)
    p.settle()
    equal(p.transcript(), EXP22LINES[:3], "the same link again")
    p.b.open(p.url + "#term=" + quote("λx.x") + "&end")
    p.settle()
    equal(p.transcript(), ["λx.x", "NORMAL FORM"], "end with no steps: the first click")
    equal(p.shown(), FINISHED, "finished")


@test
def linksStopWhereThePageWould(p):
    huge = "(λx." + "(x)" * 1999 + "x)" + "(y)" * 1050 + "y"
    p.openlink(p.url + "#term=" + quote(huge) + "&steps=7")
    equal(p.transcript(), [huge, "TERM TOO LARGE"], "the size limit")
    equal(p.linkmessage(), "", "nothing to say")
    p.openlink(p.url + "#term=" + quote("(λx.x)y") + "&steps=99999999999")
    equal(p.transcript(), ["(λx.x)y", "->  y", "NORMAL FORM"], "the normal form")
    equal(p.linkmessage(), "This link asks for more than 1000000 steps: it stops after 1000000.", "said")
    # Old links, the input line alone, insert it and run nothing.
    p.openlink(p.url + "#term=" + quote("(λx.x)y"))
    equal((p.input(), p.shown(), p.b.js("return betapage.transcript.length")), ("(λx.x)y", ENTRYGIVEN, 0), "an old link")


@test
def hostileLinksAreRefused(p):
    payload = "<img src=x onerror=\"window.hacked=1\"><script>window.hacked=2</script>"
    refused = [
        ("#term=%E0%A4", "This link's text is not percent-encoded UTF-8: it was not opened."),
        ("#term=%ZZ", "This link's text is not percent-encoded UTF-8: it was not opened."),
        ("#term=ab&term=cd", "This link is not a link of this page: it was not opened."),
        ("#term=ab&steps=alert(1)", "This link is not a link of this page: it was not opened."),
        ("#term=ab&steps=-1", "This link is not a link of this page: it was not opened."),
        ("#term=ab&onload=alert(1)", "This link is not a link of this page: it was not opened."),
        ("#steps=2", "This link is not a link of this page: it was not opened."),
        ("#javascript:alert(1)", "This link is not a link of this page: it was not opened."),
        ("#term=ab&def=" + quote("K = λx.x"),
         "This link's definitions are refused: “K” is a button of the palette already."),
        ("#term=ab&def=" + quote("T = λx.("), "This link's definitions are refused: “T”: The term is no lambda-term: at column 5 the reader expected a name, “(” or “λ”."),
        ("#term=" + "a" * (1 << 20), "This link is longer than 64 KB: it was not opened."),
    ]
    for fragment, said in refused:
        p.load()
        p.openlink(p.url + fragment)
        equal(p.linkmessage(), said, fragment[:40])
        equal((p.input(), p.palette()), ("", []), "nothing taken: " + fragment[:40])
    # Markup percent-encoded is text: in the input line, in a definition's name and term.
    p.load()
    p.openlink(p.url + "#term=" + quote(payload, safe="") + "&steps=1&def=" + quote("<b>x</b> = λx.x"))
    equal(p.transcript(), [payload + "  : isn't a lambda-term"], "the markup as a rejected line")
    equal(p.palette(), [["<b>x</b>", "λx.x"]], "a name as text")
    nothingran = ("return [window.hacked ?? null, document.querySelectorAll('#client img:not([src$=\".png\"]),"
                  " #userpalette b, script:not([src])').length]")
    time.sleep(0.2)
    equal(p.b.js(nothingran), [None, 0], "nothing ran, nothing made")
    p.load()
    p.openlink(p.url + "#term=" + payload)  # as typed in the address bar, which encodes some
    equal(p.input(), payload, "the markup unencoded, as text")
    time.sleep(0.2)
    equal(p.b.js(nothingran), [None, 0], "nothing ran, nothing made")
    # A link longer than 64 KB is not made.
    p.load()
    p.settext("λx." + "(x)" * 30000 + "x")
    p.b.click("#linkb")
    equal(p.linkmessage(), "The link would be longer than 64 KB: a link may not be that long.", "not made")
    check(p.b.js("return linkbox.classList.contains('hidden')"), "no address shown")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dist")
    parser.add_argument("--only", nargs="*", default=[])
    args = parser.parse_args()
    Definitions.dist = args.dist
    return runsuite(args.dist, Definitions, lambda page, server: runtests(page, args.only, tests))


if __name__ == "__main__":
    sys.exit(main())
