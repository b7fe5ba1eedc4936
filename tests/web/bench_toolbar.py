#!/usr/bin/env python3
"""The toolbar's Run timed in headless Chromium: factorial 5 from the click on Run to the
paint that shows "NORMAL FORM", against the same reduction clicked step by step through
the worker (one message a click, no transcript). By hand, never a test:

    bench_toolbar.py DIST [--runs N] [--term fact5|omega1s]

Medians of N runs (5 by default), each in a freshly loaded page, with the longest task of
the page's thread and the batches' count. omega1s runs Ω for one second, then Stop: the
lines shown per second and the time from Stop to the last batch."""

import argparse
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from bench_webpage import ENGINEONLY, PRELUDE, READY, Nothingmeasured, checked, enterterm, fact, listed  # noqa: E402
from webdriver import Browser, StaticServer  # noqa: E402

# Run from its click until the arrow has gone and the frame after it is painted; the
# batches are counted by the count's changes.
RUN = PRELUDE + """
run(async () => {
  await painted();
  let batches = 0;
  const counting = new MutationObserver(() => ++batches);
  counting.observe(stepcount, {childList: true, characterData: true, subtree: true});
  const started = performance.now();
  await new Promise((resolve) => {
    const ended = new MutationObserver(() => {
      if (runb.textContent !== 'Run' || document.body.dataset.busy !== '0') return;
      ended.disconnect();
      resolve();
    });
    ended.observe(document.body, {attributes: true, childList: true, characterData: true, subtree: true});
    runb.click();
  });
  await painted();
  counting.disconnect();
  return {ms: performance.now() - started, lines: betapage.transcript.length, last: betapage.transcript.at(-1),
          batches, steps: Number(stepcount.textContent)};
});
"""

# Ω run for a second, then Stop: the lines per second and Stop's delay to the last batch.
OMEGA = PRELUDE + """
run(async () => {
  await painted();
  runb.click();
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const stopped = performance.now();
  runb.click();
  await new Promise((resolve) => {
    const wait = () => runb.textContent === 'Run' && document.body.dataset.busy === '0' ? resolve() : setTimeout(wait, 1);
    wait();
  });
  return {lines: betapage.transcript.length, stop: betapage.runtimes.lastbatch - stopped};
});
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dist")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--term", choices=["fact5", "omega1s"], default="fact5")
    args = parser.parse_args()
    server = StaticServer(args.dist)
    browser = Browser()
    url = server.url + "index.html"
    try:
        if args.term == "omega1s":
            lines, stops = [], []
            for _ in range(args.runs):
                browser.open(url)
                browser.jsasync(READY)
                enterterm(browser, "(λx.(x)x)λx.(x)x")
                result = checked("Ω", browser.jsasync(OMEGA), "lines")
                lines.append(result["lines"])
                stops.append(result["stop"])
            print("Ω run for 1 s: median %d lines (runs: %s); Stop to the last batch: median %.1f ms (runs: %s)" %
                  (statistics.median(lines), ", ".join(map(str, lines)), statistics.median(stops), listed(stops)))
            return 0
        runs, longest, batches = [], [], []
        for _ in range(args.runs):
            browser.open(url)
            browser.jsasync(READY)
            enterterm(browser, fact(5))
            result = checked("Run on fact5", browser.jsasync(RUN), "lines")
            if result["last"] != "NORMAL FORM":
                raise Nothingmeasured("Run on fact5 ended at %r" % result["last"][:60])
            runs.append(result["ms"])
            longest.append(result["longest"])
            batches.append(result["batches"])
        print("Run on fact5 to NORMAL FORM in the page: median %.0f ms (runs: %s); %d steps counted, %d lines"
              " kept, %d batches; longest task median %.0f ms" %
              (statistics.median(runs), listed(runs), result["steps"], result["lines"], statistics.median(batches),
               statistics.median(longest)))
        clicked = []
        for _ in range(args.runs):
            browser.open(url)
            browser.jsasync(READY)
            result = checked("fact5 in the worker", browser.jsasync(ENGINEONLY, fact(5)), "clicks")
            clicked.append(result["ms"])
        print("fact5 clicked step by step through the worker: median %.0f ms (runs: %s); %d clicks" %
              (statistics.median(clicked), listed(clicked), result["clicks"]))
    except Nothingmeasured as error:
        print("measured nothing: %s" % error, file=sys.stderr)
        return 1
    finally:
        browser.close()
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
