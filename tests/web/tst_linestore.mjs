#!/usr/bin/env node
// The transcript's store of lines (web/page/linestore.js) from node: texts joined in blocks
// read back as they came, character by character and in slices, whatever Back takes away;
// numbers of many lines share a few typed arrays.
//
//   node tests/web/tst_linestore.mjs DIST
import { createRequire } from "node:module";
import path from "node:path";
import { pathToFileURL } from "node:url";

const dist = process.argv[2];
if (!dist) {
  console.error("usage: tst_linestore.mjs DIST");
  process.exit(2);
}
const { blockcharacters, numberslabs, textblocks, textslice } =
  await import(pathToFileURL(path.resolve(dist, "linestore.js")).href);

const { reportrec } = createRequire(import.meta.url)("./report.js");
const report = new reportrec();
const check = (condition, what) => report.check(condition, what);

// A text of length n whose characters tell their line and column apart, λ and a surrogate
// pair included.
function textof(line, n) {
  const alphabet = "λx.()y" + String.fromCodePoint(0x1d706) + " " + String.fromCharCode(97 + (line % 26));
  let text = "";
  for (let i = 0; text.length < n; ++i) text += alphabet[(i * 7 + line) % alphabet.length];
  return text.substring(0, n);
}

// Every way the views read a text: length, each character, slices at the ends and across
// the middle (reversed and out of range as substring clamps them), and the whole.
function readsas(text, expected, what) {
  check(text.length === expected.length, what + ": length");
  let same = true;
  for (let i = 0; i < expected.length; ++i) same &&= text.charCodeAt(i) === expected.charCodeAt(i);
  check(same, what + ": charCodeAt");
  check(Number.isNaN(text.charCodeAt(-1)) && Number.isNaN(text.charCodeAt(expected.length)),
        what + ": charCodeAt outside");
  const n = expected.length;
  for (const [a, b] of [[0, n], [0, 1], [n - 1, n], [n >> 1, n], [3, n - 3], [n, 0], [-5, n + 5], [n + 1, n + 2]])
    check(text.substring(a, b) === expected.substring(a, b), `${what}: substring(${a}, ${b})`);
  check(text.substring(2) === expected.substring(2), what + ": substring to the end");
  check(String(text) === expected, what + ": the whole");
}

// [name, line lengths, Back after each how many lines (0: never)]
const cases = [
  ["short lines, many blocks", Array.from({ length: 400 }, (_, i) => 1000 + (i * 37) % 3000), 0],
  ["a line that fills a block alone between short ones", [5000, blockcharacters, 7000, 300000, 10], 0],
  ["lines ending a block exactly", [blockcharacters / 2, blockcharacters / 2, 1, blockcharacters - 1, 5], 0],
  ["empty lines", [0, 0, 5, 0, blockcharacters, 0], 0],
  ["Back now and then", Array.from({ length: 300 }, (_, i) => 2000 + (i * 53) % 5000), 7],
];
for (const [name, lengths, backevery] of cases) {
  const blocks = new textblocks();
  const records = [];
  const texts = [];
  lengths.forEach((n, i) => {
    const text = textof(i, n);
    const record = { text };
    records.push(record);
    texts.push(text);
    blocks.add(record);
    if (backevery !== 0 && i % backevery === backevery - 1) {
      blocks.droplast(records.pop());
      texts.pop();
    }
  });
  records.forEach((record, i) => readsas(record.text, texts[i], `${name}, line ${i}`));
  // The texts kept as strings: those still waiting for a block, less than a block in all,
  // and any that fills a block alone.
  let waiting = 0;
  const joined = new Set();
  for (const record of records) {
    if (record.text instanceof textslice) joined.add(record.text.block);
    else if (record.text.length < blockcharacters) waiting += record.text.length;
  }
  check(waiting < blockcharacters, `${name}: ${waiting} characters not in a block`);
  for (const block of joined) check(block.length >= blockcharacters, `${name}: a block of ${block.length}`);
  const total = texts.reduce((sum, text) => sum + (text.length < blockcharacters ? text.length : 0), 0);
  check(joined.size <= Math.ceil(total / blockcharacters), `${name}: ${joined.size} blocks for ${total} characters`);
  report.end(name);
}

// A text that is not a string (a long line in pieces) stays as it came.
{
  const blocks = new textblocks();
  const long = { length: 10, charCodeAt: () => 120, substring: () => "x" };
  const record = { text: long };
  blocks.add(record);
  for (let i = 0; i < 3; ++i) blocks.add({ text: textof(i, blockcharacters / 2) });
  check(record.text === long, "a text in pieces stays as it came");
  report.end("a text in pieces");
}

// Numbers: each line's read back as given; lines share a few arrays; empty and long ones.
{
  const slabs = new numberslabs(Int32Array, 1024);
  const empty = new Int32Array(0);
  const given = Array.from({ length: 600 }, (_, i) => Array.from({ length: i % 11 }, (_, k) => i * 100 + k));
  given.push(Array.from({ length: 700 }, (_, k) => -k));
  const views = given.map((numbers) => slabs.add(numbers, empty));
  check(views.every((view, i) => view.length === given[i].length && given[i].every((v, k) => view[k] === v)),
        "numbers read back as given");
  check(views.every((view, i) => given[i].length !== 0 || view === empty), "no numbers: the empty array");
  const buffers = new Set(views.filter((view) => view.length !== 0).map((view) => view.buffer));
  const total = given.reduce((sum, numbers) => sum + numbers.length, 0);
  check(buffers.size <= Math.ceil(total / 512) + 1, `${buffers.size} arrays for ${given.length} lines`);
  check(views.at(-1).buffer.byteLength === 700 * 4, "a long list has an array of its own");
  const typed = slabs.add(new Int32Array([5, 6, 7]), empty);
  check(typed.length === 3 && typed[2] === 7, "a typed array's numbers");
  // A long array handed over whole is kept as it is; a long view of a larger one is copied,
  // so that it does not keep the larger one alive.
  const handed = Int32Array.from({ length: 700 }, (_, k) => k);
  check(slabs.add(handed, empty) === handed, "a long array of its own is kept, not copied");
  const larger = new Int32Array(2000).fill(9);
  const part = slabs.add(larger.subarray(100, 900), empty);
  check(part.length === 800 && part[799] === 9 && part.buffer.byteLength === 800 * 4, "a long view is copied");
  report.end("numbers in shared arrays");
}

process.exit(report.finish());
