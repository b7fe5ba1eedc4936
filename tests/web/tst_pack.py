#!/usr/bin/env python3
"""web/pack.py on a small page of its own: every form of import that the page's modules may
use is inlined, and the single file's script, run in node, sees what each module exports;
every other form stops the build with a message that names the module and the import.

    tst_pack.py"""

import json
import subprocess
import sys
import tempfile
from pathlib import Path

PACK = Path(__file__).resolve().parents[2] / "web" / "pack.py"
INDEX = """<!DOCTYPE html>
<link rel="stylesheet" href="product.css">
<link rel="stylesheet" href="page.css">
<script src="startfailure.js"></script>
<script type="module" src="main.js"></script>
"""
# The modules beside main.js, each imported in another form.
MODULES = {
    "a.js": 'export const a = "a";\nexport function twice(x) { return x + x; }\n',
    "b.js": "export const b = 'b';\n",
    "c.js": "export const c = 'c';\n",
    "d.js": "export class d { static name2 = 'd'; }\n",
    "e.js": "export const e = 'e';\n",
    "f.js": "export const f = 'f';\n",
    "side.js": "globalThis.sideeffect = 'side';\n",
    "side2.js": "globalThis.sideeffect2 = 'side2';\n",
}
MAIN = """import { a, twice } from "./a.js";
import { b } from './b.js'
import { c as cee } from "./c.js"
import * as dmodule from './d.js';
import {
  e,
} from "./e.js";
  import { f } from './f.js' ;
import "./side.js";
import './side2.js'
console.log(JSON.stringify({ a, twice: twice("x"), b, cee, d: dmodule.d.name2, e, f,
                             side: globalThis.sideeffect, side2: globalThis.sideeffect2,
                             meta: typeof import.meta }));
"""
EXPECTED = {"a": "a", "twice": "xx", "b": "b", "cee": "c", "d": "d", "e": "e", "f": "f",
            "side": "side", "side2": "side2", "meta": "object"}
# Imports that pack.py cannot inline; each must stop it with a message naming the import.
REFUSED = [
    ("a default import", 'import a from "./a.js";\n', "import a"),
    ("a module not beside it", 'import { a } from "../a.js";\n', "../a.js"),
    ("a package", 'import { a } from "lib";\n', "lib"),
    ("a default and named exports", 'import a, { twice } from "./a.js";\n', "import a, { twice }"),
    ("an export from another module", 'export { a } from "./a.js";\n', "export {"),
]

failures = 0


def fail(text):
    global failures
    failures += 1
    print("FAIL: " + text)


def page(folder, main):
    folder = Path(folder)
    (folder / "index.html").write_text(INDEX)
    for name in ("product.css", "page.css"):
        (folder / name).write_text("/* %s */\n" % name)
    (folder / "startfailure.js").write_text("// start failure\n")
    (folder / "betaengine.wasm").write_bytes(b"\0asm")
    (folder / "betaengine.js").write_text("// engine\n")
    (folder / "worker.js").write_text("// worker\n")
    (folder / "textmetrics.js").write_text("export const metric = 1;\n")
    (folder / "longtext.js").write_text("import { metric } from './textmetrics.js'\nexport const long = metric;\n")
    for name, text in MODULES.items():
        (folder / name).write_text(text)
    (folder / "main.js").write_text(main)
    return subprocess.run([sys.executable, str(PACK), str(folder), str(folder)], capture_output=True, text=True)


def modulescript(html):
    start = html.index('<script type="module">\n') + len('<script type="module">\n')
    return html[start:html.index("</script>", start)]


with tempfile.TemporaryDirectory() as folder:
    (Path(folder) / "serviceworker.js").write_text("// service worker\n")
    packed = page(folder, MAIN)
    if packed.returncode != 0:
        fail("pack.py refused the page: " + packed.stderr.strip())
    else:
        script = modulescript((Path(folder) / "beta-reduction.html").read_text())
        for line in script.splitlines():
            if line.lstrip().startswith("import ") or " from \"./" in line or " from './" in line:
                fail("an import is left in the single file: %r" % line)
        ran = subprocess.run(["node", "--input-type=module"], input=script, capture_output=True, text=True)
        if ran.returncode != 0:
            fail("the single file's script does not run: " + ran.stderr.strip()[:600])
        elif json.loads(ran.stdout) != EXPECTED:
            fail("the single file's script sees %s, not %s" % (ran.stdout.strip(), json.dumps(EXPECTED)))
        worker = (Path(folder) / "workermodules.js").read_text()
        if "import " in worker:
            fail("an import is left in workermodules.js")

for name, line, shown in REFUSED:
    with tempfile.TemporaryDirectory() as folder:
        (Path(folder) / "serviceworker.js").write_text("// service worker\n")
        packed = page(folder, line + 'console.log("packed");\n')
        message = packed.stderr.strip()
        if packed.returncode == 0:
            fail("%s: pack.py inlined it without a word" % name)
        elif not message.startswith("pack.py: main.js: ") or shown not in message or "Traceback" in message:
            fail("%s: the message does not say which import: %r" % (name, message))

if failures:
    print("%d check(s) failed" % failures)
    sys.exit(1)
print("pack.py: every import form inlined, every other refused")
