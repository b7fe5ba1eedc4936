// The engine's messages: the worker that holds the engine, and the count of questions not
// answered yet, which the page's data-busy attribute shows (the tests wait on it).
//   {op: "click", id, typed}  -> {op: "click", id, lines, arrowstays}
//   {op: "newterm"}           -> nothing
//   {op: "church", id, count} -> {op: "church", id, text}  (text null: nothing to insert)
//   {op: "run", id, typed, max, ms} -> {op: "run", id, lines, arrowstays, clicks}
//   {op: "back", id, line}    -> {op: "back", id, ok}
// At start the worker posts {op: "ready"}, or {op: "failed", reason} when the engine cannot
// load.

let outstanding = 0;  // questions to the engine not answered yet

// The engine did not start: the page says why (startfailure.js), and asks nothing more.
function fail(kind, detail) {
  outstanding = 0;
  globalThis.betastartfailed(kind, detail);
}

// The worker's script: the page's own file, or the one that the single-file page carries.
function startworker() {
  if (typeof WebAssembly !== "object") {
    fail("nowebassembly");
    return null;
  }
  try {
    const started = new Worker(globalThis.betaworkerurl ?? "worker.js");
    started.onerror = (event) => {
      event.preventDefault();
      fail("missing", event.message);
    };
    return started;
  } catch (error) {
    fail(location.protocol === "file:" ? "fromdisk" : "missing", error.message);
    return null;
  }
}

const worker = startworker();

// Sends a question whose answer is due; the answer goes to the handler given to listen.
export function ask(message) {
  if (worker === null || document.body.dataset.failed) return;
  ++outstanding;
  document.body.dataset.busy = "1";
  worker.postMessage(message);
}

// Sends a message that has no answer.
export function tell(message) {
  if (worker !== null && !document.body.dataset.failed) worker.postMessage(message);
}

// Hands every answer to handlers[answer.op]; "ready" once, when the engine has loaded.
export function listen(handlers) {
  if (worker === null) return;
  worker.onmessage = (event) => {
    const answer = event.data;
    if (answer.op === "failed") {
      fail("missing", answer.reason);
      return;
    }
    if (answer.op === "ready") {
      document.body.dataset.busy = outstanding === 0 ? "0" : "1";
      document.body.dataset.ready = "1";
    } else if (--outstanding === 0) {
      document.body.dataset.busy = "0";
    }
    handlers[answer.op]?.(answer);
  };
}
