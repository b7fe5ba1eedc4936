#!/usr/bin/env python3
"""The page anywhere, in headless Chromium: at phone size (375 by 667, mobile emulation) it
gets a layout of its own and still steps a term to its normal form; the one-file page
beta-reduction.html works opened from disk; when the engine cannot start (index.html from
disk, the .wasm missing, no WebAssembly) the page says why and disables what needs the
engine; after a first visit the service worker lets the page load and step without the
server.

    tst_anywhere.py DIST [--only NAME...] [--screenshots FOLDER]

DIST is the built page (scripts/web.sh --build-only makes build/web)."""

import argparse
import shutil
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from webdriver import StaticServer  # noqa: E402
from tst_webpage import EXP22, EXP22STEPS, PALETTE, Page, check, equal, runsuite, runtests  # noqa: E402

FAILURE = "The stepper could not start: "
# A term long enough to need the input editor's own scroll bar on a phone.
LONG = "(" * 60 + "λx.x" + ")" * 60

tests = []


def test(function):
    tests.append(function)
    return function


def cdp(browser, command, params=None):
    return browser.request("POST", browser.path("/goog/cdp/execute"), {"cmd": command, "params": params or {}})


def settle(p):
    """Waits until the engine has either started or failed."""
    p.b.jsasync("const done = arguments[0];"
                "const wait = () => (document.body.dataset.ready || document.body.dataset.failed)"
                " ? done() : setTimeout(wait, 5);"
                "wait();")


def open(p, url):
    """Opens url afresh, without the work that the page keeps in the browser."""
    p.b.js("try { localStorage.clear(); } catch {}")
    p.b.open(url)
    settle(p)


def stepped(p, term, steps):
    """Types term, clicks the arrow until it goes, and checks the transcript."""
    p.settext(term)
    for _ in range(len(steps) + 1):
        p.arrow()
    equal(p.transcript(), [term] + ["->  " + s for s in steps] + ["NORMAL FORM"], "the transcript")
    check(not p.visible("onestepb"), "the arrow goes at the normal form")


def failureline(p):
    shown = p.b.js("const line = document.getElementById('startfailure');"
                   "return line && !line.hidden && line.getBoundingClientRect().height > 0 ? line.textContent : null")
    check(shown is not None, "the failure line is shown")
    check(shown.startswith(FAILURE), "the failure line begins %r: %r" % (FAILURE, shown))
    equal(p.b.js("return document.body.dataset.ready ?? null"), None, "no engine")
    disabled = p.b.js("return arguments[0].filter(n => !document.getElementById(n).disabled)",
                      PALETTE + ["onestepb", "newtermb"])
    equal(disabled, [], "controls that need the engine left enabled")
    check(not p.visible("tedit") and not p.visible("onestepb"), "the entry view")
    if not p.b.js("return 'betapage' in globalThis"):
        return shown  # the page's modules did not load: no key is handled
    # A key press still shows the arrow, which stays disabled, and a click does nothing.
    p.settext("x")
    check(p.visible("onestepb"), "the arrow shows after a key")
    p.b.js("onestepb.click()")
    equal(p.b.js("return betapage.transcript"), [], "the transcript after a click")
    return shown


