#!/usr/bin/env python3
"""The page's own toolbar in headless Chromium: the buttons and the step count below the
window, Back (then a click makes the same line again), Run to the normal form and Stop on a
term that never ends, Save's file, the Link round trip, and the Check box's verdicts.

    tst_toolbar.py DIST [--only NAME...]

DIST is the built page (scripts/web.sh --build-only makes build/web)."""

import argparse
import re
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from tst_webpage import ENGINEALONE, EXP22, EXP22STEPS, FINISHED, OMEGA, REDUCING, ENTRYGIVEN, Page, check, equal, runsuite, runtests  # noqa: E402
from bench_webpage import fact  # noqa: E402
from tst_anywhere import desktop, phone  # noqa: E402
from tst_a11y import violations  # noqa: E402

ALT, SHIFT = "\ue00a", "\ue008"
EXP22LINES = [EXP22] + ["->  " + step for step in EXP22STEPS] + ["NORMAL FORM"]
BUTTONS = {"backb": "Back", "runb": "Run", "saveb": "Save", "linkb": "Link", "checkb": "Check"}

tests = []


def test(function):
    tests.append(function)
    return function


class Toolbar(Page):
    def steps(self):
        return int(self.b.js("return stepcount.textContent"))

    def enabled(self, name):
        return not self.b.js("return document.getElementById(arguments[0]).disabled", name)

    def caption(self, name):
        return self.b.js("return document.getElementById(arguments[0]).textContent", name)

    def chord(self, key):
        """Alt+Shift+key at the focus."""
        actions = [{"type": "keyDown", "value": ALT}, {"type": "keyDown", "value": SHIFT},
                   {"type": "keyDown", "value": key}, {"type": "keyUp", "value": key},
                   {"type": "keyUp", "value": SHIFT}, {"type": "keyUp", "value": ALT}]
        self.b.request("POST", self.b.path("/actions"),
                       {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})

    def running(self):
        return self.caption("runb") == "Stop"

    def rununtilstopped(self):
        """Clicks Run and waits until it shows "Run" again."""
        self.b.click("#runb")
        self.b.jsasync("const done = arguments[0];"
                       "const wait = () => runb.textContent === 'Stop' || document.body.dataset.busy === '1'"
                       "  ? setTimeout(wait, 5) : done();"
                       "wait();")

    def clickall(self, text):
        """Types text and clicks the arrow until it goes, in the page; the transcript."""
        self.settext(text)
        return self.b.jsasync(
            "const done = arguments[0];"
            "const next = () => {"
            "  if (document.body.dataset.busy === '1') return setTimeout(next, 0);"
            "  if (onestepb.classList.contains('hidden')) return done(betapage.transcript);"
            "  onestepb.click(); setTimeout(next, 0); };"
            "next();")


def steplines(lines):
    return sum(1 for line in lines if line.startswith("->  "))


@test
def buttonsbelowthewindow(p):
    for name, text in BUTTONS.items():
        equal(p.caption(name), text, name)
        title = p.b.js("return document.getElementById(arguments[0]).title", name)
        check(re.search(r"\(Alt\+Shift\+[A-Z]\)$", title), "%s's tooltip shows its key: %r" % (name, title))
    equal(p.b.js("return document.getElementById('toolbar').getAttribute('role')"), "toolbar", "role")
    window, bar = p.b.js("return [beta_reduction.getBoundingClientRect().bottom,"
                         " document.getElementById('toolbar').getBoundingClientRect().top]")
    check(bar >= window - 1, "the toolbar lies below the window: %r, %r" % (window, bar))
    # Nothing to step nor to save: Back, Run and Save wait for a term.
    equal((p.enabled("backb"), p.enabled("runb"), p.enabled("saveb"), p.enabled("linkb")),
          (False, False, False, True), "enabled at start")
    equal(p.steps(), 0, "count at start")


TOOLBARBOXES = """
const boxes = {};
for (const e of document.querySelectorAll('#toolbar, #toolbar button, #steps, #linkfield, main')) {
  const b = e.getBoundingClientRect();
  boxes[e.id || e.tagName] = [b.left, b.top, b.right, b.bottom, parseFloat(getComputedStyle(e).fontSize)];
}
return [boxes, document.documentElement.scrollWidth, innerWidth];
"""


