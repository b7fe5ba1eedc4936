#!/usr/bin/env python3
"""Lists the functions longer than a limit (60 lines by default) in the production code:
the C++ of term/, engine/, cli/, ui/ and web/, and the page's JavaScript (web/page). A
function's length runs from its opening brace to its closing brace, both counted; a
lambda or a nested function counts in the one around it, and is listed on its own as well
when it is long itself.

    scripts/longfunctions.py [--limit N] [--known FILE] [PATH...]

With --known, a file of "path name" lines (functions known to be long, left to split),
exits non-zero when a function not named there is over the limit, and names the known
ones that are no longer long. The scan reads braces outside comments and literals; it is
no parser, but the code's layout (clang-format's for C++) keeps it right."""

import argparse
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DEFAULTPATHS = ["term", "engine", "cli", "ui", "web"]
CPP = {".cpp", ".h"}
JS = {".js", ".mjs"}


def blanked(text, js):
    """text with comments and the insides of string, character, template and regular
    expression literals replaced by blanks, line breaks kept."""
    out = list(text)
    i, n = 0, len(text)

    def blank(a, b):
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = " "

    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            blank(i, j)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            blank(i, j)
            i = j
        elif not js and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
            blank(i + 1, j - 1)
            i = j
        elif c == "'" and not js and i > 0 and text[i - 1].isalnum() and re.match(r"[0-9a-fA-F]", text[i + 1:i + 2]) \
                and re.search(r"\b[0-9][0-9a-fA-FxX']*$", text[max(0, i - 40):i]):
            i += 1  # a digit separator: 1'000'000
        elif c in "\"'" or (js and c == "`"):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            blank(i + 1, min(j, n))
            i = j + 1
        elif js and c == "/" and re.search(r"(^|[=(,:!&|?{};\[]|return|typeof)\s*$", text[max(0, i - 20):i]):
            j = i + 1
            inclass = False
            while j < n and text[j] != "\n" and (text[j] != "/" or inclass):
                if text[j] == "\\":
                    j += 1
                elif text[j] == "[":
                    inclass = True
                elif text[j] == "]":
                    inclass = False
                j += 1
            blank(i + 1, min(j, n))
            i = j + 1
        else:
            i += 1
    return "".join(out)


CPPHEAD = re.compile(r"\)\s*(const|noexcept|override|final|mutable|&|&&|\s|->\s*[\w:<>,\s*&]+)*$")
JSHEAD = re.compile(r"(\bfunction\b[^;{}]*\)|=>|^\s*(async\s+)?(static\s+)?(get\s+|set\s+)?\*?[\w$]+\s*\([^;{}]*\))\s*$")
NOTFUNC = re.compile(r"^\s*(if|for|while|switch|catch|else|do|try|return)\b|\b(namespace|struct|class|union|enum)\b")


def functions(path):
    """(line of the opening brace, line of the closing brace, name) of each function in path."""
    text = path.read_text(encoding="utf-8", errors="replace")
    js = path.suffix in JS
    code = blanked(text, js)
    found = []
    stack = []  # (is a function, its first line, its name) for each open brace
    headstart = 0  # where the text before the next brace begins
    parens = 0  # open parentheses: a ";" inside them (for (;;)) ends no statement
    for i, c in enumerate(code):
        if c == "(":
            parens += 1
        elif c == ")":
            parens = max(0, parens - 1)
        elif c == ";" and parens == 0:
            headstart = i + 1
        elif c == "{":
            head = code[headstart:i]
            lastline = head.rstrip().split("\n")[-1]
            isfunc = bool((JSHEAD if js else CPPHEAD).search(head)) and not NOTFUNC.search(lastline if js else head)
            name = ""
            if isfunc:
                names = re.findall(r"((?:[\w:]*::)?operator\s*(?:\(\)|[^\s(]+)|[~\w$:]+)\s*\(", head)
                name = names[0] if names else ""
                if (js and head.rstrip().endswith("=>")) or (not js and "](" in head.replace(" ", "")):
                    m = re.search(r"([\w$]+)\s*=\s*(async\s+)?(\([^)]*\)|[\w$]+)\s*=>\s*$", head)
                    name = m.group(1) if m else "(lambda)"
            stack.append((isfunc, code.count("\n", 0, i) + 1, name))
            headstart = i + 1
            parens = 0
        elif c == "}":
            if stack:
                isfunc, first, name = stack.pop()
                if isfunc:
                    found.append((first, code.count("\n", 0, i) + 1, name))
            headstart = i + 1
            parens = 0
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("paths", nargs="*", default=DEFAULTPATHS)
    parser.add_argument("--limit", type=int, default=60)
    parser.add_argument("--known", help='a file of "path name" lines')
    args = parser.parse_args()
    known = set()
    if args.known:
        for line in Path(args.known).read_text().splitlines():
            if line.strip() and not line.startswith("#"):
                known.add(tuple(line.split()[:2]))
    files = []
    for p in args.paths:
        p = ROOT / p
        files += [p] if p.is_file() else sorted(f for f in p.rglob("*") if f.suffix in CPP | JS)
    long, new = set(), 0
    for f in files:
        rel = str(f.relative_to(ROOT))
        for first, last, name in functions(f):
            lines = last - first + 1
            if lines > args.limit:
                long.add((rel, name))
                mark = "" if not args.known or (rel, name) in known else "  (new)"
                new += bool(mark)
                print("%s:%d: %s, %d lines%s" % (rel, first, name, lines, mark))
    for rel, name in sorted(known - long):
        print("%s: %s is no longer over %d lines: take it off %s" % (rel, name, args.limit, args.known))
    if args.known and new:
        print("%d function(s) over %d lines that %s does not name" % (new, args.limit, args.known))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
