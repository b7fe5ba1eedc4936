// The engine's thread: loads the WebAssembly engine and answers the page's messages one at
// a time, so that a long step never blocks the page.
//   {op: "click", id, typed}  -> {op: "click", id, lines, arrowstays, marks}
//     marks: a Uint32Array, four numbers a mark: the line's number among those added, the
//     range's first and last-plus-one UTF-16 unit in that line, and its looks (bits: 1 what
//     the step put in, 2 the next redex's abstraction, 4 its argument)
//   {op: "newterm"}           -> nothing
//   {op: "church", id, count} -> {op: "church", id, text}  (text null: nothing to insert)
// At start it posts {op: "ready", texts}, the palette's texts in the buttons' order.
"use strict";

importScripts("betaengine.js");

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
      const at = engine._webmarks() / 4;
      const marks = engine.HEAPU32.slice(at, at + 4 * engine._webmarkcount());
      postMessage({ op: "click", id: message.id, lines, arrowstays: engine._webarrowstays() !== 0, marks },
                  [marks.buffer]);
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

betaengine().then((instance) => {
  engine = instance;
  const texts = [];
  for (let button = 0; ; ++button) {
    const address = engine._webpalettetext(button);
    if (address === 0) break;
    texts.push(take(address, engine._webresultlength()));
  }
  postMessage({ op: "ready", texts });
  for (const message of pending.splice(0)) answer(message);
});
