// The engine's thread: loads the WebAssembly engine and answers the page's messages one at
// a time, so that a long step never blocks the page. The lines it returns come with their
// rows, wrapped as the transcript's view would wrap them, so that the page's thread never
// walks a line: the engine wraps the lines whose characters' advances it has, this thread
// the others.
//   {op: "layout", font, width} -> nothing: the lines from now on are wrapped at width
//   {op: "click", id, typed, typedlength}
//                             -> {op: "click", id, chunk, arrowstays, typed}
//     typed: an ArrayBuffer with the input line as typed, its typedlength UTF-16 units
//     first; it is handed over, and comes back in the answer for the next question (or the
//     line as a string, for a caller that keeps no buffer)
//     chunk: the lines that the click adds, as the transcript keeps them (transcript.js):
//     {text, starts, marks, markstarts, breaks, breakstarts, redex, typedhead, width}, the
//     texts joined each ended by a line feed, decoded once; the line that begins with the
//     typed line (typedhead, its index, or -1) comes without it. marks: the ranges (first
//     and last-plus-one UTF-16 unit) of what each step put in; redex: null, or the next
//     redex's abstraction and argument in the newest line as two such ranges; breaks: the
//     first column of each row after the first, wrapped at width (0 and no breaks before
//     the first layout)
//   {op: "newterm"}           -> nothing, or {op: "oversized"} when the engine's memory has
//                                grown past what a fresh engine takes (oversized)
//   {op: "church", id, count} -> {op: "church", id, text}  (text null: nothing to insert)
//   {op: "run", id, typed, typedlength, max, nextmax, ms} -> {op: "run", id, chunk,
//                                 arrowstays, typed, clicks}
//     clicks until the arrow goes, max clicks are made or ms milliseconds have passed; the
//     lines of all those clicks in one chunk, as a click's answer gives them. The next
//     batch (of nextmax clicks, max when not given; none for 0) is made at once, ahead of its
//     question (typed empty), which it then answers.
//   {op: "back", id, line}    -> {op: "back", id, ok, redex}
//     the term read again from line, a term line as shown; redex as in marks, for that line
//   {op: "check", id, text, steps} -> {op: "check", id, verdicts, end}
//     the derivation text judged line by line by the engine, steps bounding the search on a
//     wrong line; verdicts: for each line that has one {line, right, key, words, expected},
//     up to the first wrong one; end: {right, key, words, line} for the whole (line: the
//     wrong one, 0 for none)
//   {op: "define", names, terms} -> nothing
//     the user's definitions, the whole set, known from now on when a normal form is
//     recognised (webdefine)
//   {op: "read", id, texts}   -> {op: "read", id, results}
//     whether each text is a term, read as the input line is, building nothing: results[i]
//     is {ok, column, expected}: for a text that is none, the column where the reader
//     stopped (in characters, from 1) and what it expected there (readexpect's value, or -1
//     for a character that the code page lacks)
//   {op: "tree", id, line, own} -> {op: "tree", id, count, flags, sizes, names, runs, tails,
//                                   nametext}
//     the outline of the term of line, a term line as shown, whose own marks (as in marks)
//     are own, node after node in print order (webtree, betaweb.cpp); count -1: no term
// The answers to clicks and runs and "ready" carry memory: the engine's memory in bytes.
// At start it posts {op: "ready"}, or {op: "failed", reason} when the engine cannot load.
// A step that runs out of memory aborts the engine, an error that ends this worker (the
// page starts a fresh one, engine.js).
"use strict";

// The single-file page's worker carries the engine's script and the page's modules that this
// one uses ahead of it, and its WebAssembly in self.betawasm; the served page fetches them
// from beside this file. workermodules.js holds textmetrics.js (and longtext.js) as plain
// scripts (made by pack.py).
if (typeof betaengine === "undefined") importScripts("betaengine.js", "workermodules.js");
const { widthtable, wrap } = betamodule_textmetrics;

