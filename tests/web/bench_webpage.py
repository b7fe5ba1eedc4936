#!/usr/bin/env python3
"""Timings of the page in headless Chromium, by hand (tests never time): the page's load
until the engine is ready, a fresh worker's start, the first click of a fresh page, arrow
clicks from the click to the paint that shows their lines (the first click of a term
included) on terms of 10^3 to 10^5 nodes, a click after 10 and 1,000 transcript lines, and
factorial 5 through Y clicked to its normal form, in the page and in the worker alone.
With --large: the 100 KB and 300 KB lines without a break opportunity, terms nested 10^5
and 10^6 levels, the numeral 10^6 applied to g, 10^6 nodes of Omega, and a click after
10,000 lines, the tree of a term of 10^6 nodes (treeview.js) from the Tree button to its
paint, typing in an input line of 3 MB (the numeral 10^6: keys at its end and its start,
the caret moved to its middle, the numeral pasted there), and the page's height on a phone
at 2 s and 10 s. Each case gives its median and the longest task of the page's thread
(PerformanceObserver long tasks); a case that measured nothing fails the run. Medians; the
shared machine is noisy.

    bench_webpage.py DIST [--runs N] [--large] [--only CASE ...] [--fact-clicks N]"""

import argparse
import os
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from webdriver import Browser, StaticServer  # noqa: E402

L = "λ"


def numeral(count):
    return L + "f." + L + "x." + "(f)" * count + "x"