@test
def thetoolbaronaphone(p):
    # At 375 px the toolbar lies below the window, whole, within the screen, its buttons and
    # the link's field of a finger's size, with the link shown.
    phone(p)
    try:
        p.load()
        p.settext(EXP22)
        p.b.click("#runb")
        p.click("linkb")
        boxes, scrollwidth, width = p.b.js(TOOLBARBOXES)
        equal(width, 375, "the phone's width")
        check(scrollwidth <= width, "no sideways scrolling: %r" % scrollwidth)
        check(boxes["toolbar"][1] >= boxes["beta_reduction"][3] - 0.5, "below the window: %r" % boxes)
        for name, (left, top, right, bottom, font) in boxes.items():
            if name == "beta_reduction":
                continue
            check(0 <= left and right <= width, "%s within the screen: %r" % (name, (left, right)))
            check(font >= 16, "%s's text of 16 px: %r" % (name, font))
            check(boxes["toolbar"][1] <= top and bottom <= boxes["toolbar"][3], "%s inside the toolbar" % name)
            if name.endswith("b") or name == "linkfield":
                check(right - left >= 44 and bottom - top >= 44, "%s of 44 by 44 px: %r" % (name, (right - left, bottom - top)))
    finally:
        desktop(p)


@test
def axefindsnoviolationinthetoolbar(p):
    # axe-core (tests/web/node_modules, as tst_a11y.py) on the toolbar in each of its states:
    # after Run with Back, with the link shown, and on a phone.
    p.settext(EXP22)
    p.rununtilstopped()
    p.click("backb")
    equal(violations(p), [], "after Run and Back")
    p.click("linkb")
    equal(violations(p), [], "the link shown")
    phone(p)
    try:
        p.load()
        p.settext(EXP22)
        # the toolbar below the palette, brought into view before WebDriver clicks there
        p.b.js("document.getElementById('toolbar').scrollIntoView({block: 'center'})")
        p.click("linkb")
        equal(violations(p), [], "on a phone, the link shown")
    finally:
        desktop(p)


@test
def thekeysarenottheeditors(p):
    # Alt+Shift+R in the input editor runs the term and types nothing.
    p.settext("(λx.x)y")
    p.b.js("sedit.focus()")
    p.chord("r")
    p.idle()
    p.b.jsasync("const done = arguments[0];"
                "const wait = () => runb.textContent === 'Stop' ? setTimeout(wait, 5) : done(); wait();")
    equal(p.input(), "(λx.x)y", "the input line")
    equal(p.transcript(), ["(λx.x)y", "->  y", "NORMAL FORM"], "transcript")
    # Alt+Shift+B goes back from the transcript.
    p.b.js("tedit.focus()")
    p.chord("b")
    p.idle()
    equal(p.transcript(), ["(λx.x)y", "->  y"], "after Alt+Shift+B")


@test
def thecountfollowsthetranscript(p):
    p.start(EXP22)
    equal(p.steps(), 1, "after one click")
    p.arrow(3)
    equal(p.steps(), 4, "after four clicks")
    p.click("backb")
    equal(p.steps(), 3, "after Back")
    p.click("newtermb")
    equal(p.steps(), 0, "after New term")


@test
def backthenclickmakesthesameline(p):
    # To the normal form, then back line by line to the input line; each click after a Back
    # makes the line that Back removed, renaming included.
    p.start(EXP22)
    p.arrow(len(EXP22STEPS))
    equal(p.transcript(), EXP22LINES, "clicked to the normal form")
    equal(p.shown(), FINISHED, "finished")
    for kept in range(len(EXP22LINES) - 1, 0, -1):
        p.click("backb")
        equal(p.transcript(), EXP22LINES[:kept], "after Back to %d lines" % kept)
        equal(p.shown(), REDUCING, "the arrow is back")
        p.arrow()
        equal(p.transcript(), EXP22LINES[:kept + 1], "Back then click from %d lines" % kept)
        p.click("backb")
    equal(p.transcript(), [EXP22], "back to the input line")
    check(not p.enabled("backb"), "no Back past the input line")
    equal(p.shown(), REDUCING, "the arrow stays at the input line")
    p.arrow(len(EXP22STEPS) + 1)
    equal(p.transcript(), EXP22LINES, "clicked again to the normal form")


