// The engine's messages: the worker that holds the engine, and the count of questions not
// answered yet, which the page's data-busy attribute shows (the tests wait on it).
//   {op: "layout", font, width} -> nothing (the lines' rows, worker.js)
//   {op: "click", id, typed}  -> {op: "click", id, lines, arrowstays, marks, breaks, width}
//                                (a long line as a longtext, from the pieces sent before)
//   {op: "newterm"}           -> nothing
//   {op: "church", id, count} -> {op: "church", id, text}  (text null: nothing to insert)
// At start the worker posts {op: "ready", texts}, the palette's texts in the buttons' order.

import { longtext } from "./longtext.js";

let worker = null;
let handlers = {};
let outstanding = 0;  // questions to the engine not answered yet
let settings = null;  // the last layout message, for a fresh worker too
let pieces = [];      // pieces of the long lines of the answer to come
let started = 0;      // engine threads started, which data-engines shows (for the tests)

// Sends a question whose answer is due; the answer goes to the handler given to listen.
export function ask(message) {
  ++outstanding;
  document.body.dataset.busy = "1";
  worker.postMessage(message);
}

// Sends a message that has no answer.
export function tell(message) {
  worker.postMessage(message);
}

// Sends a setting that holds until the next one, in this worker and in any fresh one.
export function configure(message) {
  settings = message;
  worker.postMessage(message);
}

// Hands every answer to handlers[answer.op]; "ready" once each worker has loaded the engine.
export function listen(answerhandlers) {
  handlers = answerhandlers;
}

function start() {
  worker = new Worker("worker.js", { type: "module" });
  document.body.dataset.engines = String(++started);
  if (settings !== null) worker.postMessage(settings);
  worker.onmessage = (event) => {
    const answer = event.data;
    // A piece of a long line is taken alone, in a task of its own.
    if (answer.op === "piece") {
      pieces.push(answer.text);
      return;
    }
    if (answer.op === "click") {
      answer.lines = answer.lines.map((line) =>
        typeof line === "number" ? new longtext(pieces.splice(0, line)) : line);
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

// Ends the engine's thread at once, whatever it does, and starts a fresh one with no term:
// the questions asked of the old one go unanswered. Questions asked meanwhile wait in the
// new worker until its engine has loaded.
export function restart() {
  worker.terminate();
  outstanding = 0;
  pieces = [];
  document.body.dataset.busy = "0";
  start();
}

start();
