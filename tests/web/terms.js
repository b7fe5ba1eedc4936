// What the node scripts of tests/web (tst_engineback.js, tst_enginerows.js, bench_engine.js)
// share: the terms they click, the engine as node loads it, and its click called as the
// page's worker calls it.
"use strict";

const fs = require("fs");
const path = require("path");

const L = "λ";

// The Church numeral of count.
function numeral(count) {
  return L + "f." + L + "x." + "(f)".repeat(count) + "x";
}

// The factorial of the numeral count through Y: many steps, renamings among them.
function fact(count) {
  const l = L;
  return "((" + l + "f.(" + l + "x.(f)(x)x)" + l + "x.(f)(x)x)" + l + "r." + l + "n.(((" + l +
    "n.((n)" + l + "u." + l + "t." + l + "e.e)" + l + "t." + l + "e.t)n)" + l + "f." + l +
    "x.(f)x)((" + l + "m." + l + "n." + l + "f.(m)(n)f)n)(r)(" + l + "n." + l + "f." + l +
    "x.(((n)" + l + "g." + l + "h.(h)(g)f)" + l + "u.x)" + l + "u.u)n)" + numeral(count);
}

// The engine of the page built in dist: a function that makes a fresh one (a promise). The
// engine is built for a worker: it finds its folder through self.location and takes the
// module's bytes from wasmBinary instead of fetching them.
function engineloader(dist) {
  globalThis.self = { location: { href: "file://" + path.resolve(dist) + "/" } };
  const betaengine = require(path.resolve(dist, "betaengine.js"));
  const wasmBinary = fs.readFileSync(path.join(dist, "betaengine.wasm"));
  return () => betaengine({ wasmBinary });
}

// Copies typed into the engine's memory as its UTF-16 units, as the worker does; the caller
// frees the block.
function passunits(engine, typed) {
  const block = engine._malloc(2 * typed.length + 2);
  for (let i = 0; i < typed.length; ++i) engine.HEAPU16[(block >> 1) + i] = typed.charCodeAt(i);
  return { block, length: typed.length };
}

// The lines of the click that returned address, as the page shows them: the typed line put
// back in front of the line that begins with it (webtypedline), which the engine leaves out.
function clicklines(engine, address, typed) {
  const text = new TextDecoder("utf-8").decode(engine.HEAPU8.subarray(address, address + engine._webresultlength()));
  const lines = text.split("\n").slice(0, -1);
  const head = engine._webtypedline();
  if (head >= 0) lines[head] = typed + lines[head];
  return lines;
}

module.exports = { L, numeral, fact, engineloader, passunits, clicklines };