MARKS = "return betapage.transcript.map((_, i) => betapage.transcriptmarks(i))"


@test
def backandclickshowthesamemarks(p):
    # Every line's marks (what its step put in, and the newest line's next redex) as they
    # were when the transcript last had as many lines: after each Back, and after the click
    # that follows it. Back to the input line shows its redex, as the first click finds it.
    p.start(EXP22)
    shown = {2: p.b.js(MARKS)}
    for _ in EXP22STEPS:
        p.arrow()
        shown[len(p.transcript())] = p.b.js(MARKS)
    check(any(m["step"] for m in shown[len(EXP22LINES) - 1]), "the steps mark what they put in")
    for kept in range(len(EXP22LINES) - 1, 1, -1):
        p.click("backb")
        equal(p.b.js(MARKS), shown[kept], "the marks after Back to %d lines" % kept)
        p.arrow()
        equal(p.b.js(MARKS), shown[kept + 1], "the marks after Back to %d lines and a click" % kept)
        p.click("backb")
    p.click("backb")
    abstraction = EXP22.index("λx.λy")
    argument = EXP22.index(")λf") + 1
    equal(p.b.js(MARKS), [{"step": [], "redex": [[abstraction, argument - 1], [argument, argument + len("λf.λx.(f)(f)x")]]}],
          "the input line's redex after Back to it")
    p.arrow()
    equal(p.b.js(MARKS), shown[2], "the first click again")


@test
def backfarthenrunagain(p):
    # factorial 3: many renamings; forty steps back, then Run remakes them byte for byte.
    clicked = p.clickall(fact(3))
    for _ in range(40):
        p.click("backb")
    equal(p.transcript(), clicked[:-40], "forty lines fewer")
    p.rununtilstopped()
    equal(p.transcript(), clicked, "run again after Back")


@test
def backafterthelimits(p):
    # A step past the size limit says "TERM TOO LARGE"; Back takes that line away.
    huge = "(λx." + "(x)" * 1999 + "x)" + "(y)" * 1050 + "y"
    p.start(huge)
    equal(p.transcript()[-1], "TERM TOO LARGE", "refused")
    check(p.enabled("backb"), "Back after a step too large")
    p.click("backb")
    equal(p.transcript(), [huge], "Back drops the refusal")
    equal(p.shown(), REDUCING, "and the arrow is back")
    p.arrow()
    equal(p.transcript()[-1], "TERM TOO LARGE", "the click refuses again")
    # A rejected line has nothing to go back to.
    p.click("newtermb")
    p.start("abc")
    equal(p.transcript(), ["abc  : isn't a lambda-term"], "rejected")
    check(not p.enabled("backb"), "no Back after a rejection")


@test
def runtothenormalform(p):
    for term, expected in [(EXP22, EXP22LINES), (fact(3), None)]:
        p.load()
        clicked = p.clickall(term) if expected is None else expected
        p.load()
        p.settext(term)
        check(p.enabled("runb"), "Run with a term typed")
        p.rununtilstopped()
        equal(p.transcript(), clicked, "Run's transcript")
        equal(p.transcript()[-1], "NORMAL FORM", "ends")
        equal(p.steps(), steplines(clicked), "count after Run")
        equal(p.shown(), FINISHED, "the arrow went")
        check(not p.enabled("runb"), "no Run after the normal form")


@test
def runcontinuesclicking(p):
    # Run after three clicks goes on from the fourth line, as clicking would.
    p.start(EXP22)
    p.arrow(2)
    p.rununtilstopped()
    equal(p.transcript(), EXP22LINES, "Run after clicks")


