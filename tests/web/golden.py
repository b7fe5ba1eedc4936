"""The command-line tool's golden cases (tests/cli/golden), and how each is played in the
page: which lines are typed, how many steps are clicked, and how the page's transcript
turns into what the tool writes (--steps, --final, --batch)."""

import re
from pathlib import Path


class Case:
    def __init__(self, file, line):
        self.file = file
        self.line = line
        self.args = []
        self.input = b""
        self.output = b""
        self.status = None


def unescape(text):
    """text (bytes) with the golden files' escapes replaced; also whether it ends in \\c."""
    out = bytearray()
    i = 0
    nonewline = False
    while i < len(text):
        c = text[i:i + 1]
        if c != b"\\":
            out += c
            i += 1
            continue
        e = text[i + 1:i + 2]
        if e == b"\\":
            out += b"\\"; i += 2
        elif e == b"r":
            out += b"\r"; i += 2
        elif e == b"t":
            out += b"\t"; i += 2
        elif e == b"c":
            nonewline = True; i += 2
        elif e == b"x":
            out.append(int(text[i + 2:i + 4], 16)); i += 4
        elif e == b"{":
            colon = text.index(b":", i)
            count = int(text[i + 2:colon])
            depth, j = 1, colon + 1
            while depth:  # the matching brace, past nested repetitions and other escapes
                if text[j:j + 1] == b"\\":
                    if text[j + 1:j + 2] == b"{":
                        depth += 1
                    j += 2
                    continue
                if text[j:j + 1] == b"}":
                    depth -= 1
                j += 1
            inner, _ = unescape(text[colon + 1:j - 1])
            out += inner * count
            i = j
        else:
            raise ValueError("bad escape in %r" % text)
    return bytes(out), nonewline


def splitargs(text):
    """Arguments split at blanks, '...' keeping blanks."""
    return [a if not a.startswith(b"'") else a[1:-1] for a in re.findall(rb"'[^']*'|\S+", text)]


def cases(folder):
    for path in sorted(Path(folder).glob("*.golden")):
        case = None
        for number, raw in enumerate(path.read_bytes().split(b"\n"), 1):
            if not raw:
                continue
            marker, text = raw[:1], raw[2:] if raw[1:2] == b" " else raw[1:]
            if marker == b"$":
                case = Case(path.name, number)
                case.args = [unescape(a)[0] for a in splitargs(text)[1:]]
            elif case is None or marker == b"#":
                continue
            elif marker in (b"<", b"|"):
                value, nonewline = unescape(text)
                value += b"" if nonewline else b"\n"
                if marker == b"<":
                    case.input += value
                else:
                    case.output += value
            elif marker == b"?":
                case.status = int(text)
                yield case
                case = None


class Plan:
    def __init__(self):
        self.terms = []
        self.steplimit = 1000
        self.final = False
        self.batch = False


def plan(case):
    """How to play case in the page, or why it cannot be played there."""
    if case.status not in (0, 1, 2, 3):
        return "a usage error, not a transcript"
    p = Plan()
    positional = []
    args = list(case.args)
    while args:
        a = args.pop(0)
        if a == b"--":
            positional += args
            break
        if a == b"-":
            continue  # the term from standard input, as without a TERM
        if a == b"--final":
            p.final = True
        elif a == b"--batch":
            p.batch = True
        elif a == b"--steps" or a.startswith(b"--steps="):
            value = args.pop(0) if a == b"--steps" else a[len(b"--steps="):]
            p.steplimit = int(value)
        elif a.startswith(b"-"):
            return "option %r" % a
        else:
            positional.append(a)
    if positional:
        lines = positional[:1]
    else:
        lines = case.input.split(b"\n")
        if lines and lines[-1] == b"":
            lines.pop()  # a last line without an ending still counts
        lines = [l[:-1] if l.endswith(b"\r") else l for l in lines]
        if not p.batch:
            lines = lines[:1] or [b""]  # no input at all counts as an empty line
    for line in lines:
        try:
            text = line.decode("utf-8")
        except UnicodeDecodeError:
            return "a line that is not UTF-8 cannot be typed"
        if any(ord(c) < 32 for c in text):
            return "a control character cannot be typed in the line"
        p.terms.append(text)
    return p


def cliview(lines, p):
    """What the tool writes for the page's transcript lines of one term."""
    steps = 0
    kept = []
    for line in lines:
        if line.startswith("->  "):
            steps += 1
            if steps > p.steplimit:
                break  # the tool only looks for a redex there
        elif line == "TERM TOO LARGE" and steps == p.steplimit:
            break  # a step past the limit that the tool does not try
        kept.append(line)
    if p.final:
        stepped = [l for l in kept if l.startswith("->  ")]
        ends = [l for l in kept[1:] if not l.startswith("->  ")]
        kept = kept[:1] + stepped[-1:] + ends
    if p.batch:
        kept.append("")
    return kept
