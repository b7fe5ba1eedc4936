#!/usr/bin/env node
// The page's engine (betaengine.js) from node: the toolbar's Back reads a transcript line's
// term again (webback), and the clicks after it must make the very lines that the clicks
// made before, byte for byte and with the same marks: renamed binders, a normal form, a
// step too large. Every term is clicked to its end once; then from each of its lines, Back
// to it and click on to the end, comparing every line and its marks.
//
//   node tests/web/tst_engineback.js DIST
"use strict";

const { L, numeral, fact, engineloader, passunits, clicklines } = require("./terms.js");
const { reportrec } = require("./report.js");

// [name, input line, the most clicks to make]
const cases = [
  ["2 to the power 2 (λx1)", "((" + L + "x." + L + "y.(y)x)" + numeral(2) + ")" + numeral(2), 100],
  ["factorial 3 (renamings in many steps)", fact(3), 5000],
  ["a binder renamed past a free x1", "(" + L + "y." + L + "x.(y)(x)x1)(x)x1", 10],
  ["renamed twice in a row", "((" + L + "y." + L + "x." + L + "x1.((y)x)x1)x)x1", 10],
  ["a term in normal form", L + "x." + L + "y.(y)x", 10],
  ["Θ and Greek names", "(" + L + "θ." + L + "α.(θ)α)(α)θ", 10],
  ["a step too large", "(" + L + "x." + "(x)".repeat(1999) + "x)" + "(y)".repeat(1050) + "y", 10],
];

const dist = process.argv[2];
if (!dist) {
  console.error("usage: tst_engineback.js DIST");
  process.exit(2);
}
const freshbetaengine = engineloader(dist);

function pass(engine, text) {
  const length = engine.lengthBytesUTF8(text);
  const block = engine._malloc(length + 1);
  engine.stringToUTF8(text, block, length + 1);
  return { block, length };
}

// The marks of the last click (or Back) as text, one entry for each line of the click:
// what the step put in (":1"), then the redex's abstraction (":2") and argument (":4"), each
// as its first and last-plus-one column. The engine lays them out line after line: the
// count n of the step's ranges, their 2n numbers, then 0, or 1 and the redex's four.
function marks(engine, count) {
  const at = engine._webmarks() / 4;
  const numbers = engine.HEAPU32.subarray(at, at + engine._webmarkslength());
  const lines = [];
  for (let p = 0, line = 0; line < count; ++line) {
    let text = "";
    const n = numbers[p++];
    for (let k = 0; k < n; ++k, p += 2) text += " " + numbers[p] + "-" + numbers[p + 1] + ":1";
    if (numbers[p++] !== 0) {
      text += " " + numbers[p] + "-" + numbers[p + 1] + ":2 " + numbers[p + 2] + "-" + numbers[p + 3] + ":4";
      p += 4;
    }
    lines.push(text);
  }
  return lines;
}

// One click as the worker makes it: its lines (without their breaks), their marks and
// whether the arrow stays.
function click(engine, typed) {
  const text = passunits(engine, typed);
  const address = engine._webclick(text.block, text.length);
  engine._free(text.block);
  const added = clicklines(engine, address, typed);
  return { lines: added, marks: marks(engine, added.length), arrowstays: engine._webarrowstays() !== 0 };
}

// Back to line, a term line as the transcript shows it.
function back(engine, line) {
  const text = pass(engine, line);
  const ok = engine._webback(text.block, text.length) !== 0;
  engine._free(text.block);
  return ok;
}

// Clicks until the arrow goes or limit clicks; the lines added and their marks, and the
// arrow at the end.
function clickon(engine, lines, linemarks, limit) {
  let arrowstays = true;
  for (let clicks = 0; arrowstays && clicks < limit; ++clicks) {
    const result = click(engine, "");
    result.lines.forEach((line, i) => {
      lines.push(line);
      linemarks.push(result.marks[i] ?? "");
    });
    arrowstays = result.arrowstays;
  }
  return arrowstays;
}

// The redex's marks alone (looks 2 and 4) of a line's marks.
const redexof = (linemarks) => (linemarks ?? "").split(" ").filter((m) => /:[24]$/.test(m)).join(" ");

const report = new reportrec();
const check = (condition, what) => report.check(condition, what);

async function main() {
  const engine = await freshbetaengine();
  for (const [name, input, limit] of cases) {
    engine._webnewterm();
    const first = click(engine, input);
    const clicked = first.lines;
    const clickedmarks = first.lines.map((_, i) => first.marks[i] ?? "");
    const endedwitharrow = first.arrowstays && clickon(engine, clicked, clickedmarks, limit);
    check(!endedwitharrow, name + ": ends within " + limit + " clicks");
    check(clickedmarks.some((m) => /:1/.test(m)) || clicked.length < 4 || name.includes("large"),
          name + ": the steps mark what they put in");
    // Back to each term line in turn, from the newest: the clicks after it make the rest,
    // with the same marks; Back shows the line's redex as its click did.
    for (let at = clicked.length - 2; at >= 0; --at) {
      if (!back(engine, clicked[at])) {
        check(clicked[at + 1] === "TERM TOO LARGE" && at === 0,
              name + ": Back to line " + at + " is refused: " + clicked[at].slice(0, 60));
        continue;
      }
      check(engine._webarrowstays() === 1, name + ": the arrow stays after Back to line " + at);
      check(redexof(marks(engine, 1)[0]) === redexof(clickedmarks[at]),
            name + ": Back to line " + at + " marks its redex: " + marks(engine, 1)[0] + " | " + clickedmarks[at]);
      const again = clicked.slice(0, at + 1);
      const againmarks = clickedmarks.slice(0, at + 1);
      clickon(engine, again, againmarks, limit);
      const differs = again.findIndex((line, i) => line !== clicked[i]);
      check(again.length === clicked.length && differs < 0,
            name + ": Back to line " + at + ", then clicks: line " + differs + " " +
            JSON.stringify(again[differs]?.slice(0, 80)));
      const marksdiffer = againmarks.findIndex((m, i) => i > at && m !== clickedmarks[i]);
      check(marksdiffer < 0, name + ": Back to line " + at + ", then clicks: the marks of line " + marksdiffer +
            ": " + againmarks[marksdiffer] + " | " + clickedmarks[marksdiffer]);
      if (report.problems.length > 3) break;  // one broken case says enough
    }
    report.end(name);
  }
  // A line that is no term: refused, and the term is forgotten: the next click reads the
  // input line again.
  check(!back(engine, "λx."), "a broken line is refused");
  check(engine._webarrowstays() === 0, "no arrow after a refused Back");
  const fresh = click(engine, "(λx.x)y");
  check(fresh.lines.join("|") === "(λx.x)y|->  y", "a click after a refused Back reads the input: " + fresh.lines);
  report.end("Back to a line that is no term");
  process.exit(report.finish());
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