@test
def stoponomega(p):
    p.start(OMEGA)
    p.b.click("#runb")
    check(p.running(), "Run becomes Stop")
    time.sleep(0.3)
    counts = [p.steps()]
    time.sleep(0.3)
    counts.append(p.steps())
    check(0 < counts[0] < counts[1], "the count goes on while it runs: %r" % counts)
    # The page answers while it runs.
    p.b.js("sedit.focus()")
    equal(p.focus(), "sedit", "focus moves while it runs")
    # From the release of the mouse button on Stop, whose click follows at once, to the last
    # batch shown: the click waits its turn behind the batch under way.
    p.b.js("runb.addEventListener('mouseup', () => { window.stoppressed = performance.now(); }, {once: true})")
    p.b.click("#runb")
    p.idle()
    equal(p.caption("runb"), "Run", "Stop becomes Run")
    latency = p.b.js("return betapage.runtimes.lastbatch") - p.b.js("return window.stoppressed")
    check(0 <= latency < 100, "the last batch within 100 ms of Stop: %.1f ms" % latency)
    lines = p.transcript()
    equal(set(lines[1:]), {"->  " + OMEGA}, "every step gives Ω again")
    equal(p.steps(), len(lines) - 1, "count after Stop")
    equal(p.shown(), REDUCING, "the arrow stays")
    stopped = len(lines)
    time.sleep(0.2)
    equal(len(p.transcript()), stopped, "nothing comes after Stop")
    p.arrow()
    equal(len(p.transcript()), stopped + 1, "a click after Stop")


@test
def stopendsthestepunderway(p):
    # Stop with a batch under way ends the engine's thread, as the red X does, and the term
    # is read again from the newest line shown: the transcript, its marks and the arrow are
    # as they were before that batch, and the clicks after it make the engine's next lines.
    # Each step of this term makes a longer line, so no batch is over at once.
    text = "(λx.((x)x)y)λx.((x)x)y"
    p.settext(text)
    p.b.click("#runb")
    shown = p.b.jsasync(
        "const done = arguments[0];"
        "const wait = () => {"
        "  const lines = betapage.transcript;"
        "  if (lines.length < 3 || document.body.dataset.busy !== '1') return setTimeout(wait, 0);"
        "  const marks = betapage.transcriptmarks(lines.length - 1);"
        "  const engines = document.body.dataset.engines;"
        "  runb.click();"
        "  done({lines, marks, engines}); };"
        "wait();")
    p.idle()
    equal(p.caption("runb"), "Run", "Stop becomes Run")
    check(p.b.js("return document.body.dataset.engines") != shown["engines"], "a fresh engine's thread")
    lines = p.transcript()
    equal(lines, shown["lines"], "the transcript as it was shown at Stop")
    equal(p.b.js("return betapage.transcriptmarks(arguments[0])", len(lines) - 1), shown["marks"],
          "the newest line's marks, the next redex's included")
    check(p.shown() >= {"onestepb", "newtermb"} and p.enabled("onestepb"), "the arrow stays")
    expected = p.b.jsasync(ENGINEALONE, text, len(lines) + 1)
    equal(lines, expected[:len(lines)], "the lines are the engine's")
    p.arrow(2)
    equal(p.transcript(), expected[:len(lines) + 2], "two clicks after Stop")
    p.click("backb")
    equal(p.transcript(), expected[:len(lines) + 1], "Back after them")


@test
def inputwaitsitsturnduringarun(p):
    # Keys typed while a run's batch is with the engine wait for its lines, then act in the
    # order in which they came; Stop from its key takes its place among them.
    p.start(OMEGA)
    p.b.click("#runb")
    p.b.js("sedit.focus()")
    p.b.keys("abc")
    p.b.keys("def")
    check(p.running(), "still running")
    p.chord("r")
    p.b.keys("ghi")
    p.idle()
    equal(p.caption("runb"), "Run", "stopped by its key")
    equal(p.input(), OMEGA + "abcdefghi", "every key, in order")
    stopped = p.transcript()
    time.sleep(0.2)
    equal(p.transcript(), stopped, "no batch after Stop")
    equal(set(stopped[1:]), {"->  " + OMEGA}, "each line a step of Ω")