const pending = [];
let engine = null;
let layout = null;
let ahead = null;   // the next batch of a run, made before it was asked for (runbatch)
// The engine's memory past which New term asks for a fresh engine (bytes); one that has
// held no large term takes about 16 MB.
const oversized = 32 << 20;  // the widths and the width that lines are wrapped at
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

// Numbers of a kind gathered one by one or a list at a time, in an array that grows.
class numbers {
  constructor(type) {
    this.array = new type(1024);
    this.length = 0;
  }

  room(n) {
    if (this.length + n <= this.array.length) return;
    const grown = new this.array.constructor(Math.max(2 * this.array.length, this.length + n));
    grown.set(this.array.subarray(0, this.length));
    this.array = grown;
  }

  push(value) {
    this.room(1);
    this.array[this.length++] = value;
  }

  append(list) {
    this.room(list.length);
    this.array.set(list, this.length);
    this.length += list.length;
  }

  take() {
    return this.array.slice(0, this.length);
  }
}

// The lines of the clicks of one answer, gathered as the engine makes them: its text as it
// is (UTF-8, each line ended by a line feed), copied out of the engine's memory click by
// click, and the lines' marks and rows in flat lists; decoded at once when sent (chunk).
class batch {
  constructor() {
    this.bytes = [];
    this.lines = 0;
    this.marks = new numbers(Uint32Array);
    this.markstarts = new numbers(Uint32Array);
    this.breaks = new numbers(Int32Array);
    this.breakstarts = new numbers(Uint32Array);
    this.markstarts.push(0);
    this.breakstarts.push(0);
    this.notes = [];        // what each line means (faces' words), "" for nothing
    this.stop = 0;          // where the reading of a refused line stopped: its column, 0 for none
    this.redex = null;      // the next redex in the newest line
    this.typedhead = -1;    // the line that begins with the typed line, which the text leaves out
  }

  // The lines as the page keeps them (transcript.js), the typed line still left out.
  chunk() {
    const bytes = this.bytes.length === 1 ? this.bytes[0] : new Uint8Array(this.bytes.reduce((n, b) => n + b.length, 0));
    if (this.bytes.length !== 1) this.bytes.reduce((at, b) => (bytes.set(b, at), at + b.length), 0);
    const text = decoder.decode(bytes);
    const starts = new Uint32Array(this.lines + 1);
    for (let k = 0, at = 0; k < this.lines; ++k) {
      at = text.indexOf("\n", at) + 1;
      starts[k + 1] = at;
    }
    return { text, starts, marks: this.marks.take(), markstarts: this.markstarts.take(), breaks: this.breaks.take(),
             breakstarts: this.breakstarts.take(), redex: this.redex, typedhead: this.typedhead,
             notes: this.notes, stop: this.stop,
             width: layout === null ? 0 : layout.width };
  }
}

