#!/usr/bin/env python3
"""Timings of the page in headless Chromium, by hand (tests never time): the page's load
until the engine is ready, one click of the arrow on terms of 10^3, 10^4 and 10^5 nodes,
and factorial 5 through Y clicked to its normal form. Medians; the shared machine is noisy.

    bench_webpage.py DIST [--runs N]
    bench_webpage.py DIST --case NAME... [--timeout S]

--case measures large transcripts instead, each in a fresh page: real clicks of the arrow
timed from the click event to the frame painted after its lines, and the longest task of
the page's thread (a PerformanceObserver of long tasks; long animation frames beside it).
The cases: line100k, line300k (a line without a break opportunity), nest1e5, nest1e6 (terms
nested through function parts), succ1e5, succ1e6 (the successor applied to a numeral),
numeral1e6 (the numeral 10^6 applied to a term: a 3 MB line), lines (the click at line 10,
1,000 and 10,000 on Ω applied to a numeral), fact5 (factorial 5 clicked to its normal
form), typing (keys, caret moves and a paste in an input line of 3 MB); "all" runs them
all. A case that takes longer than --timeout seconds is reported as such."""

import argparse
import os
import shutil
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from webdriver import Browser, StaticServer, WebDriverError  # noqa: E402

L = "λ"


def numeral(count):
    return L + "f." + L + "x." + "(f)" * count + "x"