def livetext(p):
    """The screen readers' text of the transcript, line by line."""
    return p.b.js("return [...document.querySelectorAll('#tedit .livetext > div')].map((d) => d.textContent)")


def cut(line):
    return line if len(line) <= 1000 else line[:1000] + " \u2026"


@test
def runtellsthescreenreaders(p):
    # The screen readers' text follows a run's lines slowly, but holds the newest sixteen
    # lines once the run ends: at the normal form, at Stop, and after Back.
    p.start(fact(3))
    p.rununtilstopped()
    lines = p.transcript()
    check(len(lines) > 16, "more lines than the text holds: %d" % len(lines))
    equal(livetext(p), [cut(line) for line in lines[-16:]], "at the normal form")
    p.load()
    p.start(OMEGA)
    p.arrow()
    p.b.click("#runb")
    time.sleep(0.3)
    p.b.click("#runb")
    p.idle()
    lines = p.transcript()
    check(len(lines) > 16, "Ω ran: %d lines" % len(lines))
    equal(livetext(p), lines[-16:], "at Stop")
    p.b.click("#backb")
    p.idle()
    equal(livetext(p), lines[-16:-1], "after Back")


@test
def newtermendsarun(p):
    p.start(OMEGA)
    p.b.click("#runb")
    time.sleep(0.2)
    p.click("newtermb")
    p.idle()
    equal(p.caption("runb"), "Run", "no run after New term")
    p.type("(λx.x)y")
    p.arrow()
    equal(p.transcript(), ["(λx.x)y", "->  y"], "the next term's transcript")


SAVECAPTURE = """
window.saved = [];
URL.createObjectURL = (blob) => { window.saved.push({blob}); return 'blob:x'; };
URL.revokeObjectURL = () => {};
HTMLAnchorElement.prototype.click = function () { window.saved.at(-1).name = this.download; };
"""
SAVEREAD = """
const done = arguments[0];
const last = window.saved.at(-1);
last.blob.text().then((text) => done({text, name: last.name, type: last.blob.type}));
"""


@test
def savethetranscript(p):
    p.start("(λx.(x)x)Θ")
    p.arrow()
    p.b.js(SAVECAPTURE)
    p.click("saveb")
    saved = p.b.jsasync(SAVEREAD)
    lines = p.transcript()
    equal(saved["text"], "".join(line + "\n" for line in lines), "saved text, LF")
    check(re.fullmatch(r"beta-reduction-\d{4}-\d\d-\d\d-\d{6}\.txt", saved["name"]), "name: %r" % saved["name"])
    equal(saved["type"], "text/plain;charset=utf-8", "type")
    # On Windows the lines end as Copy ends them there.
    p.b.js("Object.defineProperty(navigator, 'userAgentData', {value: {platform: 'Windows'}})")
    p.click("saveb")
    saved = p.b.jsasync(SAVEREAD)
    equal(saved["text"], "".join(line + "\r\n" for line in lines), "saved text, CR LF")
    p.select("tedit", 0, len("\n".join(lines)))
    p.click("cp")
    equal(p.buffer(), saved["text"][:-2], "Copy of all gives the same lines")


@test
def saveonlyatranscript(p):
    # The entry view has nothing to save: Save is disabled there, with a term typed and the
    # arrow shown too, and its key writes nothing.
    p.b.js(SAVECAPTURE)
    equal(p.enabled("saveb"), False, "Save at start")
    p.type("(λx.x)y")
    equal(p.enabled("saveb"), False, "Save with a term typed, before the first click")
    p.chord("S")
    p.idle()
    equal(p.b.js("return window.saved.length"), 0, "Alt+Shift+S in the entry view saves nothing")
    p.arrow()
    equal(p.enabled("saveb"), True, "Save with a transcript")
    p.click("newtermb")
    p.idle()
    equal(p.enabled("saveb"), False, "Save after New term")
    # Two saves in one minute take two names: the name carries the second.
    p.type("(λx.x)y")
    p.arrow()
    names = []
    for _ in range(2):
        before = p.b.js("return Date.now()")
        p.click("saveb")
        saved = p.b.jsasync(SAVEREAD)
        names.append(saved["name"])
        stamp = p.b.js("const [, y, mo, d, h, mi, s] = arguments[0].match("
                       "/(\\d{4})-(\\d\\d)-(\\d\\d)-(\\d\\d)(\\d\\d)(\\d\\d)/);"
                       " return new Date(y, mo - 1, d, h, mi, s).getTime()", saved["name"])
        check(before - 1000 < stamp <= p.b.js("return Date.now()"), "the name's time: %r" % saved["name"])
        p.b.js("return new Promise((done) => setTimeout(done, 1100))")
    check(names[0] != names[1], "two saves a second apart: %r" % names)


