// The engine's messages: the worker that holds the engine, and the count of questions not
// answered yet, which the page's data-busy attribute shows (the tests wait on it).
//   {op: "layout", font, width} -> nothing (the lines' rows, worker.js)
//   {op: "click", id, typed}  -> {op: "click", id, chunk, arrowstays}
//                                (the lines as the transcript keeps them, worker.js)
//   The typed line goes to the worker as its UTF-16 units in a buffer that the worker hands
//   back with its answer, so that the memory it takes stays the same from click to click.
//   The line that begins with it comes back without it, and the page puts its own text in
//   front, so that a typed line of megabytes is not sent back.
//   {op: "newterm"}           -> nothing, or {op: "oversized"}: the engine holds more memory
//                                than a fresh one, which is then started when nothing is due
//   {op: "church", id, count} -> {op: "church", id, text}  (text null: nothing to insert)
//   {op: "run", id, typed, max, ms} -> {op: "run", id, chunk, arrowstays, clicks}
//                                      (the lines of up to max clicks)
//   {op: "back", id, line}    -> {op: "back", id, ok, redex}
//   {op: "check", id, text, steps} -> {op: "check", id, verdicts, end}  (worker.js)
//   {op: "read", id, texts}   -> {op: "read", id, results}  (results[i]: {ok, column, expected})
//   {op: "tree", id, line, own} -> {op: "tree", id, count, flags, sizes, names, runs, tails,
//                                   nametext}  (the outline of a term line, worker.js)
// At start the worker posts {op: "ready"}, or {op: "failed", reason} when the engine cannot
// load. A worker that dies in a click or a run (its memory exhausted) is replaced by a fresh
// one, and the question is answered {op, id, chunk: null, failed: true}.

let worker = null;
let handlers = {};
let outstanding = 0;  // questions to the engine not answered yet
const settings = new Map();  // the last message of each setting by its op, for a fresh worker too
let started = 0;      // engine threads started, which data-engines shows (for the tests)
let loaded = false;   // the current worker's engine has loaded
let clickdue = null;  // the click or run asked and not answered yet, {op, id, typed}
let typedbuffer = new ArrayBuffer(0);  // for the typed line's units; with the worker meanwhile

// The engine did not start: the page says why (startfailure.js), and asks nothing more.
function fail(kind, detail) {
  outstanding = 0;
  globalThis.betastartfailed(kind, detail);
}

// An error in a worker whose engine had loaded: a step ran out of memory (the engine in
// WebAssembly aborts then). The worker is replaced, and the click that it was doing is
// answered as failed, so that the page says so and the input goes on.
function died(event) {
  event.preventDefault();
  const click = clickdue;
  restart();
  if (click !== null) {
    ++outstanding;  // the failed answer counts as the click's answer
    document.body.dataset.busy = "1";
    deliver({ op: click.op, id: click.id, chunk: null, failed: true });
  }
}

// The typed line put in front of the line that begins with it, which the engine's thread
// leaves out: the lines after it move on by its length.
function withtyped(chunk, typed) {
  const head = chunk.typedhead;
  if (head < 0 || typed.length === 0) return;
  const at = chunk.starts[head];
  chunk.text = chunk.text.substring(0, at) + typed + chunk.text.substring(at);
  for (let k = head + 1; k < chunk.starts.length; ++k) chunk.starts[k] += typed.length;
}

function deliver(answer) {
  if (answer.op === "failed") {
    fail("missing", answer.reason);
    return;
  }
  if (answer.op === "click" || answer.op === "run") {
    const typed = clickdue?.typed ?? "";
    clickdue = null;
    if (answer.typed) typedbuffer = answer.typed;
    if (answer.chunk !== null) withtyped(answer.chunk, typed);
  }
  // The engine's memory, for the tests and the benchmarks.
  if (answer.memory !== undefined) document.body.dataset.enginememory = String(answer.memory);
  if (answer.op === "oversized") {
    if (outstanding === 0) restart();
    return;
  }
  if (answer.op === "ready") {
    loaded = true;
    document.body.dataset.busy = outstanding === 0 ? "0" : "1";
    document.body.dataset.ready = "1";
  } else if (--outstanding === 0) {
    document.body.dataset.busy = "0";
  }
  handlers[answer.op]?.(answer);
}

// The worker's script: the page's own file, or the one that the single-file page carries.
function start() {
  if (typeof WebAssembly !== "object") {
    fail("nowebassembly");
    return;
  }
  loaded = false;
  try {
    worker = new Worker(globalThis.betaworkerurl ?? "worker.js");
  } catch (error) {
    worker = null;
    fail(location.protocol === "file:" ? "fromdisk" : "missing", error.message);
    return;
  }
  document.body.dataset.engines = String(++started);
  worker.onerror = (event) => {
    if (loaded) {
      died(event);
    } else {
      event.preventDefault();
      fail("missing", event.message);
    }
  };
  worker.onmessage = (event) => deliver(event.data);
  for (const message of settings.values()) worker.postMessage(message);
}

// Sends a question whose answer is due; the answer goes to the handler given to listen.
export function ask(message) {
  if (worker === null || document.body.dataset.failed) return;
  ++outstanding;
  document.body.dataset.busy = "1";
  if (message.op === "click" || message.op === "run") {
    clickdue = { op: message.op, id: message.id, typed: message.typed };
    const typed = message.typed;
    if (typedbuffer.byteLength < 2 * typed.length) typedbuffer = new ArrayBuffer(2 * typed.length + 1024);
    const units = new Uint16Array(typedbuffer);
    for (let i = 0; i < typed.length; ++i) units[i] = typed.charCodeAt(i);
    worker.postMessage({ ...message, typed: typedbuffer, typedlength: typed.length }, [typedbuffer]);
    typedbuffer = new ArrayBuffer(0);
    return;
  }
  worker.postMessage(message);
}

// Sends a message that has no answer.
export function tell(message) {
  if (worker !== null && !document.body.dataset.failed) worker.postMessage(message);
}

// Sends a setting that holds until the next one, in this worker and in any fresh one.
export function configure(message) {
  settings.set(message.op, message);
  tell(message);
}

// Hands every answer to handlers[answer.op]; "ready" once each worker has loaded the engine.
export function listen(answerhandlers) {
  handlers = answerhandlers;
}

// Ends the engine's thread at once, whatever it does, and starts a fresh one with no term:
// the questions asked of the old one go unanswered. Questions asked meanwhile wait in the
// new worker until its engine has loaded.
export function restart() {
  if (worker === null || document.body.dataset.failed) return;
  worker.terminate();
  outstanding = 0;
  clickdue = null;
  document.body.dataset.busy = "0";
  start();
}

start();
