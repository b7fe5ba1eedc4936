#!/usr/bin/env python3
"""The memory of the toolbar's Run on Ω left running, in headless Chromium. By hand, never a
test:

    bench_runmemory.py DIST [--seconds 300] [--every 30]

Types (λx.(x)x)λx.(x)x, clicks Run and samples every EVERY seconds for SECONDS: the
renderer's resident memory (the largest process with --type=renderer), the whole browser's
(the sum of the resident memory of chromedriver's descendants, shared pages counted in each
process, and their proportional sum beside it), and the steps counted (the step count; the
transcript's lines are not read while running, as reading them builds them all as strings).
Then Stop: a sample, the transcript's line count, New term (the red X), 10 s, a last sample."""

import argparse
import os
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from bench_webpage import READY, enterterm  # noqa: E402
from webdriver import Browser, StaticServer  # noqa: E402

MB = 1024 * 1024


def descendants(root):
    """The ids of root's descendant processes, from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    found, todo = [], [root]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def field(path, name):
    """A "Name: N kB" field of a /proc file, in bytes (0 when the process has gone)."""
    try:
        with open(path) as text:
            for line in text:
                if line.startswith(name + ":"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return 0


def cmdline(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as text:
            return text.read().replace(b"\0", b" ").split()
    except OSError:
        return []


def memory(driver):
    """(renderer RSS, browser RSS sum, browser PSS sum, renderers) in bytes, for Chromium
    started by the chromedriver of process id driver."""
    renderer, rss, pss, renderers = 0, 0, 0, 0
    for pid in descendants(driver):
        args = cmdline(pid)
        if not args or args[0].endswith(b"chromedriver"):
            continue
        resident = field("/proc/%d/status" % pid, "VmRSS")
        rss += resident
        pss += field("/proc/%d/smaps_rollup" % pid, "Pss")
        if b"--type=renderer" in args:
            renderers += 1
            renderer = max(renderer, resident)
    return renderer, rss, pss, renderers


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dist")
    parser.add_argument("--seconds", type=int, default=300)
    parser.add_argument("--every", type=int, default=30)
    args = parser.parse_args()
    server = StaticServer(args.dist)
    browser = Browser()
    driver = browser.driver.pid
    rows = []

    def sample(label):
        renderer, rss, pss, renderers = memory(driver)
        steps = browser.js("return stepcount.textContent;")
        rows.append((label, renderer, rss, pss, renderers, steps))
        print("%-12s renderer %7.0f MB  browser RSS %7.0f MB  PSS %7.0f MB  (%d renderers)  steps %s" %
              (label, renderer / MB, rss / MB, pss / MB, renderers, steps), flush=True)

    try:
        browser.open(server.url + "index.html")
        browser.jsasync(READY)
        enterterm(browser, "(λx.(x)x)λx.(x)x")
        time.sleep(1)
        sample("before Run")
        browser.click("#runb")
        started = time.monotonic()
        for tick in range(args.every, args.seconds + 1, args.every):
            time.sleep(max(0.0, started + tick - time.monotonic()))
            sample("%d s" % tick)
        browser.click("#runb")
        browser.js("return 0;")
        for _ in range(600):
            if browser.js("return runb.textContent === 'Run' && document.body.dataset.busy === '0';"):
                break
            time.sleep(0.1)
        sample("Stop")
        lines = browser.js("return betapage.transcript.length;")
        print("transcript after Stop: %d lines" % lines, flush=True)
        sample("lines read")
        browser.click("#newtermb")
        time.sleep(10)
        sample("New term+10s")
        lines = browser.js("return betapage.transcript.length;")
        print("transcript after New term: %d lines" % lines, flush=True)
    finally:
        browser.close()
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
