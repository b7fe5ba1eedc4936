// The engine's thread: loads the WebAssembly engine and answers the page's messages one at
// a time, so that a long step never blocks the page. The lines it returns come with their
// rows, wrapped as the transcript's view would wrap them, so that the page's thread never
// walks a line: the engine wraps the lines whose characters' advances it has, this thread
// the others.
//   {op: "layout", font, width} -> nothing: the lines from now on are wrapped at width
//   {op: "click", id, typed, typedlength}
//                             -> {op: "piece", text}..., {op: "click", id, lines, arrowstays,
//                                 marks, breaks, width, typedhead, typed}
//     typed: an ArrayBuffer with the input line as typed, its typedlength UTF-16 units
//     first; it is handed over, and comes back in the answer for the next question (or the
//     line as a string, for a caller that keeps no buffer)
//     lines: the lines that the click adds, without breaks; a line longer than piecelength
//     comes as its count of pieces, sent before in messages of their own (longtext.js).
//     The line that begins with the typed line (typedhead, its index, or undefined) comes
//     without it, cut into pieces as the whole line would be after the typed line's.
//     marks: for each line {own, redex}: own a Uint32Array of the ranges (first and
//     last-plus-one UTF-16 unit) of what the step put in, in order; redex null, or the
//     next redex's abstraction and argument as two such ranges
//     breaks: for each line an Int32Array, the first column of each row after the first,
//     wrapped at width (0 and no breaks before the first layout)
//   {op: "newterm"}           -> nothing
//   {op: "church", id, count} -> {op: "church", id, text}  (text null: nothing to insert)
//   {op: "run", id, typed, typedlength, max, ms} -> {op: "piece", text}..., {op: "run", id,
//                                 lines, arrowstays, marks, breaks, width, typedhead, typed,
//                                 clicks}
//     clicks until the arrow goes, max clicks are made or ms milliseconds have passed; the
//     lines of all those clicks, as a click's answer gives them
//   {op: "back", id, line}    -> {op: "back", id, ok, redex}
//     the term read again from line, a term line as shown; redex as in marks, for that line
//   {op: "check", id, text, steps} -> {op: "check", id, verdicts, end}
//     the derivation text judged line by line by the engine, steps bounding the search on a
//     wrong line; verdicts: for each line that has one {line, right, key, words, expected},
//     up to the first wrong one; end: {right, key, words, line} for the whole (line: the
//     wrong one, 0 for none)
//   {op: "read", id, texts}   -> {op: "read", id, results}
//     whether each text is a term, read as the input line is, building nothing: results[i]
//     is {ok, column, expected}: for a text that is none, the column where the reader
//     stopped (in characters, from 1) and what it expected there (readexpect's value, or -1
//     for a character that the code page lacks)
//   {op: "tree", id, line, own} -> {op: "tree", id, count, flags, sizes, names, runs, tails,
//                                   nametext}
//     the outline of the term of line, a term line as shown, whose own marks (as in marks)
//     are own, node after node in print order (webtree, betaweb.cpp); count -1: no term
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
  return { block, length };
}

// Copies the typed line's length UTF-16 units from buffer into the engine's memory, or
// those of typed when it is a string; the caller frees the block.
function passunits(typed, length) {
  if (typeof typed === "string") {
    const units = new Uint16Array(typed.length);
    for (let i = 0; i < typed.length; ++i) units[i] = typed.charCodeAt(i);
    return passunits(units.buffer, typed.length);
  }
  const block = engine._malloc(2 * length + 2);
  engine.HEAPU16.set(new Uint16Array(typed, 0, length), block >> 1);
  return { block, length, buffer: typed };
}

// The text of the typed line, for the rare line that this thread wraps.
function typedtext(typed) {
  const units = new Uint16Array(typed.buffer, 0, typed.length);
  let text = "";
  for (let at = 0; at < units.length; at += 8192) text += String.fromCharCode(...units.subarray(at, at + 8192));
  return text;
}

