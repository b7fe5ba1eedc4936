#!/usr/bin/env python3
"""Finishes the built page in DIST, once the engine and the pictures are there:
- beta-reduction.html, the whole page in one file that works opened from disk: the style,
  the scripts, the pictures as data: URLs, and the worker's script (the engine with its
  WebAssembly in base64, and the modules that the worker uses) started from a Blob URL.
  The page's ES modules are inlined in the order in which they are imported, each in a
  function of its own that gives back its exports: an inline script that imports nothing
  runs from disk;
- workermodules.js, the page's modules that the worker (a classic script) uses, inlined as
  above: a worker's module scripts would not start from the single file;
- serviceworker.js, the service worker with the list of the page's files and a version made
  from their contents, so that a new build replaces the whole cache.

    pack.py DIST SOURCE      (SOURCE: web/page, where serviceworker.js's code lies)"""

import base64
import hashlib
import json
import re
import sys
from pathlib import Path

# The import declarations that pack.py inlines, of a module beside the importer ("./"), in
# either quotes, with or without the ";": import { a, b as c } from "./m.js";
# import * as m from './m.js'; import "./m.js". Any other import is refused (ANYIMPORT).
IMPORT = re.compile(r'^[ \t]*import\s+([^;"\'`]+?)\s+from\s+(["\'])\./([^"\'\n]+)\2[ \t]*;?[ \t]*\n?', re.M)
BAREIMPORT = re.compile(r'^[ \t]*import\s*(["\'])\./([^"\'\n]+)\1[ \t]*;?[ \t]*\n?', re.M)
# An import declaration of any form, once those above are gone (not import() nor import.meta).
ANYIMPORT = re.compile(r'^[ \t]*import(?![\w$])(?!\s*[(.]).*$', re.M)
EXPORT = re.compile(r'^export\s+(?:(async\s+function\*?|function\*?|const|class)\s+([\w$]+)|(\S+))', re.M)


def variable(module):
    return "betamodule_" + re.sub(r"\W", "_", module[:-3])


def modules(dist, module, order, seen):
    """The modules that module imports, depth first, then module: the order of evaluation."""
    if module in seen:
        return
    seen.add(module)
    text = (dist / module).read_text(encoding="utf-8")
    for found in IMPORT.finditer(text):
        modules(dist, found.group(3), order, seen)
    for found in BAREIMPORT.finditer(text):
        modules(dist, found.group(2), order, seen)
    order.append((module, text))


def refuse(module, statement):
    """Stops the build: module holds an import that cannot be inlined."""
    raise SystemExit("pack.py: %s: cannot inline %r: only imports of named exports, of * as a name,"
                     " or of nothing, from a module beside it (\"./\")" % (module, statement.strip()))


def inlined(module, text):
    """The module as a function that runs its code once and gives back its exports."""
    def imported(found):
        clause, source = found.group(1).strip(), variable(found.group(3))
        star = re.fullmatch(r"\*\s+as\s+([\w$]+)", clause)
        if star:
            return "const %s = %s;\n" % (star.group(1), source)
        names = re.fullmatch(r"\{([^}]*)\}", clause, re.S)
        if not names:
            refuse(module, found.group(0))
        pairs = [re.sub(r"\s+as\s+", ": ", n.strip()) for n in names.group(1).split(",") if n.strip()]
        return "const { %s } = %s;\n" % (", ".join(pairs), source)

    text = IMPORT.sub(imported, text)
    text = BAREIMPORT.sub("", text)
    left = ANYIMPORT.search(text)
    if left:
        refuse(module, left.group(0))
    exported = []
    for found in EXPORT.finditer(text):
        if found.group(3) is not None:  # export let, export {..}, export default: no live copy here
            raise SystemExit("pack.py: %s: cannot inline %r" % (module, found.group(0)))
        exported.append(found.group(2))
    text = EXPORT.sub(lambda found: found.group(0)[len("export"):].lstrip(), text)
    if "</script" in text.lower():
        raise SystemExit("pack.py: %s holds </script" % module)
    return "const %s = (() => {\n%s\nreturn Object.freeze({ %s });\n})();\n" % (
        variable(module), text, ", ".join(exported))


