// The engine's thread: loads the WebAssembly engine and answers the page's messages one at
// a time, so that a long step never blocks the page. It also wraps the lines it returns
// into rows, as the transcript's view would, so that the page's thread never walks a line.
//   {op: "layout", font, width} -> nothing: the lines from now on are wrapped at width
//   {op: "click", id, typed}  -> {op: "piece", text}..., {op: "click", id, lines, arrowstays,
//                                 marks, breaks, width}
//     lines: the lines that the click adds, without breaks; a line longer than piecelength
//     comes as its count of pieces, sent before in messages of their own (longtext.js)
//     marks: for each line {own, redex}: own a Uint32Array of the ranges (first and
//     last-plus-one UTF-16 unit) of what the step put in, in order; redex null, or the
//     next redex's abstraction and argument as two such ranges
//     breaks: for each line an Int32Array, the first column of each row after the first,
//     wrapped at width (0 and no breaks before the first layout)
//   {op: "newterm"}           -> nothing
//   {op: "church", id, count} -> {op: "church", id, text}  (text null: nothing to insert)
//   {op: "run", id, typed, max, ms} -> {op: "piece", text}..., {op: "run", id, lines,
//                                 arrowstays, marks, breaks, width, clicks}
//     clicks until the arrow goes, max clicks are made or ms milliseconds have passed; the
//     lines of all those clicks, as a click's answer gives them
//   {op: "back", id, line}    -> {op: "back", id, ok, redex}
//     the term read again from line, a term line as shown; redex as in marks, for that line
// At start it posts {op: "ready"}, or {op: "failed", reason} when the engine cannot load.
// A step that runs out of memory aborts the engine, an error that ends this worker (the
// page starts a fresh one, engine.js).
"use strict";

// The single-file page's worker carries the engine's script and the page's modules that this
// one uses ahead of it, and its WebAssembly in self.betawasm; the served page fetches them
// from beside this file. workermodules.js holds textmetrics.js and longtext.js as plain
// scripts (made by pack.py).
if (typeof betaengine === "undefined") importScripts("betaengine.js", "workermodules.js");
const { piecelength, piecesof } = betamodule_longtext;
const { widthtable, wrap } = betamodule_textmetrics;

const pending = [];
let engine = null;
let layout = null;  // the widths and the width that lines are wrapped at
const decoder = new TextDecoder("utf-8");

// Copies text into the engine's memory as UTF-8; the caller frees the block. (The engine
// runtime's own loops are faster at it than the browser's TextEncoder, which takes two to
// three times as long on a line of megabytes.)
function pass(text) {
  const length = engine.lengthBytesUTF8(text);
  const block = engine._malloc(length + 1);
  engine.stringToUTF8(text, block, length + 1);
  return { block, length, text };
}

// The engine's text at address, of length bytes; null for a null address.
function take(address, length) {
  if (address === 0) return null;
  return decoder.decode(engine.HEAPU8.subarray(address, address + length));
}

// The lines of the engine's text at address, of length bytes, each ended by a line feed.
// Decoded from a copy: TextDecoder reads the engine's memory itself several times slower.
// A click that read the typed line begins its first line with that line as it was passed
// (typed.text, typed.length bytes of UTF-8): only what follows it there is decoded.
function takelines(address, length, typed = null) {
  const skip = typed === null ? 0 : typed.length;
  const bytes = engine.HEAPU8.slice(address + skip, address + length);
  const lines = [];
  for (let start = 0; start < bytes.length;) {
    const end = bytes.indexOf(10, start);
    const text = decoder.decode(bytes.subarray(start, end));
    lines.push(start === 0 && skip > 0 ? typed.text + text : text);
    start = end + 1;
  }
  return lines;
}

// The marks of the last click's lines, laid out by the engine line after line: the count n
// of the ranges of what the step put in, their 2n numbers, then 0, or 1 and the redex's
// abstraction and argument (four numbers). Each list is copied out whole.
function takemarks(count) {
  const at = engine._webmarks() / 4;
  const numbers = engine.HEAPU32.subarray(at, at + engine._webmarkslength());
  const marks = [];
  for (let p = 0, line = 0; line < count; ++line) {
    const n = numbers[p++];
    const own = numbers.slice(p, p + 2 * n);
    p += 2 * n;
    let redex = null;
    if (numbers[p++] !== 0) {
      redex = numbers.slice(p, p + 4);
      p += 4;
    }
    marks.push({ own, redex });
  }
  return marks;
}