def repeatingterm(nodes):
    """About nodes nodes, each step giving the same term again: Ω applied to a numeral."""
    return "((" + L + "x.(x)x)" + L + "x.(x)x)" + L + "f." + L + "x." + "(f)" * ((nodes - 13) // 2) + "x"


def nobreak(abstractions):
    """A line without a blank or any other break opportunity: 3 characters an abstraction."""
    return "(" + L + "y.y)" + (L + "x.") * abstractions + "x"


def nested(levels):
    """levels applications nested through their function parts."""
    return "(" + L + "y.y)" + "(" * levels + "x" + ")x" * levels


def fact(count):
    l = L
    return ("((" + l + "f.(" + l + "x.(f)(x)x)" + l + "x.(f)(x)x)" + l + "r." + l + "n.(((" + l +
            "n.((n)" + l + "u." + l + "t." + l + "e.e)" + l + "t." + l + "e.t)n)" + l + "f." + l +
            "x.(f)x)((" + l + "m." + l + "n." + l + "f.(m)(n)f)n)(r)(" + l + "n." + l + "f." + l +
            "x.(((n)" + l + "g." + l + "h.(h)(g)f)" + l + "u.x)" + l + "u.u)n)" + numeral(count))


READY = ("const done = arguments[0];"
         "const wait = () => document.body.dataset.ready ? done(performance.now()) : setTimeout(wait, 1);"
         "wait();")

# What the measuring scripts share, in the page: a click of the arrow awaited until the page
# has its answer and has painted the frame after it, and the page thread's long tasks. The
# page's data-busy attribute is "1" while an answer is due; a task queued from the frame's
# animation callback runs after that frame's paint.
PRELUDE = """
const done = arguments[arguments.length - 1];
function painted() {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}
function clickandpaint() {
  return new Promise((resolve, reject) => {
    const started = performance.now();
    const observer = new MutationObserver(() => {
      if (document.body.dataset.busy !== '0') return;
      observer.disconnect();
      painted().then(() => resolve(performance.now() - started));
    });
    observer.observe(document.body, {attributes: true, attributeFilter: ['data-busy']});
    onestepb.click();
    if (document.body.dataset.busy !== '1') {
      observer.disconnect();
      reject(new Error('the click asked the engine nothing'));
    }
  });
}
const arrowshows = () => !onestepb.classList.contains('hidden');
let longest = 0;
const longtasks = new PerformanceObserver((list) => {
  for (const entry of list.getEntries()) longest = Math.max(longest, entry.duration);
});
longtasks.observe({type: 'longtask'});
async function finish(result) {
  await painted();
  for (const entry of longtasks.takeRecords()) longest = Math.max(longest, entry.duration);
  longtasks.disconnect();
  result.longest = longest;
  return result;
}
function run(body) {
  body().then(finish).then(done, (error) => done({error: String(error)}));
}
"""

# The term entered: its first click (the one that reads it), clicks up to before in all,
# and one more; the first and the last are timed from the click to the paint.
CLICKS = PRELUDE + """
const [before] = arguments;
run(async () => {
  await painted();
  const first = [await clickandpaint()], times = [];
  for (let i = 1; i < before && arrowshows(); ++i) await clickandpaint();
  if (arrowshows()) times.push(await clickandpaint());
  return {first, times};
});
"""

# A fresh worker, as the page starts one: from its making until its engine says it is ready.
WORKER = """
const done = arguments[0];
const started = performance.now();
const worker = new Worker('worker.js');
worker.onmessage = (event) => {
  if (event.data.op !== 'ready') return;
  done(performance.now() - started);
  worker.terminate();
};
"""

# The engine alone, through the worker's messages as the page sends them, without the
# transcript: factorial 5 to its normal form, in a worker of its own (the page's worker is
# private to its module), timed from its "ready".
ENGINEONLY = """
const [text, done] = arguments;
const engine = new Worker('worker.js');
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
  done({ms: performance.now() - started, clicks, last: event.data.chunk.text.split('\\n').slice(0, -1)});
};
"""

# The page's height at 2 s and 10 s after its load, and the palette's bottom edge then.
PHONE = """
const done = arguments[arguments.length - 1];
const height = () => document.documentElement.scrollHeight;
setTimeout(() => {
  const early = height();
  setTimeout(() => done([early, height(), scrollY + Math.max(...['ob', 'expb', 'che'].map(
    (n) => document.getElementById(n).getBoundingClientRect().bottom))]), 8000);
}, 2000);
"""

# The term entered clicked to its normal form (or limit clicks, 0 for none), each click as
# soon as the last has been painted; the time to the last paint.
TONORMALFORM = PRELUDE + """
const [limit] = arguments;
run(async () => {
  await painted();
  const started = performance.now();
  let clicks = 0, slowest = 0;
  while (arrowshows() && (limit === 0 || clicks < limit)) {
    slowest = Math.max(slowest, await clickandpaint());
    ++clicks;
  }
  return {ms: performance.now() - started, clicks, slowest};
});
"""


# The Tree button pressed with the term entered in the input line (the tree of the input
# line), runs times: from the press to the paint of the tree's rows, the tree's rows made
# and its items in the page.
TREE = PRELUDE + """
const [runs] = arguments;
const answered = () => new Promise((resolve) => {
  const wait = () => document.body.dataset.busy === '1' || document.body.dataset.treedue === '1'
    ? setTimeout(wait, 1) : resolve();
  wait();
});
run(async () => {
  await painted();
  const times = [];
  for (let i = 0; i < runs; ++i) {
    if (treeb.getAttribute('aria-pressed') === 'true') treeb.click();
    await painted();
    const started = performance.now();
    treeb.click();
    await answered();
    await painted();
    times.push(performance.now() - started);
  }
  return {times, rows: betapage.tree.rows.length, nodes: betapage.tree.nodes,
          items: document.querySelectorAll('#treeview [role=treeitem]').length};
});
"""


# The tree's outline made by the engine alone, in a worker of its own, from the line's text
# as the page sends it: from the question to the answer, runs times.
TREEENGINE = """
const [text, runs, done] = arguments;
const engine = new Worker('worker.js');
const times = [];
let started = 0;
const ask = () => { started = performance.now(); engine.postMessage({op: 'tree', id: 0, line: text, own: new Uint32Array(0)}); };
engine.onmessage = (event) => {
  if (event.data.op === 'ready') return ask();
  if (event.data.op !== 'tree') return;
  times.push(performance.now() - started);
  if (times.length < runs) return ask();
  engine.terminate();
  done({times, nodes: event.data.count});
};
"""


def balanced(levels):
    """Applications full to levels levels: 2^levels - 1 nodes."""
    term = "x"
    for _ in range(levels - 1):
        term = "(" + term + ")" + term
    return term


class Nothingmeasured(Exception):
    pass

# In an input line of 3 MB: a key typed at its end and at its start, the caret moved to its
# middle, and the line copied whole (the menu's Copy) and pasted there (its Paste), each timed
# from the event to the next frame painted.
TYPING = PRELUDE + """
run(async () => {
  await painted();
  const results = {};
  const time = async (name, act) => {
    const started = performance.now();
    act();
    await painted();
    (results[name] ||= []).push(performance.now() - started);
  };
  const length = sedit.value.length;
  sedit.focus();
  // A key's character as the browser hands it to the editor.
  const sink = sedit.shadowRoot.querySelector('textarea');
  const key = () => sink.dispatchEvent(new InputEvent('beforeinput', {inputType: 'insertText', data: 'y', cancelable: true}));
  for (let i = 0; i < 5; ++i) {
    sedit.setSelectionRange(sedit.value.length, sedit.value.length);
    await time('a key at the end', key);
  }
  for (let i = 0; i < 5; ++i) {
    sedit.setSelectionRange(0, 0);
    await time('a key at the start', key);
  }
  if (sedit.value.length !== length + 10) throw new Error('the keys typed nothing');
  for (let i = 0; i < 5; ++i)
    await time('the caret to the middle', () => sedit.setSelectionRange(length / 2 + i, length / 2 + i));
  for (let i = 0; i < 3; ++i) {
    sedit.setSelectionRange(0, length);
    cp.click();
    sedit.setSelectionRange(length / 2, length / 2);
    await time('3 MB pasted in the middle', () => paste.click());
  }
  return {results};
});
"""


def checked(name, result, *keys):
    """result, or Nothingmeasured when the page failed or a list of times is empty."""
    if isinstance(result, dict) and "error" in result:
        raise Nothingmeasured("%s: %s" % (name, result["error"]))
    for key in keys:
        if not result.get(key):
            raise Nothingmeasured("%s: no %s measured" % (name, key))
    return result


def enterterm(browser, text):
    """A new term in the input editor, as the page's tests type one: the red X when it shows,
    then all but the last character put in directly and the last one typed."""
    browser.js("if (!newtermb.classList.contains('hidden')) newtermb.click();")
    browser.js("sedit.value = arguments[0]; sedit.setSelectionRange(sedit.value.length, sedit.value.length);"
               "sedit.focus();", text[:-1])
    browser.keys(text[-1])


def clicks(browser, text, runs, before):
    """CLICKS on text, runs times, each a new term: the first clicks and the later ones."""
    first, times, longest = [], [], 0
    for _ in range(runs):
        enterterm(browser, text)
        result = browser.jsasync(CLICKS, before)
        if "error" in result:
            return result
        first += result["first"]
        times += result["times"]
        longest = max(longest, result["longest"])
    return {"first": first, "times": times, "longest": longest}


def listed(times):
    return ", ".join("%.1f" % t for t in times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dist")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--large", action="store_true", help="the cases of long lines and 10^6 nodes too")
    parser.add_argument("--only", nargs="+", metavar="CASE",
                        help="only the cases whose names start with one of these")
    parser.add_argument("--fact-clicks", type=int, default=0,
                        help="stop fact5 in the page after this many clicks (0: at its normal form)")
    args = parser.parse_args()

    # name, term, clicks before the last timed one (the first included), large
    clickcases = [
        ("one click, 10^3 nodes", repeatingterm(1000), 1, False),
        ("one click, 10^4 nodes", repeatingterm(10000), 1, False),
        ("one click, 10^5 nodes", repeatingterm(100000), 1, False),
        ("a click after 10 lines", "(" + L + "x.(x)x)" + L + "x.(x)x", 10, False),
        ("a click after 1,000 lines", "(" + L + "x.(x)x)" + L + "x.(x)x", 1000, False),
        ("a click after 10,000 lines", "(" + L + "x.(x)x)" + L + "x.(x)x", 10000, True),
        ("one click, 10^6 nodes", repeatingterm(1000000), 1, True),
        ("100 KB line without a break", nobreak(33333), 1, True),
        ("300 KB line without a break", nobreak(100000), 1, True),
        ("nested 10^5 levels", nested(100000), 1, True),
        ("nested 10^6 levels", nested(1000000), 1, True),
        ("the numeral 10^6 applied to g", "(" + numeral(1000000) + ")g", 1, True),
    ]

    def wanted(name, large=False):
        if args.only:
            return any(name.startswith(prefix) for prefix in args.only)
        return args.large or not large

    wasm = os.path.getsize(os.path.join(args.dist, "betaengine.wasm"))
    js = sum(os.path.getsize(os.path.join(args.dist, f)) for f in os.listdir(args.dist) if f.endswith(".js"))
    print("betaengine.wasm: %d bytes; the page's JavaScript: %d bytes" % (wasm, js))
    server = StaticServer(args.dist)
    browser = Browser()
    url = server.url + "index.html"
    try:
        if wanted("load"):
            loads = []
            for _ in range(args.runs):
                browser.open("about:blank")
                browser.open(url)
                loads.append(browser.jsasync(READY))
            print("load until the engine is ready: median %.0f ms (runs: %s)" %
                  (statistics.median(loads), listed(loads)))
        if wanted("worker"):
            browser.open(url)
            browser.jsasync(READY)
            starts = [browser.jsasync(WORKER) for _ in range(args.runs)]
            print("a fresh worker until its engine is ready: median %.1f ms (runs: %s)" %
                  (statistics.median(starts), listed(starts)))
        if wanted("first click in a fresh page"):
            firsts = []
            for _ in range(args.runs):
                browser.open("about:blank")
                browser.open(url)
                browser.jsasync(READY)
                result = checked("first click in a fresh page", clicks(browser, "(" + L + "x.x)y", 1, 1),
                                 "first")
                firsts.append(result["first"][0])
            print("first click on (%sx.x)y in a fresh page: median %.1f ms (runs: %s)" %
                  (L, statistics.median(firsts), listed(firsts)))
        for name, text, before, large in clickcases:
            if not wanted(name, large):
                continue
            browser.open(url)
            browser.jsasync(READY)
            runs = 1 if before > 10 else args.runs
            result = checked(name, clicks(browser, text, runs, before), "first", "times")
            print("%s: the first click %.1f ms, the click after it %.1f ms (medians; runs: %s | %s);"
                  " longest task %.0f ms" %
                  (name, statistics.median(result["first"]), statistics.median(result["times"]),
                   listed(result["first"]), listed(result["times"]), result["longest"]))
        if wanted("typing in a 3 MB input line", True):
            browser.open(url)
            browser.jsasync(READY)
            enterterm(browser, numeral(1000000))
            result = checked("typing in a 3 MB input line", browser.jsasync(TYPING), "results")
            for what, times in result["results"].items():
                print("typing in a 3 MB input line, %s: median %.1f ms (runs: %s)" %
                      (what, statistics.median(times), listed(times)))
            print("typing in a 3 MB input line: longest task %.0f ms" % result["longest"])
        treecases = [
            ("the tree of the numeral 10^6", numeral(1000000)),
            ("the tree of 10^6 levels of nesting", nested(1000000)),
            ("the tree of 2^20 - 1 nodes in 20 full levels", balanced(20)),
            ("the tree of 10^6 nodes of Omega", repeatingterm(1000000)),
        ]
        for name, text in treecases:
            if not wanted(name, True):
                continue
            browser.open(url)
            browser.jsasync(READY)
            enterterm(browser, text)
            result = checked(name, browser.jsasync(TREE, args.runs), "times")
            print("%s (%d nodes): median %.1f ms (runs: %s); %d rows, %d items in the page; longest task %.0f ms" %
                  (name, result["nodes"], statistics.median(result["times"]), listed(result["times"]),
                   result["rows"], result["items"], result["longest"]))
            result = checked(name, browser.jsasync(TREEENGINE, text, args.runs), "times")
            print("%s, its outline in the worker alone: median %.1f ms (runs: %s)" %
                  (name, statistics.median(result["times"]), listed(result["times"])))
        if wanted("fact5 in the page"):
            browser.open(url)
            browser.jsasync(READY)
            enterterm(browser, fact(5))
            result = checked("fact5 in the page",
                             browser.jsasync(TONORMALFORM, args.fact_clicks), "clicks")
            print("fact5 in the page: %.0f ms for %d clicks, the slowest %.1f ms, longest task %.0f ms" %
                  (result["ms"], result["clicks"], result["slowest"], result["longest"]))
        if wanted("phone", True):
            # A phone of 375 by 667 with touch: the page's height while the entry view waits.
            cdp = lambda command, params: browser.request("POST", browser.path("/goog/cdp/execute"),
                                                          {"cmd": command, "params": params})
            cdp("Emulation.setDeviceMetricsOverride", {"width": 375, "height": 667, "deviceScaleFactor": 2, "mobile": True})
            cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
            try:
                browser.open(url)
                heights = browser.jsasync(PHONE)
            finally:
                cdp("Emulation.clearDeviceMetricsOverride", {})
                cdp("Emulation.setTouchEmulationEnabled", {"enabled": False})
            print("phone, 375 by 667: the page %d px high at 2 s and %d px at 10 s; the palette ends %d px down" %
                  tuple(heights))
        if wanted("fact5 in the worker"):
            for _ in range(3):
                browser.open(url)
                browser.jsasync(READY)
                result = checked("fact5 in the worker", browser.jsasync(ENGINEONLY, fact(5)), "clicks")
                print("fact5 to its normal form in the worker alone: %.0f ms, %d clicks, last %.60r" %
                      (result["ms"], result["clicks"], result["last"]))
    except Nothingmeasured as error:
        print("measured nothing: %s" % error, file=sys.stderr)
        return 1
    finally:
        browser.close()
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