def dataurl(path):
    return "data:image/png;base64," + base64.b64encode(path.read_bytes()).decode()


def script(text):
    """A JavaScript string literal of text that can stand inside a <script> element."""
    return json.dumps(text).replace("</", "<\\/")


# The page's modules that worker.js uses, in the order in which they are evaluated.
WORKERMODULES = ("textmetrics.js", "longtext.js")


def workermodules(dist):
    """The modules that the worker uses as one classic script, written to workermodules.js."""
    order = []
    seen = set()
    for module in WORKERMODULES:
        modules(dist, module, order, seen)
    code = ("// Made by pack.py from %s: the modules that worker.js uses.\n" % ", ".join(WORKERMODULES) +
            "".join(inlined(module, text) for module, text in order))
    (dist / "workermodules.js").write_text(code, encoding="utf-8")
    return code


def onefile(dist, workercode):
    html = (dist / "index.html").read_text(encoding="utf-8")
    order = []
    modules(dist, "main.js", order, set())
    code = "".join(inlined(module, text) for module, text in order)
    wasm = base64.b64encode((dist / "betaengine.wasm").read_bytes()).decode()
    worker = ('self.betawasm = Uint8Array.from(atob("%s"), (c) => c.charCodeAt(0));\n' % wasm +
              (dist / "betaengine.js").read_text(encoding="utf-8") + "\n" + workercode +
              (dist / "worker.js").read_text(encoding="utf-8"))
    start = ('globalThis.betaworkerurl = URL.createObjectURL(new Blob([%s], { type: "text/javascript" }));\n'
             % script(worker))

    def replace(old, new):
        nonlocal html
        if old not in html:
            raise SystemExit("pack.py: index.html has no %r" % old)
        html = html.replace(old, new)

    for sheet in ("product.css", "page.css"):
        css = (dist / sheet).read_text(encoding="utf-8")
        replace('<link rel="stylesheet" href="%s">' % sheet, "<style>\n%s</style>" % css)
    replace('<script src="startfailure.js"></script>',
            "<script>\n%s</script>" % (dist / "startfailure.js").read_text(encoding="utf-8"))
    replace('<script type="module" src="main.js"></script>',
            "<script>\n%s</script>\n<script type=\"module\">\n%s</script>" % (start, code))
    html = re.sub(r'<link rel="manifest"[^>]*>\n?', "", html)
    html = re.sub(r'srcset="([\w-]+\.png)( \d+x)"',
                  lambda found: 'srcset="%s%s"' % (dataurl(dist / found.group(1)), found.group(2)), html)
    html = re.sub(r'(src|href)="([\w-]+\.png)"',
                  lambda found: '%s="%s"' % (found.group(1), dataurl(dist / found.group(2))), html)
    (dist / "beta-reduction.html").write_text(html, encoding="utf-8")


def serviceworker(dist, source):
    files = sorted(p.name for p in dist.iterdir()
                   if p.is_file() and p.suffix in (".html", ".css", ".js", ".wasm", ".png", ".webmanifest")
                   and p.name not in ("beta-reduction.html", "serviceworker.js"))
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (dist / name).read_bytes() + b"\0")
    code = (source / "serviceworker.js").read_text(encoding="utf-8")
    head = "const version = %s;\nconst files = %s;\n" % (json.dumps(digest.hexdigest()[:16]),
                                                         json.dumps(["./"] + files))
    (dist / "serviceworker.js").write_text(head + code, encoding="utf-8")


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: pack.py DIST SOURCE")
    dist, source = Path(sys.argv[1]), Path(sys.argv[2])
    onefile(dist, workermodules(dist))
    serviceworker(dist, source)


if __name__ == "__main__":
    main()