// One click of the engine, its lines, marks and rows added to added's lists.
function click(typed, length, added) {
  const reads = length > 0 && engine._webstepstate() === 0;  // this click reads the typed line
  const address = engine._webclick(typed.block, length);
  const lines = takelines(address, engine._webresultlength(), reads ? typed : null);
  // The page, which has the typed line, may take the first line back without it.
  if (reads && added.headtext !== undefined) added.headless = added.lines.length;
  added.marks.push(...takemarks(lines.length));
  for (const line of lines) {
    added.lines.push(line);
    added.breaks.push(layout === null ? new Int32Array(0) : Int32Array.from(wrap(line, layout.width, layout.widths)));
  }
}

// Posts answer with the lines added: a long line goes ahead as its pieces and stands as
// their count; the marks' and rows' arrays are handed over, not copied.
function post(answer, added) {
  const lines = added.lines.map((whole, i) => {
    const line = i === added.headless ? whole.substring(added.headtext.length) : whole;
    if (line.length <= piecelength) return line;
    const pieces = piecesof(line);
    for (const text of pieces) postMessage({ op: "piece", text });
    return pieces.length;
  });
  if (added.headless !== undefined) answer.typedhead = added.headless;
  postMessage({ ...answer, lines, marks: added.marks, breaks: added.breaks, width: layout === null ? 0 : layout.width },
              [...added.marks.map((m) => m.own.buffer), ...added.breaks.map((b) => b.buffer)]);
}

function answer(message) {
  switch (message.op) {
    case "layout":
      layout = { widths: new widthtable(message.font), width: message.width };
      break;
    case "click": {
      const typed = pass(message.typed);
      const added = { lines: [], marks: [], breaks: [], headtext: message.headless ? typed.text : undefined };
      click(typed, typed.length, added);
      engine._free(typed.block);
      post({ op: "click", id: message.id, arrowstays: engine._webarrowstays() !== 0 }, added);
      break;
    }
    case "run": {
      // The first click reads the typed line; the ones after it ignore it.
      const typed = pass(message.typed);
      const added = { lines: [], marks: [], breaks: [], headtext: message.headless ? typed.text : undefined };
      const until = performance.now() + message.ms;
      let clicks = 0;
      let arrowstays = true;
      while (arrowstays && clicks < message.max) {
        click(typed, clicks === 0 ? typed.length : 0, added);
        arrowstays = engine._webarrowstays() !== 0;
        ++clicks;
        if (performance.now() >= until) break;
      }
      engine._free(typed.block);
      post({ op: "run", id: message.id, arrowstays, clicks }, added);
      break;
    }
    case "back": {
      const line = pass(message.line);
      const ok = engine._webback(line.block, line.length) !== 0;
      engine._free(line.block);
      const redex = ok ? takemarks(1)[0].redex : null;
      postMessage({ op: "back", id: message.id, ok, redex }, redex === null ? [] : [redex.buffer]);
      break;
    }
    case "newterm":
      engine._webnewterm();
      break;
    case "church": {
      const count = pass(message.count);
      const address = engine._webchurchnumeral(count.block, count.length);
      engine._free(count.block);
      const text = address === 0 ? null : take(address, engine._webresultlength());
      postMessage({ op: "church", id: message.id, text });
      break;
    }
  }
}

onmessage = (event) => {
  if (engine === null) pending.push(event.data);
  else answer(event.data);
};

const settings = {};
if (self.betawasm) settings.wasmBinary = self.betawasm;
betaengine(settings).then((instance) => {
  engine = instance;
  postMessage({ op: "ready" });
  for (const message of pending.splice(0)) answer(message);
}, (error) => {
  postMessage({ op: "failed", reason: String(error?.message ?? error) });
});