def phone(p, scale=2, width=375, height=667):
    cdp(p.b, "Emulation.setDeviceMetricsOverride",
        {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": True})
    cdp(p.b, "Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})


def desktop(p):
    cdp(p.b, "Emulation.clearDeviceMetricsOverride")
    cdp(p.b, "Emulation.setTouchEmulationEnabled", {"enabled": False})


def nosideways(p, what):
    width = p.b.js("return [document.documentElement.scrollWidth, innerWidth]")
    check(width[0] <= width[1], "%s: the page scrolls sideways: %r" % (what, width))


def phonesizes(p, what):
    """Every control shown: text of 16 px at least, buttons of 44 by 44 px at least, inside
    the screen's width."""
    small = p.b.js(
        "const found = [];"
        "for (const e of document.querySelectorAll('#client > *, .menubar .entry')) {"
        "  const style = getComputedStyle(e); const box = e.getBoundingClientRect();"
        "  if (style.visibility !== 'visible' || e.classList.contains('visuallyhidden')) continue;"
        "  if (parseFloat(style.fontSize) < 16) found.push(e.id + ' text ' + style.fontSize);"
        "  if ((e.tagName === 'BUTTON' || e.id === 'che') && (box.width < 44 || box.height < 44))"
        "    found.push(e.id + ' ' + box.width + 'x' + box.height);"
        "  if (e.classList.contains('entry') && box.height < 44) found.push(e.id + ' height ' + box.height);"
        "  if (box.left < 0 || box.right > innerWidth) found.push(e.id + ' outside ' + box.left + '..' + box.right);"
        "}"
        "return found;")
    equal(small, [], what + ": controls too small or outside the screen")


def screenshot(p, name):
    if p.screenshots:
        Path(p.screenshots, name).write_bytes(p.b.screenshot())


# --- A phone.

@test
def phonelayout(p):
    phone(p)
    try:
        open(p, p.url)
        equal(p.b.js("return innerWidth"), 375, "the layout viewport follows the device")
        nosideways(p, "the entry view")
        phonesizes(p, "the entry view")
        # The palette's rows lie below the input editor, none over another.
        boxes = p.b.js("return arguments[0].map(n => { const b = document.getElementById(n).getBoundingClientRect();"
                       " return [n, b.left, b.top, b.right, b.bottom]; })", PALETTE + ["sedit", "slabel"])
        for i, a in enumerate(boxes):
            for b in boxes[i + 1:]:
                check(a[3] <= b[1] or b[3] <= a[1] or a[4] <= b[2] or b[4] <= a[2], "%s overlaps %s" % (a[0], b[0]))
        # A long line scrolls inside its editor, not the page.
        p.settext(LONG)
        phonesizes(p, "the entry view with the buttons")
        nosideways(p, "a long input line")
        check(p.b.js("return sedit.scrollWidth > sedit.clientWidth"), "the long line scrolls in its editor")
        p.click("newtermb")
        equal(p.input(), "", "New term clears the input")
        stepped(p, EXP22, EXP22STEPS)
        nosideways(p, "the transcript")
        phonesizes(p, "the transcript view")
        box = p.b.js("const b = tedit.getBoundingClientRect(); return [b.left, b.right, b.height]")
        check(box[0] >= 0 and box[1] <= 375 and box[2] >= 300, "the transcript fills the screen: %r" % box)
    finally:
        desktop(p)


# The page's height and the palette's bottom edge, after the frames that follow a wait of ms.
HEIGHTS = """
const [names, ms, done] = arguments;
setTimeout(() => requestAnimationFrame(() => requestAnimationFrame(() => {
  const bottom = Math.max(...names.map((n) => document.getElementById(n).getBoundingClientRect().bottom));
  done([document.documentElement.scrollHeight, bottom + scrollY]);
})), ms);
"""


@test
def phonestill(p):
    """At every width of the phone's layout the entry view holds still while it waits: the
    hidden transcript takes no room, so nothing grows, and the palette lies within the
    first two screens. Served and in one file from disk."""
    with tempfile.TemporaryDirectory(prefix="beta-phone-") as folder:
        single = Path(folder) / "beta-reduction.html"
        shutil.copy(Path(p.dist) / "beta-reduction.html", single)
        try:
            for url in [p.url, single.as_uri()]:
                for width in [360, 375, 412, 559]:
                    phone(p, 1, width)
                    open(p, url)
                    what = "%s at %d px" % (url.rsplit("/", 1)[-1], width)
                    early = p.b.jsasync(HEIGHTS, PALETTE, 100)
                    late = p.b.jsasync(HEIGHTS, PALETTE, 1500)
                    equal(late[0], early[0], what + ": the page's height after 1.5 s")
                    check(late[1] <= 2 * 667, what + ": the palette ends %d px down" % late[1])
                    check(early[0] <= 2 * 667, what + ": the page is %d px high" % early[0])
        finally:
            desktop(p)


@test
def screenshots(p):
    """The phone at 375 by 667 in the entry view and with a transcript, the desktop page."""
    if not p.screenshots:
        return
    phone(p, 1)
    try:
        open(p, p.url)
        screenshot(p, "page-phone-entry.png")
        stepped(p, EXP22, EXP22STEPS)
        p.b.js("document.activeElement.blur()")
        screenshot(p, "page-phone-transcript.png")
    finally:
        desktop(p)
    open(p, p.url)
    screenshot(p, "page-desktop.png")


# --- The page in one file, from disk.

@test
def onefilefromdisk(p):
    with tempfile.TemporaryDirectory(prefix="beta-onefile-") as folder:
        # Alone in a folder: it needs none of the files that it was made from.
        page = Path(folder) / "beta-reduction.html"
        shutil.copy(Path(p.dist) / "beta-reduction.html", page)
        open(p, page.as_uri())
        equal(p.b.js("return [document.body.dataset.ready ?? null, document.getElementById('startfailure').hidden]"),
              ["1", True], "the engine starts from disk")
        equal(p.b.js("return [...document.images].filter(i => !i.complete || i.naturalWidth === 0).map(i => i.src)"),
              [], "pictures that did not load")
        p.click("lb")
        equal(p.input(), "λ", "the palette's texts come from the engine")
        p.click("newtermb")
        stepped(p, EXP22, EXP22STEPS)
        p.click("newtermb")
        p.settext("(λx.(x)x)λx.(x)x")
        p.arrow(3)
        equal(len(p.transcript()), 4, "Ω steps on")


# --- Offline.

@test
def offline(p):
    with tempfile.TemporaryDirectory(prefix="beta-offline-") as folder:
        copy = Path(folder) / "web"
        shutil.copytree(p.dist, copy)
        server = StaticServer(str(copy))
        try:
            url = server.url + "index.html"
            open(p, url)
            # The first visit: the service worker installs, keeps every file and takes the page.
            p.b.jsasync("const done = arguments[0];"
                        "navigator.serviceWorker.ready.then(() => {"
                        "  const wait = () => navigator.serviceWorker.controller ? done() : setTimeout(wait, 10);"
                        "  wait(); });")
            kept = p.b.jsasync("const done = arguments[0];"
                               "caches.keys().then(async (names) => { const all = [];"
                               "  for (const n of names) for (const r of await (await caches.open(n)).keys())"
                               "    all.push(new URL(r.url).pathname.slice(1));"
                               "  done([names, all]); });")
            equal(len(kept[0]), 1, "one cache")
            for name in ["", "index.html", "betaengine.wasm", "betaengine.js", "worker.js", "main.js", "arrow.png",
                         "redx.png", "manifest.webmanifest", "icon-192.png"]:
                check(name in kept[1], "%r kept: %r" % (name, kept[1]))
        finally:
            server.close()
        # Without the server: the page loads from the cache and steps.
        open(p, url)
        equal(p.b.js("return document.body.dataset.ready ?? null"), "1", "the engine starts offline")
        stepped(p, EXP22, EXP22STEPS)
        p.b.jsasync("const done = arguments[0];"
                    "navigator.serviceWorker.getRegistrations().then(async (all) => {"
                    "  for (const r of all) await r.unregister();"
                    "  for (const n of await caches.keys()) await caches.delete(n); done(); });")


@test
def newversionwaiting(p):
    # A new build served to a page of the old one: its service worker waits, and one line
    # says so, with a button that reloads the page into the new build.
    with tempfile.TemporaryDirectory(prefix="beta-update-") as folder:
        copy = Path(folder) / "web"
        shutil.copytree(p.dist, copy)
        server = StaticServer(str(copy))
        try:
            url = server.url + "index.html"
            open(p, url)
            p.b.jsasync("const done = arguments[0];"
                        "navigator.serviceWorker.ready.then(() => {"
                        "  const wait = () => navigator.serviceWorker.controller ? done() : setTimeout(wait, 10);"
                        "  wait(); });")
            equal(p.b.js("return updateline.hidden"), True, "no line on the first visit")
            open(p, url)
            equal(p.b.js("return updateline.hidden"), True, "no line when nothing changed")
            # The new build: another version of the service worker, which keeps the files anew.
            worker = copy / "serviceworker.js"
            worker.write_text(worker.read_text().replace('const version = "', 'const version = "new', 1))
            open(p, url)
            shown = p.b.jsasync("const done = arguments[0]; const t0 = performance.now();"
                                "const wait = () => !updateline.hidden || performance.now() - t0 > 20000"
                                "  ? done([updateline.hidden, updateline.textContent, updateline.getBoundingClientRect().height])"
                                "  : setTimeout(wait, 20);"
                                "navigator.serviceWorker.getRegistration().then((r) => r.update()).finally(wait);")
            equal(shown[:2], [False, "A new version of the page is ready. Reload"], "the line")
            check(0 < shown[2] < 40, "one line: %r px high" % shown[2])
            before = p.b.js("return caches.keys()")
            check(any(not name.startswith("beta-reduction-new") for name in before),
                  "the old build's cache, still the page's: %r" % before)
            p.b.js("document.body.dataset.before = '1'; updateb.click()")
            p.b.jsasync("const done = arguments[0]; const t0 = performance.now();"
                        "const wait = () => (document.body.dataset.before !== '1' && document.body.dataset.ready)"
                        "  || performance.now() - t0 > 20000 ? done() : setTimeout(wait, 20);"
                        "wait();")
            equal(p.b.js("return document.body.dataset.before ?? null"), None, "the page reloaded")
            equal(p.b.js("return updateline.hidden"), True, "no line in the new build")
            names = p.b.jsasync("const done = arguments[0]; const t0 = performance.now();"
                                "const wait = () => caches.keys().then((k) => k.length === 1 || performance.now() - t0 > 20000"
                                "  ? done(k) : setTimeout(wait, 20)); wait();")
            check(len(names) == 1 and names[0].startswith("beta-reduction-new"), "the new build's cache alone: %r" % names)
            stepped(p, EXP22, EXP22STEPS)
        finally:
            p.b.jsasync("const done = arguments[0];"
                        "navigator.serviceWorker.getRegistrations().then(async (all) => {"
                        "  for (const r of all) await r.unregister();"
                        "  for (const n of await caches.keys()) await caches.delete(n); done(); });")
            server.close()


@test
def picturesatpixelratio175(p):
    # On a screen of 1.75 device pixels to the CSS pixel every picture of the page has at
    # least as many pixels as it covers (Lighthouse's image-size-responsive).
    cdp(p.b, "Emulation.setDeviceMetricsOverride", {"width": 800, "height": 600, "deviceScaleFactor": 1.75,
                                                     "mobile": False})
    try:
        for view, setup in [("window", None), ("phone", lambda: phone(p, 1.75))]:
            if setup:
                setup()
            open(p, p.url)
            # The file's own pixels: naturalWidth of a srcset's 2x picture is halved.
            pictures = p.b.jsasync(
                "const done = arguments[0];"
                "const shown = [...document.images].filter((i) => i.getBoundingClientRect().width > 0);"
                "Promise.all(shown.map(async (i) => { await i.decode().catch(() => {});"
                "  const file = new Image(); file.src = i.currentSrc; await file.decode();"
                "  return [i.currentSrc.split('/').pop(), file.naturalWidth, file.naturalHeight,"
                "          i.getBoundingClientRect().width, i.getBoundingClientRect().height]; })).then(done);")
            check(len(pictures) >= 7, "%s: pictures in sight: %r" % (view, pictures))
            for name, width, height, shownwidth, shownheight in pictures:
                check(width >= shownwidth * 1.75 - 0.5 and height >= shownheight * 1.75 - 0.5,
                      "%s: %s has %d by %d pixels for %.1f by %.1f CSS pixels"
                      % (view, name, width, height, shownwidth, shownheight))
    finally:
        desktop(p)


@test
def installedicons(p):
    # The icons of the installed page: each drawn smooth at its size (many shades at the
    # letter's edges, not the 32-pixel icon's few inks enlarged), and the maskable one opaque
    # with the letter inside the safe zone, the circle of 0.4 times the size about the middle.
    open(p, p.url)
    icons = p.b.jsasync(
        "const done = arguments[0];"
        "fetch('manifest.webmanifest').then((r) => r.json()).then(async (m) => done(await Promise.all("
        "  m.icons.map(async (icon) => { const i = new Image(); i.src = icon.src; await i.decode();"
        "    const c = document.createElement('canvas'); c.width = i.naturalWidth; c.height = i.naturalHeight;"
        "    const g = c.getContext('2d'); g.drawImage(i, 0, 0);"
        "    const d = g.getImageData(0, 0, c.width, c.height).data; const colours = new Set();"
        "    let opaque = true, outside = 0, reach = 0; const r = 0.4 * c.width, m = c.width / 2;"
        "    for (let y = 0; y < c.height; ++y) for (let x = 0; x < c.width; ++x) {"
        "      const k = 4 * (y * c.width + x); colours.add(d[k] << 24 | d[k + 1] << 16 | d[k + 2] << 8 | d[k + 3]);"
        "      if (d[k + 3] !== 255) opaque = false;"
        "      if (d[k + 3] > 0 && d[k + 1] > 40) {"
        "        const far = Math.hypot(x + 0.5 - m, y + 0.5 - m); reach = Math.max(reach, far / c.width);"
        "        if (far > r) ++outside; } }"
        "    return { src: icon.src, sizes: icon.sizes, purpose: icon.purpose ?? 'any', width: c.width,"
        "             height: c.height, colours: colours.size, opaque, outside, reach }; }))));")
    purposes = sorted((icon["purpose"], icon["sizes"]) for icon in icons)
    equal(purposes, [("any", "192x192"), ("any", "512x512"), ("maskable", "512x512")], "the manifest's icons")
    for icon in icons:
        equal("%dx%d" % (icon["width"], icon["height"]), icon["sizes"], icon["src"] + " size")
        check(icon["colours"] > 16, "%s drawn smooth: %d colours" % (icon["src"], icon["colours"]))
    maskable = next(icon for icon in icons if icon["purpose"] == "maskable")
    check(maskable["opaque"], "the maskable icon is opaque to its edges")
    equal(maskable["outside"], 0, "the letter's pixels outside the safe zone")
    check(maskable["reach"] > 0.3, "the letter fills the safe zone: reaches %.2f of the size" % maskable["reach"])


# --- When the engine cannot start.

@test
def indexfromdisk(p):
    open(p, (Path(p.dist) / "index.html").resolve().as_uri())
    line = failureline(p)
    check("beta-reduction.html" in line and "scripts/web.sh" in line, "the way out named: %r" % line)


@test
def wasmmissing(p):
    with tempfile.TemporaryDirectory(prefix="beta-nowasm-") as folder:
        copy = Path(folder) / "web"
        shutil.copytree(p.dist, copy)
        (copy / "betaengine.wasm").unlink()
        server = StaticServer(str(copy))
        try:
            open(p, server.url + "index.html")
            line = failureline(p)
            check("betaengine.wasm" in line and "reload" in line, "what to do: %r" % line)
        finally:
            server.close()


@test
def nowebassembly(p):
    script = cdp(p.b, "Page.addScriptToEvaluateOnNewDocument", {"source": "delete globalThis.WebAssembly;"})
    try:
        open(p, p.url)
        line = failureline(p)
        check("WebAssembly" in line, "the reason: %r" % line)
    finally:
        cdp(p.b, "Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]})


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dist")
    parser.add_argument("--only", nargs="*", default=[])
    parser.add_argument("--screenshots", help="folder for the phone and desktop screenshots")
    args = parser.parse_args()

    def run(page, server):
        page.dist = args.dist
        page.server = server
        page.screenshots = args.screenshots
        return runtests(page, args.only, tests, load=False)

    return runsuite(args.dist, Page, run)


if __name__ == "__main__":
    sys.exit(main())