// One click of the engine, its lines, marks and rows added to the batch.
function click(typed, length, added) {
  const address = engine._webclick(typed.block, length);
  const size = engine._webresultlength();
  const bytes = engine.HEAPU8.slice(address, address + size);
  const ends = [];
  for (let at = bytes.indexOf(10); at >= 0; at = bytes.indexOf(10, at + 1)) ends.push(at);
  const head = engine._webtypedline();
  if (head >= 0) added.typedhead = added.lines + head;
  // The marks, line after line: the count n of the ranges of what the step put in, their
  // 2n numbers, then 0, or 1 and the redex's abstraction and argument (four numbers).
  const at = engine._webmarks() >> 2;
  const marks = engine.HEAPU32.subarray(at, at + engine._webmarkslength());
  added.redex = null;
  for (let p = 0, line = 0; line < ends.length; ++line) {
    const n = marks[p++];
    added.marks.append(marks.subarray(p, p + 2 * n));
    added.markstarts.push(added.marks.length);
    p += 2 * n;
    if (marks[p++] !== 0) {
      if (line === ends.length - 1) added.redex = marks.slice(p, p + 4);
      p += 4;
    }
  }
  // The rows, line after line: the count n of a line's breaks and the n breaks, or -1 for a
  // line whose characters' advances the engine lacks, which is wrapped here.
  const from = engine._webrows() >> 2;
  const rows = engine.HEAP32.subarray(from, from + engine._webrowslength());
  for (let p = 0, line = 0; line < ends.length; ++line) {
    const n = rows[p++];
    if (layout === null) {
      // no layout yet: the page wraps the lines
    } else if (n >= 0) {
      added.breaks.append(rows.subarray(p, p + n));
    } else {
      let text = decoder.decode(bytes.subarray(line === 0 ? 0 : ends[line - 1] + 1, ends[line]));
      if (line === head) text = typedtext(typed) + text;
      added.breaks.append(wrap(text, layout.width, layout.widths));
    }
    added.breakstarts.push(added.breaks.length);
    p += Math.max(n, 0);
  }
  added.bytes.push(bytes);
  added.lines += ends.length;
  // What each line means, one note a line, and where a refused line's reading stopped.
  const notesat = engine._webnotes();
  const notes = decoder.decode(engine.HEAPU8.subarray(notesat, notesat + engine._webnoteslength())).split("\n");
  added.notes.push(...notes.slice(0, ends.length));
  const stop = engine._webstopcolumn();
  if (stop !== 0) added.stop = stop;
}

// A run's batch: clicks until the arrow goes, max clicks are made or ms milliseconds have
// passed, the first one reading the typed line; their lines as one chunk.
function runbatch(typed, max, ms) {
  const added = new batch();
  const until = performance.now() + ms;
  let clicks = 0;
  let arrowstays = true;
  while (arrowstays && clicks < max) {
    click(typed, clicks === 0 ? typed.length : 0, added);
    arrowstays = engine._webarrowstays() !== 0;
    ++clicks;
    if (performance.now() >= until) break;
  }
  return { chunk: added.chunk(), arrowstays, clicks };
}

// Posts answer with the lines of chunk and the typed line's buffer back: the buffer and the
// chunk's arrays are handed over, not copied.
function post(answer, chunk, typed) {
  postMessage({ ...answer, chunk, typed: typed.buffer, memory: engine.HEAPU8.length },
              [typed.buffer, chunk.starts.buffer, chunk.marks.buffer, chunk.markstarts.buffer, chunk.breaks.buffer,
               chunk.breakstarts.buffer, ...(chunk.redex === null ? [] : [chunk.redex.buffer])]);
}

// "layout": the font and width that lines are wrapped at.
function answerlayout(message) {
  setlayout(message.font, message.width);
}

// "click": one click on the typed line or the term under reduction.
function answerclick(message) {
  const typed = passunits(message.typed, message.typedlength);
  const added = new batch();
  click(typed, typed.length, added);
  engine._free(typed.block);
  post({ op: "click", id: message.id, arrowstays: engine._webarrowstays() !== 0 }, added.chunk(), typed);
}

// "run": a batch of clicks, and the next batch made ahead while the page shows this one.
function answerrun(message) {
  // The batch made ahead, or a fresh one, whose first click reads the typed line.
  const typed = passunits(message.typed, message.typedlength);
  const made = ahead !== null && typed.length === 0 ? ahead : runbatch(typed, message.max, message.ms);
  ahead = null;
  engine._free(typed.block);
  post({ op: "run", id: message.id, arrowstays: made.arrowstays, clicks: made.clicks }, made.chunk, typed);
  // While the page shows these lines, the next batch is made: a run's batches follow
  // one another at once. Stop ends this thread, and the page then reads the term
  // again from the lines it has shown, so a batch made ahead is never taken wrongly.
  const nextmax = message.nextmax ?? message.max;
  if (made.arrowstays && nextmax > 0) {
    const none = passunits("", 0);
    ahead = runbatch(none, nextmax, message.ms);
    engine._free(none.block);
  }
}

