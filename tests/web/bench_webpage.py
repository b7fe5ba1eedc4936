#!/usr/bin/env python3
"""Timings of the page in headless Chromium, by hand (tests never time): the page's load
until the engine is ready, one click of the arrow on terms of 10^3, 10^4 and 10^5 nodes,
and factorial 5 through Y clicked to its normal form. Medians; the shared machine is noisy.

    bench_webpage.py DIST [--runs N]"""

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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dist")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--skip-fact", action="store_true")
    parser.add_argument("--skip-clicks", action="store_true")
    parser.add_argument("--fact-clicks", type=int, default=0, help="stop the page's run after this many clicks")
    args = parser.parse_args()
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