def repeatingterm(nodes):
    """About nodes nodes, each step giving the same term again: Ω applied to a numeral."""
    return "((" + L + "x.(x)x)" + L + "x.(x)x)" + L + "f." + L + "x." + "(f)" * ((nodes - 13) // 2) + "x"


def fact(count):
    l = L
    return ("((" + l + "f.(" + l + "x.(f)(x)x)" + l + "x.(f)(x)x)" + l + "r." + l + "n.(((" + l +
            "n.((n)" + l + "u." + l + "t." + l + "e.e)" + l + "t." + l + "e.t)n)" + l + "f." + l +
            "x.(f)x)((" + l + "m." + l + "n." + l + "f.(m)(n)f)n)(r)(" + l + "n." + l + "f." + l +
            "x.(((n)" + l + "g." + l + "h.(h)(g)f)" + l + "u.x)" + l + "u.u)n)" + numeral(count))


READY = ("const done = arguments[0];"
         "const wait = () => document.body.dataset.ready ? done(performance.now()) : setTimeout(wait, 1);"
         "wait();")

# Types the term, then clicks: the first click reads the line; each later one is timed from
# the click until its line is in the transcript (laid out: the page scrolls to it).
CLICKS = """
const [text, clicks, done] = arguments;
sedit.value = text; sedit.focus();
sedit.dispatchEvent(new KeyboardEvent('keydown', {key: 'x'}));
const times = [];
let started = 0;
const observer = new MutationObserver(() => {
  if (started === 0) return;
  times.push(performance.now() - started);
  started = 0;
  if (times.length === clicks) { observer.disconnect(); return done({times}); }
  setTimeout(click, 20);
});
const click = () => { started = performance.now(); onestepb.click(); };
observer.observe(tedit, {childList: true});
onestepb.click();
setTimeout(click, 200);
"""

# The engine alone, in a worker of its own that is sent the messages the page sends,
# without the transcript: factorial 5 to its normal form, timed from the engine's "ready".
ENGINEONLY = """
const [text, done] = arguments;
const engine = new Worker('worker.js', {type: 'module'});
let clicks = 0;
let started = 0;
engine.onmessage = (event) => {
  if (event.data.op === 'ready') {
    started = performance.now();
    return engine.postMessage({op: 'click', id: -1, typed: text});
  }
  if (event.data.op !== 'click') return;
  ++clicks;
  if (event.data.arrowstays) return engine.postMessage({op: 'click', id: -1, typed: ''});
  engine.terminate();
  done({ms: performance.now() - started, clicks, last: event.data.lines});
};
"""

# Clicks to the normal form as fast as the page answers; the time to the last line.
TONORMALFORM = """
const [text, limit, done] = arguments;
sedit.value = text; sedit.focus();
sedit.dispatchEvent(new KeyboardEvent('keydown', {key: 'x'}));
const started = performance.now();
let clicks = 0;
const step = () => {
  if (document.body.dataset.busy === '1') return setTimeout(step, 0);
  if (onestepb.classList.contains('hidden') || clicks === limit)
    return requestAnimationFrame(() => done({ms: performance.now() - started, clicks,
      last: betapage.transcript.at(-1), lines: betapage.transcript.length}));
  ++clicks; onestepb.click(); setTimeout(step, 0);
};
step();
"""


def nobreak(size):
    """A line without a break opportunity: the identity applied to size abstractions."""
    return "(" + L + "y.y)" + (L + "x.") * size + "x"


def nested(size):
    """size applications nested through function parts."""
    return "(" + L + "y.y)" + "(" * size + "x" + ")x" * size


def successor(count):
    return "(" + L + "v." + L + "f." + L + "x.(f)((v)f)x)" + numeral(count)


# The large terms: a name, its text and the number of clicks measured.
LARGE = {
    "line100k": (lambda: nobreak(33334), 2),
    "line300k": (lambda: nobreak(100000), 2),
    "nest1e5": (lambda: nested(100000), 2),
    "nest1e6": (lambda: nested(1000000), 2),
    "succ1e5": (lambda: successor(100000), 3),
    "succ1e6": (lambda: successor(1000000), 3),
    "numeral1e6": (lambda: "(" + numeral(1000000) + ")g", 2),
}
CASES = list(LARGE) + ["lines", "fact5", "typing"]

# Watches the page's thread: every long task and long animation frame from now on, and the
# time of the next click of the arrow from its event to the frame painted after the
# engine's answer has been shown.
PROBE = """
const probe = globalThis.benchprobe = {tasks: [], frames: [], clicks: [], answers: []};
new PerformanceObserver((list) => {
  for (const e of list.getEntries()) probe.tasks.push(e.duration);
}).observe({type: 'longtask'});
try {
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) probe.frames.push(e.duration);
  }).observe({type: 'long-animation-frame'});
} catch (error) {}
probe.reset = () => { probe.tasks = []; probe.frames = []; probe.clicks = []; probe.answers = []; };
probe.longest = () => ({task: Math.max(0, ...probe.tasks), frame: Math.max(0, ...probe.frames)});
// Resolves once no answer of the engine is due (the handler of the last one has run).
probe.answered = () => new Promise((resolve) => {
  if (document.body.dataset.busy !== '1') return resolve();
  const watch = new MutationObserver(() => {
    if (document.body.dataset.busy === '1') return;
    watch.disconnect();
    resolve();
  });
  watch.observe(document.body, {attributes: true, attributeFilter: ['data-busy']});
});
// Resolves after the next frame has been produced.
probe.painted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
probe.settled = async () => { await probe.answered(); await probe.painted(); await probe.painted(); };
// Times every click of the arrow: from the click's event to the paint after its answer.
// The listener is the window's, so that the arrow's own handler has sent the click.
addEventListener('click', (event) => {
  if (!onestepb.contains(event.target)) return;
  const started = event.timeStamp;
  probe.answered().then(() => {
    probe.answers.push(performance.now() - started);
    return probe.painted();
  }).then(() => probe.clicks.push(performance.now() - started));
});
"""

# Puts text in the input line as a paste would, and waits until the page has settled.
SETTEXT = """
const [text, done] = arguments;
sedit.focus();
sedit.value = text;
sedit.setSelectionRange(text.length, text.length);
sedit.dispatchEvent(new InputEvent('input', {inputType: 'insertFromPaste'}));
benchprobe.settled().then(() => setTimeout(() => { benchprobe.reset(); done(); }, 300));
"""

# Waits for the clicks timed so far to be count, then gives them with the longest stalls.
CLICKSDONE = """
const [count, done] = arguments;
const wait = () => benchprobe.clicks.length < count ? setTimeout(wait, 5)
  : done({clicks: benchprobe.clicks, answers: benchprobe.answers, ...benchprobe.longest()});
wait();
"""

# Clicks the arrow from the page itself until the transcript has the lines asked for, each
# click as soon as the answer to the one before has been shown; the clicks at each mark are
# timed to their paint. Gives the times at each mark and the longest stalls over the run.
CLICKTOLINES = """
const [text, marks, times, done] = arguments;
const probe = benchprobe;
sedit.value = text; sedit.focus();
sedit.dispatchEvent(new KeyboardEvent('keydown', {key: 'x'}));
const timed = {};
const started = performance.now();
let lines = 0;
const click = async () => {
  while (true) {
    if (onestepb.classList.contains('hidden')) break;
    const mark = marks.find((m) => lines >= m && lines < m + times);
    const before = probe.clicks.length;
    onestepb.click();
    await probe.answered();
    ++lines;
    if (lines === 1) ++lines;  // the first click adds the input line too
    if (mark !== undefined) {
      await probe.painted();
      while (probe.clicks.length === before) await probe.painted();
      (timed[mark] ||= []).push(probe.clicks.at(-1));
    } else {
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    if (lines >= marks.at(-1) + times) break;
  }
  done({timed, ms: performance.now() - started, lines, ...probe.longest()});
};
click();
"""

# Clicks to the normal form as fast as the page answers (the page may paint between
# clicks, as it would for a user), until the arrow goes or the time is up.
CLICKTOEND = """
const [text, seconds, done] = arguments;
const probe = benchprobe;
sedit.value = text; sedit.focus();
sedit.dispatchEvent(new KeyboardEvent('keydown', {key: 'x'}));
const started = performance.now();
let clicks = 0;
const run = async () => {
  while (!onestepb.classList.contains('hidden') && performance.now() - started < seconds * 1000) {
    ++clicks;
    onestepb.click();
    await probe.answered();
    await new Promise((resolve) => setTimeout(resolve, 0));
  }
  await probe.painted();
  const lines = betapage.transcript;
  done({ms: performance.now() - started, clicks, last: lines.at(-1), lines: lines.length,
        ...probe.longest()});
};
run();
"""

# In an input line of 3 MB: keys typed at its end and at its start, caret moves and a
# paste in its middle, each timed from its event to the next frame; the longest stalls.
TYPING = """
const [done] = arguments;
const probe = benchprobe;
const results = {};
const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
const time = async (name, act) => {
  const started = performance.now();
  act();
  await frame();
  (results[name] ||= []).push(performance.now() - started);
};
const run = async () => {
  for (let i = 0; i < 5; ++i) {
    sedit.setSelectionRange(sedit.value.length, sedit.value.length);
    await time('type at the end', () => document.execCommand('insertText', false, 'y'));
  }
  for (let i = 0; i < 5; ++i) {
    sedit.setSelectionRange(0, 0);
    await time('type at the start', () => document.execCommand('insertText', false, 'y'));
  }
  for (let i = 0; i < 5; ++i)
    await time('caret to the middle', () => sedit.setSelectionRange(1500000 + i, 1500000 + i));
  // Copy and Paste of the menu: the numeral copied whole, pasted in the line's middle.
  for (let i = 0; i < 3; ++i) {
    sedit.setSelectionRange(0, 3000009);
    cp.click();
    sedit.setSelectionRange(1500000, 1500000);
    await time('paste 3 MB in the middle', () => paste.click());
  }
  done({results, ...probe.longest()});
};
run();
"""


def killbrowser(browser):
    """Ends a browser whose page no longer answers: its chromedriver, and the Chromium that
    runs on its profile with every process that it started, by their process numbers."""
    browser.driver.kill()
    browser.driver.wait(10)
    mine = ("--user-data-dir=" + browser.profile).encode()
    parents = {}
    roots = set()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry, "rb") as f:
                parents[int(entry)] = int(f.read().rsplit(b")", 1)[1].split()[1])
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                if mine in f.read().split(b"\0"):
                    roots.add(int(entry))
        except (OSError, ValueError, IndexError):
            pass
    doomed = set(roots)
    while True:
        more = {pid for pid, parent in parents.items() if parent in doomed} - doomed
        if not more:
            break
        doomed |= more
    for pid in doomed:
        try:
            os.kill(pid, 9)
        except OSError:
            pass
    shutil.rmtree(browser.profile, ignore_errors=True)