@test
def linkroundtrip(p):
    term = "(λx.Θ中 x)y 𝔸%#&?+"
    p.settext(term + "\nsecond line")
    p.click("linkb")
    link = p.b.js("return linkfield.value")
    check(link.startswith(p.url + "#term="), "the page's address: %r" % link)
    check(re.fullmatch(r"[\x21-\x7e]+", link), "percent-encoded ASCII: %r" % link)
    check("second" not in link, "the input line alone")
    p.b.open("about:blank")
    p.b.open(link)
    p.b.jsasync("const done = arguments[0];"
                "const wait = () => document.body.dataset.ready ? done() : setTimeout(wait, 5); wait();")
    equal(p.input(), term, "the input line from the link")
    equal(p.shown(), ENTRYGIVEN, "an insertion: the red X and arrow, nothing run")
    equal(p.b.js("return betapage.transcript.length"), 0, "nothing ran")
    p.arrow()
    check(p.transcript()[0].startswith(term), "the line as typed reaches the engine: %r" % p.transcript()[0])
    # A fragment that is not UTF-8 leaves the input editor empty.
    p.b.open("about:blank")
    p.b.open(p.url + "#term=%E0%A4")
    p.b.jsasync("const done = arguments[0];"
                "const wait = () => document.body.dataset.ready ? done() : setTimeout(wait, 5); wait();")
    equal(p.input(), "", "a broken fragment")


@test
def linkcopybutton(p):
    p.settext("λx.x")
    p.click("linkb")
    link = p.b.js("return linkfield.value")
    # The clipboard may be refused to a headless page: then the address is selected.
    p.b.js("window.copied = null;"
           "Object.defineProperty(navigator, 'clipboard', {configurable: true, value: {writeText: async (t) => { window.copied = t; }}})")
    p.b.click("#linkcopyb")
    time.sleep(0.05)
    equal(p.b.js("return window.copied"), link, "copied through the clipboard")
    p.b.js("Object.defineProperty(navigator, 'clipboard', {configurable: true, value: {writeText: async () => { throw new Error('no'); }}})")
    p.b.click("#linkcopyb")
    time.sleep(0.05)
    equal(p.focus(), "linkfield", "the field has the focus")
    equal(p.b.js("return [linkfield.selectionStart, linkfield.selectionEnd]"), [0, len(link)], "selected")


CHECKVERDICTS = """
return Array.from(checkverdicts.querySelectorAll('li[data-line]'), (li) => [
  Number(li.dataset.line), li.className, li.querySelector('.verdict').textContent,
  li.querySelector('.toolline code')?.textContent ?? null]);
"""


def checkderivation(p, text):
    """Puts text in the Check box's field and checks it; the verdicts and the summary."""
    p.b.js("checkfield.value = arguments[0]", text)
    p.click("checkgob")
    return p.b.js(CHECKVERDICTS), p.b.js("return checksummary.textContent")