// "back": the term of a line shown before becomes the term under reduction.
function answerback(message) {
  ahead = null;
  const line = pass(message.line);
  const ok = engine._webback(line.block, line.length) !== 0;
  engine._free(line.block);
  const at = engine._webmarks() >> 2;
  const redex = ok && engine.HEAPU32[at + 1] !== 0 ? engine.HEAPU32.slice(at + 2, at + 6) : null;
  postMessage({ op: "back", id: message.id, ok, redex }, redex === null ? [] : [redex.buffer]);
}

// "check": a derivation judged line by line, its records taken apart.
function answercheck(message) {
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
}

// "read": whether each of the texts is a term, and where the reading of one that is not stopped.
function answerread(message) {
  const results = message.texts.map((text) => {
    const passed = passunits(text);
    const ok = engine._webreadterm(passed.block, passed.length) !== 0;
    engine._free(passed.block);
    return ok ? { ok, column: 0, expected: 0 }
              : { ok, column: engine._webreadstop(), expected: engine._webreadexpected() };
  });
  postMessage({ op: "read", id: message.id, results });
}

// "define": the user's definitions, the whole set, for recognising normal forms; no answer.
function answerdefine(message) {
  engine._webforgetdefinitions();
  message.names.forEach((name, i) => {
    const named = pass(name);
    const term = passunits(message.terms[i]);
    engine._webdefine(named.block, named.length, term.block, term.length);
    engine._free(named.block);
    engine._free(term.block);
  });
}

// "tree": the outline of a term line, its arrays handed over.
function answertree(message) {
  const line = pass(message.line);
  const own = engine._malloc(4 * message.own.length + 4);
  engine.HEAPU32.set(message.own, own >> 2);
  const count = engine._webtree(line.block, line.length, own, message.own.length / 2);
  engine._free(own);
  engine._free(line.block);
  if (count < 0) {
    postMessage({ op: "tree", id: message.id, count: -1 });
    return;
  }
  const u32 = (address) => engine.HEAPU32.slice(address >> 2, (address >> 2) + count);
  const flagsat = engine._webtreeflags() >> 1;
  const outline = { flags: engine.HEAPU16.slice(flagsat, flagsat + count), sizes: u32(engine._webtreesizes()),
                    names: u32(engine._webtreenames()), runs: u32(engine._webtreeruns()),
                    tails: u32(engine._webtreetails()) };
  const nametext = take(engine._webtreenametext(), engine._webtreenametextlength());
  postMessage({ op: "tree", id: message.id, count, ...outline, nametext },
              Object.values(outline).map((array) => array.buffer));
}

// "newterm": the term under reduction dropped.
function answernewterm() {
  ahead = null;
  engine._webnewterm();
  // The WebAssembly memory never shrinks: after a large term only a fresh engine gives
  // it back.
  if (engine.HEAPU8.length > oversized) postMessage({ op: "oversized" });
}

// "church": the Church numeral of a count, as text.
function answerchurch(message) {
  const count = pass(message.count);
  const address = engine._webchurchnumeral(count.block, count.length);
  engine._free(count.block);
  const text = address === 0 ? null : take(address, engine._webresultlength());
  postMessage({ op: "church", id: message.id, text });
}

// The handler of each kind of message from the page; other kinds are ignored.
const handlers = new Map([
  ["layout", answerlayout], ["click", answerclick], ["run", answerrun], ["back", answerback],
  ["check", answercheck], ["read", answerread], ["tree", answertree], ["newterm", answernewterm],
  ["church", answerchurch], ["define", answerdefine],
]);

// Answers one message from the page.
function answer(message) {
  handlers.get(message.op)?.(message);
}

onmessage = (event) => {
  if (engine === null) pending.push(event.data);
  else answer(event.data);
};

const settings = {};
if (self.betawasm) settings.wasmBinary = self.betawasm;
betaengine(settings).then((instance) => {
  engine = instance;
  postMessage({ op: "ready", memory: engine.HEAPU8.length });
  for (const message of pending.splice(0)) answer(message);
}, (error) => {
  postMessage({ op: "failed", reason: String(error?.message ?? error) });
});