def runcase(name, server, timeout):
    """Measures one case in a fresh browser; gives the lines to print."""
    browser = Browser()
    browser.request("POST", browser.path("/timeouts"), {"script": int(timeout * 1000)})
    url = server.url + "index.html"
    try:
        browser.open(url)
        browser.jsasync(READY)
        browser.js(PROBE)
        if name in LARGE:
            text, clicks = LARGE[name][0](), LARGE[name][1]
            browser.jsasync(SETTEXT, text)
            for _ in range(clicks):
                browser.click("#onestepb")
                browser.jsasync("const done = arguments[0]; benchprobe.settled().then(done);")
            result = browser.jsasync(CLICKSDONE, clicks)
            lines = browser.js("const t = betapage.transcript; return [t.length, t.at(-1).length]")
            return ["%-10s %d chars: clicks to repaint %s ms (median %.0f; answered after %s ms); "
                    "longest task %.0f ms, frame %.0f ms; %d lines, the last %d characters" %
                    (name, len(text), ", ".join("%.0f" % t for t in result["clicks"]),
                     statistics.median(result["clicks"]), ", ".join("%.0f" % t for t in result["answers"]),
                     result["task"], result["frame"], lines[0], lines[1])]
        if name == "lines":
            marks = [10, 1000, 10000]
            result = browser.jsasync(CLICKTOLINES, repeatingterm(1000), marks, 7)
            out = ["%-10s click at line %d: median %.1f ms (%s)" %
                   (name, mark, statistics.median(result["timed"][str(mark)]),
                    ", ".join("%.1f" % t for t in result["timed"][str(mark)])) for mark in marks]
            out.append("%-10s %d lines in %.0f s; longest task %.0f ms, frame %.0f ms" %
                       (name, result["lines"], result["ms"] / 1000, result["task"], result["frame"]))
            return out
        if name == "fact5":
            result = browser.jsasync(CLICKTOEND, fact(5), timeout - 5)
            return ["%-10s %d clicks in %.1f s, %d lines, last %.30r; longest task %.0f ms, frame %.0f ms" %
                    (name, result["clicks"], result["ms"] / 1000, result["lines"], result["last"],
                     result["task"], result["frame"])]
        if name == "typing":
            browser.jsasync(SETTEXT, numeral(1000000))
            result = browser.jsasync(TYPING)
            out = ["%-10s %s: median %.1f ms (%s)" %
                   (name, what, statistics.median(times), ", ".join("%.1f" % t for t in times))
                   for what, times in result["results"].items()]
            out.append("%-10s longest task %.0f ms, frame %.0f ms" % (name, result["task"], result["frame"]))
            return out
        raise ValueError(name)
    except WebDriverError as error:
        if "timeout" not in str(error):
            raise
        killbrowser(browser)
        browser = None
        return ["%-10s did not finish within %d s" % (name, timeout)]
    finally:
        if browser is not None:
            browser.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dist")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--skip-fact", action="store_true")
    parser.add_argument("--skip-clicks", action="store_true")
    parser.add_argument("--fact-clicks", type=int, default=0, help="stop the page's run after this many clicks")
    parser.add_argument("--case", nargs="+", choices=CASES + ["all"], help="large transcripts instead")
    parser.add_argument("--timeout", type=float, default=600, help="seconds for one --case")
    args = parser.parse_args()
    if args.case:
        server = StaticServer(args.dist)
        try:
            for name in CASES if "all" in args.case else args.case:
                for line in runcase(name, server, args.timeout):
                    print(line, flush=True)
        finally:
            server.close()
        return
    wasm = os.path.getsize(os.path.join(args.dist, "betaengine.wasm"))
    js = sum(os.path.getsize(os.path.join(args.dist, f)) for f in os.listdir(args.dist) if f.endswith(".js"))
    print("betaengine.wasm: %d bytes; the page's JavaScript: %d bytes" % (wasm, js))
    server = StaticServer(args.dist)
    browser = Browser()
    url = server.url + "index.html"
    try:
        loads = []
        for _ in range(0 if args.skip_clicks else args.runs):
            browser.open("about:blank")
            browser.open(url)
            loads.append(browser.jsasync(READY))
        if loads:
            print("load until the engine is ready: median %.0f ms (runs: %s)" %
                  (statistics.median(loads), ", ".join("%.0f" % t for t in loads)))
        for nodes in () if args.skip_clicks else (1000, 10000, 100000):
            browser.open(url)
            browser.jsasync(READY)
            result = browser.jsasync(CLICKS, repeatingterm(nodes), args.runs)
            print("one click, %d nodes: median %.2f ms (runs: %s)" %
                  (nodes, statistics.median(result["times"]), ", ".join("%.1f" % t for t in result["times"])))
        if not args.skip_fact:
            browser.open(url)
            browser.jsasync(READY)
            result = browser.jsasync(TONORMALFORM, fact(5), args.fact_clicks)
            print("fact5 in the page: %.0f ms for %d clicks, %d transcript lines kept, last line %.60r" %
                  (result["ms"], result["clicks"], result["lines"], result["last"]))
        for _ in range(3):
            browser.open(url)
            browser.jsasync(READY)
            result = browser.jsasync(ENGINEONLY, fact(5))
            print("fact5 to its normal form in the worker alone: %.0f ms, %d clicks, last %.60r" %
                  (result["ms"], result["clicks"], result["last"]))
    finally:
        browser.close()
        server.close()


if __name__ == "__main__":
    main()