// The advances of the characters that the engine's lines are made of, measured, and the
// width: the engine wraps such lines itself.
function setlayout(font, width) {
  layout = { font, widths: layout?.font === font ? layout.widths : new widthtable(font), width };
  const units = engine._webcodepageunits() >> 1;
  for (const unit of engine.HEAPU16.slice(units, units + 256))
    if (unit !== 0) layout.widths.advance(String.fromCharCode(unit), 0);
  const table = engine._malloc(8 * 0x10000);
  engine.HEAPF64.set(layout.widths.widths, table >> 3);
  engine._websetlayout(width, table);
  engine._free(table);
}

// The engine's text at address, of length bytes; null for a null address.
function take(address, length) {
  if (address === 0) return null;
  return decoder.decode(engine.HEAPU8.subarray(address, address + length));
}

// The text of bytes[start, end), UTF-8 that the engine made, as pieces of piecelength
// UTF-16 units (the first one first units long, the last one shorter), each decoded from the
// engine's memory as it stands: no string or copy of the whole line is made. A character of
// two units that a cut would split (the engine makes none) sends the line the long way.
function decodepieces(bytes, start, end, first) {
  if (end - start <= first && end - start <= piecelength) return [decoder.decode(bytes.subarray(start, end))];
  const pieces = [];
  let from = start;
  let units = 0;  // of the piece begun at from
  let size = first;
  for (let at = start; at < end; ++at) {
    const byte = bytes[at];
    if ((byte & 0xc0) === 0x80) continue;  // within a character
    if (units === size) {
      pieces.push(decoder.decode(bytes.subarray(from, at)));
      from = at;
      units = 0;
      size = piecelength;
    }
    units += byte >= 0xf0 ? 2 : 1;
    if (units > size) return null;
  }
  pieces.push(decoder.decode(bytes.subarray(from, end)));
  return pieces;
}

