#!/usr/bin/env node
// The rows of the page's engine (betaengine.js) from node: the engine wraps the lines of a
// click itself, and its rows must be the very rows that the page's own wrap (textmetrics.js)
// makes of the same line with the same advances, at every width: the step lines, the typed
// line, a rejected line with blanks, a step line too long for one row. A line with a
// character whose advance the engine lacks is left to the page.
//
//   node tests/web/tst_enginerows.js DIST
"use strict";

const path = require("path");

const { L, numeral, fact, engineloader, passunits, clicklines } = require("./terms.js");
const { reportrec } = require("./report.js");

const dist = process.argv[2];
if (!dist) {
  console.error("usage: tst_enginerows.js DIST");
  process.exit(2);
}
const freshbetaengine = engineloader(dist);

// [name, input line, clicks]
const cases = [
  ["2 to the power 2", "((" + L + "x." + L + "y.(y)x)" + numeral(2) + ")" + numeral(2), 40],
  ["factorial 2 (renamed binders)", fact(2), 60],
  ["a rejected line with blanks", "(" + L + "x.x)  y z   w", 1],
  ["Greek names and the euro sign", "(" + L + "θ." + L + "α.(θ)α)(€)θ", 3],
  ["a character the engine has no advance for", "(" + L + "x.x)é", 1],
];

// Advances known for the code page's characters only, as the worker gives them: fractional
// as a canvas might give them, so that sums differ by the order they are made in, or whole,
// so that a row can fill the width exactly.
function advancetable(engine, fractional) {
  const table = new Float64Array(0x10000).fill(-1);
  const units = engine._webcodepageunits() >> 1;
  for (const unit of engine.HEAPU16.slice(units, units + 256))
    if (unit !== 0) table[unit] = fractional ? (unit === 32 ? 4.5 : 6.1 + (unit % 7) * 0.37) : unit === 32 ? 4 : 8;
  return table;
}

// The page's measures over the same table; a character not in it measures 9.
function pagewidths(table) {
  return {
    widths: table,
    advance(text, i) {
      const w = table[text.charCodeAt(i)];
      return w < 0 ? 9 : w;
    },
    span(text, from, to) {
      let x = 0;
      for (let i = from; i < to; ++i) x += this.advance(text, i);
      return x;
    },
  };
}

const report = new reportrec();
const check = (condition, what) => report.check(condition, what);

// The engine's rows of the last click, a list for each line (null: left to the page).
function rowsof(engine, count) {
  const at = engine._webrows() >> 2;
  const numbers = engine.HEAP32.subarray(at, at + engine._webrowslength());
  const rows = [];
  for (let p = 0, line = 0; line < count; ++line) {
    const n = numbers[p++];
    rows.push(n < 0 ? null : Array.from(numbers.subarray(p, p + n)));
    p += Math.max(n, 0);
  }
  return rows;
}

async function main() {
  const { wrap } = await import(require("url").pathToFileURL(path.resolve(dist, "textmetrics.js")).href);
  const engine = await freshbetaengine();
  const block = engine._malloc(8 * 0x10000);
  let compared = 0, broken = 0;
  for (const [fractional, width] of [[true, 1], [true, 23.9], [true, 61.7], [true, 200], [true, 1e6],
                                     [false, 8], [false, 40], [false, 64], [false, 100]]) {
    const table = advancetable(engine, fractional);
    const widths = pagewidths(table);
    engine.HEAPF64.set(table, block >> 3);
    engine._websetlayout(width, block);
    for (const [name, input, clicks] of cases) {
      engine._webnewterm();
      for (let click = 0; click < clicks; ++click) {
        const typed = click === 0 ? input : "";
        const text = passunits(engine, typed);
        const address = engine._webclick(text.block, text.length);
        engine._free(text.block);
        const lines = clicklines(engine, address, typed);
        rowsof(engine, lines.length).forEach((rows, i) => {
          const line = lines[i];
          const lacks = [...line].some((c) => table[c.charCodeAt(0)] < 0 || c.length > 1);
          check(rows !== null || lacks, `${name} at ${width}: line ${i} left to the page: ${line.slice(0, 60)}`);
          check(rows === null || !lacks, `${name} at ${width}: line ${i} wrapped with a character it lacks`);
          if (rows === null) return;
          const expected = wrap(line, width, widths);
          ++compared;
          broken += rows.length;
          check(JSON.stringify(rows) === JSON.stringify(expected),
                `${name} at ${width}: line ${i} ${JSON.stringify(line.slice(0, 60))} rows ${rows.slice(0, 8)} ` +
                `where the page has ${expected.slice(0, 8)}`);
        });
        if (engine._webarrowstays() === 0) break;
      }
      report.end(`${name} at ${width}`);
    }
  }
  engine._free(block);
  check(compared > 100 && broken > 1000, `${compared} lines compared, ${broken} rows`);
  report.end("enough lines and rows compared");
  process.exit(report.finish());
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
