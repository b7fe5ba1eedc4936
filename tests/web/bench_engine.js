#!/usr/bin/env node
// Timings and memory of the page's engine (betaengine.js and betaengine.wasm) driven from
// node directly, without a browser or the page: how long a fresh engine takes to start, the
// first click on (λx.x)y with the memory it leaves, the clicks of factorial 5 to its normal
// form, and the first clicks on terms of a million nodes. By hand (never a test):
//
//   node tests/web/bench_engine.js DIST [--runs N]
//
// Every case runs in an engine of its own, started fresh as the page's worker is, so that
// the memory figures are those of that case alone. Medians of N runs (5 by default), in
// wall time and in the processor time of the whole process (less shaken by a busy machine).
"use strict";

const fs = require("fs");
const path = require("path");

const { L, numeral, fact, engineloader, passunits, clicklines } = require("./terms.js");

// About nodes nodes, each step giving the same term again: Ω applied to a numeral.
function repeatingterm(nodes) {
  return "((" + L + "x.(x)x)" + L + "x.(x)x)" + numeral(Math.floor((nodes - 13) / 2));
}

const dist = process.argv[2];
if (!dist) {
  console.error("usage: bench_engine.js DIST [--runs N]");
  process.exit(2);
}
const runsat = process.argv.indexOf("--runs");
const runs = runsat > 0 ? Number(process.argv[runsat + 1]) : 5;

const freshbetaengine = engineloader(dist);

// A fresh engine, and the milliseconds it took to be ready.
async function freshengine() {
  const started = performance.now();
  const engine = await freshbetaengine();
  return { engine, ms: performance.now() - started };
}

// The processor time spent in the engine's clicks, in milliseconds.
let enginecpu = 0;

// One click as the worker makes it: the typed line in, the lines out.
function click(engine, typed) {
  const { block, length } = passunits(engine, typed);
  const started = process.cpuUsage();
  const address = engine._webclick(block, length);
  const used = process.cpuUsage(started);
  enginecpu += (used.user + used.system) / 1000;
  engine._free(block);
  const lines = clicklines(engine, address, typed).join("\n") + "\n";
  return { lines, arrowstays: engine._webarrowstays() !== 0 };
}

function megabytes(engine) {
  return engine.HEAPU8.length / 2 ** 20;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function report(name, values, unit, digits) {
  console.log("%s: median %s %s (runs: %s)", name, median(values).toFixed(digits), unit,
              values.map((v) => v.toFixed(digits)).join(", "));
}

// Clicks text's term in a fresh engine until NORMAL FORM or limit clicks; the time of the
// first click and of all, the memory after the first and at the end.
async function playterm(text, limit) {
  const { engine } = await freshengine();
  const before = megabytes(engine);
  const started = performance.now();
  const startedcpu = process.cpuUsage();
  enginecpu = 0;
  let result = click(engine, text);
  const first = performance.now() - started;
  const firstmemory = megabytes(engine);
  let clicks = 1;
  let last = result.lines;
  while (result.arrowstays && clicks < limit) {
    result = click(engine, "");
    ++clicks;
    last = result.lines;
  }
  const all = performance.now() - started;
  const cpu = process.cpuUsage(startedcpu);
  return { before, first, firstmemory, all, cpu: (cpu.user + cpu.system) / 1000, enginecpu,
           clicks, last, memory: megabytes(engine) };
}

async function main() {
  const wasm = fs.statSync(path.join(dist, "betaengine.wasm")).size;
  console.log("betaengine.wasm: %d bytes; node %s", wasm, process.version);

  const starts = [];
  for (let i = 0; i < runs; ++i) starts.push((await freshengine()).ms);
  report("a fresh engine ready", starts, "ms", 1);

  const cases = [
    ["first click on (λx.x)y", "(" + L + "x.x)y", 1],
    ["first click on Ω applied to the numeral 500,000 (10^6 nodes)", repeatingterm(1000000), 1],
    ["two clicks on Ω applied to the numeral 500,000 (10^6 nodes)", repeatingterm(1000000), 2],
    ["first click on the numeral 10^6 applied to g", "(" + numeral(1000000) + ")g", 1],
    ["fact5 to its normal form", fact(5), Infinity],
  ];
  for (const [name, text, limit] of cases) {
    const times = [], cpus = [], enginecpus = [], memories = [], firsts = [];
    let outcome = null;
    for (let i = 0; i < runs; ++i) {
      outcome = await playterm(text, limit);
      times.push(outcome.all);
      cpus.push(outcome.cpu);
      enginecpus.push(outcome.enginecpu);
      firsts.push(outcome.first);
      memories.push(outcome.memory);
    }
    if (outcome.clicks === 0 || outcome.last.length === 0)
      throw new Error(name + ": nothing was measured");
    console.log("%s: %d clicks, last line %s", name, outcome.clicks,
                JSON.stringify(outcome.last.slice(0, 60)));
    report("  all clicks", times, "ms", 1);
    report("  all clicks, processor time", cpus, "ms", 1);
    report("  all clicks, processor time in webclick", enginecpus, "ms", 1);
    if (limit > 1) report("  the first click", firsts, "ms", 1);
    console.log("  memory: %d MB at start, %d MB after the first click, %d MB at the end",
                outcome.before, outcome.firstmemory, median(memories));
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