// The lines of the engine's text at address, of length bytes, each ended by a line feed:
// each line a string, or a longtext's pieces (an array) when longer than piecelength. The
// line of index typedhead begins with the typed line, of typedlength units, which the text
// leaves out: its first piece fills the last of the typed line's pieces.
function takelines(address, length, typedhead, typedlength) {
  const bytes = engine.HEAPU8.subarray(address, address + length);
  const lines = [];
  for (let start = 0; start < length;) {
    const end = bytes.indexOf(10, start);
    const first = lines.length === typedhead ? piecelength - (typedlength % piecelength) : piecelength;
    const pieces = decodepieces(bytes, start, end, first) ?? piecesof(decoder.decode(bytes.slice(start, end)), first);
    lines.push(pieces.length === 1 ? pieces[0] : pieces);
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

// The rows of the last click's lines, laid out by the engine line after line: the count n
// of a line's breaks and the n breaks, or -1 for a line whose characters' advances it
// lacks, which wrap then wraps here (text(i): line i's text as wrap reads it).
function takerows(count, text) {
  const at = engine._webrows() >> 2;
  const numbers = engine.HEAP32.subarray(at, at + engine._webrowslength());
  const rows = [];
  for (let p = 0, line = 0; line < count; ++line) {
    const n = numbers[p++];
    if (layout === null) rows.push(new Int32Array(0));
    else if (n >= 0) rows.push(numbers.slice(p, p + n));
    else rows.push(Int32Array.from(wrap(text(line), layout.width, layout.widths)));
    p += Math.max(n, 0);
  }
  return rows;
}

// What each of the last click's lines means, one note a line ("" for none), and where the
// reading of a refused line stopped (its column from 1, 0 for none).
function takenotes(count, added) {
  const address = engine._webnotes();
  const notes = decoder.decode(engine.HEAPU8.subarray(address, address + engine._webnoteslength())).split("\n");
  added.notes.push(...notes.slice(0, count));
  const stop = engine._webstopcolumn();
  if (stop !== 0) added.stop = stop;
}

// One click of the engine, its lines, marks, rows and notes added to added's lists.
function click(typed, length, added) {
  const address = engine._webclick(typed.block, length);
  const head = engine._webtypedline();
  const lines = takelines(address, engine._webresultlength(), head, typed.length);
  if (head >= 0) added.typedhead = added.lines.length + head;
  added.marks.push(...takemarks(lines.length));
  added.breaks.push(...takerows(lines.length, (i) => {
    const line = typeof lines[i] === "string" ? [lines[i]] : lines[i];
    return { pieces: i === head ? [typedtext(typed), ...line] : line };
  }));
  added.lines.push(...lines);
  takenotes(lines.length, added);
}

// Posts answer with the lines added and the typed line's buffer back: a long line goes
// ahead as its pieces and stands as their count; the buffer and the marks' and rows'
// arrays are handed over, not copied.
function post(answer, added, typed) {
  const lines = added.lines.map((line) => {
    if (typeof line === "string") return line;
    for (const text of line) postMessage({ op: "piece", text });
    return line.length;
  });
  postMessage({ ...answer, lines, marks: added.marks, breaks: added.breaks, width: layout === null ? 0 : layout.width,
                typedhead: added.typedhead, typed: typed.buffer, notes: added.notes, stop: added.stop ?? 0 },
              [typed.buffer, ...added.marks.map((m) => m.own.buffer), ...added.breaks.map((b) => b.buffer)]);
}

function answer(message) {
  switch (message.op) {
    case "layout":
      setlayout(message.font, message.width);
      break;
    case "click": {
      const typed = passunits(message.typed, message.typedlength);
      const added = { lines: [], marks: [], breaks: [], notes: [] };
      click(typed, typed.length, added);
      engine._free(typed.block);
      post({ op: "click", id: message.id, arrowstays: engine._webarrowstays() !== 0 }, added, typed);
      break;
    }
    case "run": {
      // The first click reads the typed line; the ones after it ignore it.
      const typed = passunits(message.typed, message.typedlength);
      const added = { lines: [], marks: [], breaks: [], notes: [] };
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
      post({ op: "run", id: message.id, arrowstays, clicks }, added, typed);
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
    case "check": {
      const text = pass(message.text);
      const address = engine._webcheck(text.block, text.length, message.steps);
      engine._free(text.block);
      const records = take(address, engine._webresultlength()).split("\n");
      const verdicts = [];
      let end = null;
      for (const record of records) {
        if (record === "") continue;
        const fields = record.split("\x1f");
        if (fields[0] === "end")
          end = { right: fields[1] === "1", key: fields[2], words: fields[3], line: Number(fields[4]) };
        else
          verdicts.push({ line: Number(fields[0]), right: fields[1] === "1", key: fields[2], words: fields[3],
                          expected: fields[4] });
      }
      postMessage({ op: "check", id: message.id, verdicts, end });
      break;
    }
    case "read": {
      const results = message.texts.map((text) => {
        const passed = passunits(text);
        const ok = engine._webreadterm(passed.block, passed.length) !== 0;
        engine._free(passed.block);
        return ok ? { ok, column: 0, expected: 0 }
                  : { ok, column: engine._webreadstop(), expected: engine._webreadexpected() };
      });
      postMessage({ op: "read", id: message.id, results });
      break;
    }
    case "tree": {
      const line = pass(message.line);
      const own = engine._malloc(4 * message.own.length + 4);
      engine.HEAPU32.set(message.own, own >> 2);
      const count = engine._webtree(line.block, line.length, own, message.own.length / 2);
      engine._free(own);
      engine._free(line.block);
      if (count < 0) {
        postMessage({ op: "tree", id: message.id, count: -1 });
        break;
      }
      const u32 = (address) => engine.HEAPU32.slice(address >> 2, (address >> 2) + count);
      const flagsat = engine._webtreeflags() >> 1;
      const outline = { flags: engine.HEAPU16.slice(flagsat, flagsat + count), sizes: u32(engine._webtreesizes()),
                        names: u32(engine._webtreenames()), runs: u32(engine._webtreeruns()),
                        tails: u32(engine._webtreetails()) };
      const nametext = take(engine._webtreenametext(), engine._webtreenametextlength());
      postMessage({ op: "tree", id: message.id, count, ...outline, nametext },
                  Object.values(outline).map((array) => array.buffer));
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