@test
def checkaderivationinthebox(p):
    # Check opens the box with the focus in its field.
    p.click("checkb")
    equal(p.focus(), "checkfield", "the field has the focus")
    equal(p.b.js("return checkb.getAttribute('aria-expanded')"), "true", "the button says the box is open")
    # A right derivation: every line right, the summary as the command-line tool writes it.
    verdicts, summary = checkderivation(p, "\n".join(EXP22LINES))
    equal([v[0] for v in verdicts], list(range(1, 11)), "a verdict for each line")
    equal({v[1] for v in verdicts}, {"right"}, "all right")
    equal(verdicts[3][2], "the leftmost-outermost step of line 3", "a step's verdict")
    equal(summary, "right: 9 terms, 8 steps, NORMAL FORM", "summary")
    # Binders renamed, no "->  ", comments and blank lines, and a step left out: the lines
    # before are right, the wrong one is marked with its reason and the tool's own line,
    # and has the focus; nothing after it is judged.
    lines = ["# 2 to the power 2", "((λa.λb.(b)a)λg.λy.(g)(g)y)λf.λx.(f)(f)x", "",
             "(λb.(b)λg.λy.(g)(g)y)λf.λx.(f)(f)x", "->  λz.(λf.λx.(f)(f)x)(λf.λx.(f)(f)x)z",
             "->  λz.λw.((λf.λx.(f)(f)x)z)((λf.λx.(f)(f)x)z)w", "NORMAL FORM"]
    verdicts, summary = checkderivation(p, "\r\n".join(lines))
    equal([v[:2] for v in verdicts], [[2, "right"], [4, "right"], [5, "wrong"]], "lines judged")
    equal(verdicts[2][2], "wrong: 2 steps at once from line 4", "the reason")
    # (made from the student's line 4, in its names)
    equal(verdicts[2][3], "->  (λf.λx.(f)(f)x)λg.λy.(g)(g)y", "the tool's line")
    equal(summary, "line 5: 2 steps at once from line 4", "summary")
    equal(p.b.js("return document.activeElement.dataset.line"), "5", "the wrong line has the focus")
    equal(violations(p), [], "axe, with a wrong line shown")
    # Each kind of wrong line, by its line number and its reason.
    cases = [
        ("(λx.λy.(x)y)y\n->  λy.(y)y", 2, "a capture: the free variable y"),
        ("((λx.x)a)(λy.y)b\n->  ((λx.x)a)b", 2, "the step of another redex, at columns 10 to 16 of line 1"),
        ("(λx.x)a\n->  (λx.x)a", 2, "no step at all"),
        ("(λx.x)a\nNORMAL FORM", 2, "NORMAL FORM claimed, but line 1 still has a redex"),
        ("(λx.x)a\n->  (a", 2, "isn't a lambda-term: reading stopped at column 7"),
        ("(λx.x)a\n->  a→", 2, "isn't a lambda-term: reading stopped at column 6"),
        ("(λx.x)a\n->  b", 2, "not reachable from line 1"),
    ]
    for text, line, reason in cases:
        verdicts, summary = checkderivation(p, text)
        check(summary.startswith("line %d: %s" % (line, reason)), "%r: %r" % (text, summary))
        equal(verdicts[-1][:2], [line, "wrong"], text)
    # A file opened is put in the field and checked.
    p.b.js("const files = new DataTransfer();"
           "files.items.add(new File([arguments[0]], 'answer.txt', {type: 'text/plain'}));"
           "checkfile.files = files.files; checkfile.dispatchEvent(new Event('change'));",
           "(λx.x)y\n->  y\nNORMAL FORM\n")
    p.b.jsasync("const done = arguments[0];"
                "const wait = () => checksummary.textContent.startsWith('right') ? done() : setTimeout(wait, 5); wait();")
    equal(p.b.js("return checkfield.value"), "(λx.x)y\n->  y\nNORMAL FORM\n", "the file's text")
    # Escape closes the box and gives the focus back to Check; Alt+Shift+C opens it again.
    p.b.js("checkfield.focus()")
    p.b.keys("\ue00c")
    equal(p.b.js("return checkbox.classList.contains('hidden')"), True, "closed by Escape")
    equal(p.focus(), "checkb", "the focus back on Check")
    p.chord("c")
    equal(p.b.js("return checkbox.classList.contains('hidden')"), False, "opened by Alt+Shift+C")
    equal(p.focus(), "checkfield", "in the field")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dist")
    parser.add_argument("--only", nargs="*", default=[])
    args = parser.parse_args()
    return runsuite(args.dist, Toolbar, lambda page, server: runtests(page, args.only, tests))


if __name__ == "__main__":
    sys.exit(main())
