// The engine's thread: loads the WebAssembly engine and answers the page's messages one at
// a time, so that a long step never blocks the page.
//   {op: "click", id, typed}  -> {op: "click", id, lines, arrowstays}
//   {op: "newterm"}           -> nothing
//   {op: "church", id, count} -> {op: "church", id, text}  (text null: nothing to insert)
//   {op: "run", id, typed, max, ms} -> {op: "run", id, lines, arrowstays, clicks}
//       clicks until the arrow goes, max clicks are made or ms milliseconds have passed
//   {op: "back", id, line}    -> {op: "back", id, ok}  (the term read again from line)
// At start it posts {op: "ready"}, or {op: "failed", reason} when the engine cannot load.
"use strict";

// The single-file page's worker carries the engine's script ahead of this one and its
// WebAssembly in self.betawasm; the served page fetches both from beside this file.
if (typeof betaengine === "undefined") importScripts("betaengine.js");

const pending = [];
let engine = null;
const decoder = new TextDecoder("utf-8");

// Copies text into the engine's memory as UTF-8; the caller frees the block.
function pass(text) {
  const length = engine.lengthBytesUTF8(text);
  const block = engine._malloc(length + 1);
  engine.stringToUTF8(text, block, length + 1);
  return { block, length };
}

// The engine's text at address, of length bytes; null for a null address.
function take(address, length) {
  if (address === 0) return null;
  return decoder.decode(engine.HEAPU8.subarray(address, address + length));
}

function answer(message) {
  switch (message.op) {
    case "click": {
      const typed = pass(message.typed);
      const address = engine._webclick(typed.block, typed.length);
      engine._free(typed.block);
      const lines = take(address, engine._webresultlength());
      postMessage({ op: "click", id: message.id, lines, arrowstays: engine._webarrowstays() !== 0 });
      break;
    }
    case "run": {
      // The first click reads the typed line; the ones after it ignore it.
      const typed = pass(message.typed);
      const parts = [];
      const until = performance.now() + message.ms;
      let clicks = 0;
      let arrowstays = true;
      while (arrowstays && clicks < message.max) {
        const address = engine._webclick(typed.block, clicks === 0 ? typed.length : 0);
        parts.push(take(address, engine._webresultlength()));
        arrowstays = engine._webarrowstays() !== 0;
        ++clicks;
        if (performance.now() >= until) break;
      }
      engine._free(typed.block);
      postMessage({ op: "run", id: message.id, lines: parts.join(""), arrowstays, clicks });
      break;
    }
    case "back": {
      const line = pass(message.line);
      const ok = engine._webback(line.block, line.length) !== 0;
      engine._free(line.block);
      postMessage({ op: "back", id: message.id, ok });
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
