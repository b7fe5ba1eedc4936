// The user's own terms: named definitions, each a palette button after the fixed ones that
// inserts its term as they insert theirs. They are kept in the browser, saved to and opened
// from a text file of "name = term" lines, and carried by links (link.js). The Define form
// adds, renames, changes and removes them; the engine checks each term with the reader of
// the input line, building nothing.
import { ask, configure } from "./engine.js";
import { control, isvisible, sedit, setvisible } from "./controls.js";
import { windowlayout } from "./product.js";
import * as form from "./form.js";

const storagekey = "beta-reduction-definitions";
export const namelimit = 32;       // characters of a name
export const termlimit = 65536;    // UTF-16 units of a term
export const countlimit = 500;     // definitions in a set

// The fixed palette's captions, which no definition may take.
const fixednames = new Set(["lb", "ib", "kb", "sb", "yb", "thb", "ob", "nextb", "addb", "multb", "expb", "chb"]
  .map((name) => windowlayout[name].caption));

let definitions = [];  // {name, term}, in the palette's order
let editing = null;    // the definition that the form changes, or null when it adds one
let changed = () => {};  // told of every change of the set (link.js keeps the work)

const userpalette = control("userpalette");
const defineb = control("defineb");
const definebox = control("definebox");
const namefield = control("definename");
const termfield = control("defineterm");
const addb = control("defineaddb");
const cancelb = control("definecancelb");
const message = control("definemessage");
const list = control("definelist");
const fileinput = control("definefile");

// --- Reading terms with the engine.

let nextread = 0;
const reads = new Map();  // question id -> resolve

// Whether each of texts is a term: a promise of [{ok, column, expected}] (worker.js).
export function readterms(texts) {
  if (texts.length === 0) return Promise.resolve([]);
  return new Promise((resolve) => {
    const id = nextread++;
    reads.set(id, resolve);
    ask({ op: "read", id, texts });
  });
}

export function readdone(answer) {
  const resolve = reads.get(answer.id);
  reads.delete(answer.id);
  resolve?.(answer.results);
}

// --- Names and the file's lines.

// Why name cannot name a definition, or "" when it can. other: the definition that it may
// keep its name from (the one being changed), or null; taken false: any of the set's names
// may be taken again (by a definition that replaces it).
export function nameproblem(name, other = null, taken = true) {
  if (name.length === 0) return "Give the definition a name.";
  if ([...name].length > namelimit) return `A name has at most ${namelimit} characters.`;
  if (/[\s=\p{Cc}]/u.test(name)) return "A name has no blanks and no \u201c=\u201d.";
  if (fixednames.has(name)) return `\u201c${name}\u201d is a button of the palette already.`;
  if (taken && definitions.some((d) => d.name === name && d !== other)) return `\u201c${name}\u201d is defined already.`;
  return "";
}

// The lines of a definitions file (or of a link's definitions) read into [{name, term}], or
// {problem, line} for the first line that is none. Blank lines and lines that begin with
// "#" are skipped.
export function parselines(text) {
  const found = [];
  const lines = text.replace(/^\uFEFF/, "").split(/\r\n|[\n\r\u2028\u2029]/);
  for (let i = 0; i < lines.length; ++i) {
    const line = lines[i].trim();
    if (line === "" || line.startsWith("#")) continue;
    const at = line.indexOf("=");
    if (at < 0) return { problem: "A line of a definition reads \u201cname = term\u201d.", line: i + 1 };
    const name = line.slice(0, at).trim();
    const term = line.slice(at + 1).trim();
    let problem = nameproblem(name, null, false);
    if (problem === "" && found.some((d) => d.name === name)) problem = `\u201c${name}\u201d is defined twice.`;
    if (problem === "" && term.length === 0) problem = "Give the definition a term.";
    if (problem === "" && term.length > termlimit) problem = "The term is too long for a definition.";
    if (problem !== "") return { problem, line: i + 1 };
    found.push({ name, term });
  }
  if (found.length > countlimit) return { problem: `At most ${countlimit} definitions.`, line: 0 };
  return found;
}

// The set as the file's text, a line each.
export function formatlines(set = definitions) {
  return set.map((d) => `${d.name} = ${d.term}\n`).join("");
}

// What the reader expected where it stopped, by readexpect's value (term/notation.h).
const expectations = ["a name, \u201c(\u201d or \u201c\u03bb\u201d", "a name after \u201c\u03bb\u201d",
  "a digit", "\u201c.\u201d after the name", "\u201c)\u201d", "the end of the term"];

// Why a term was refused: where the reader stopped, and what it expected there.
function refusal({ column, expected }) {
  if (expected < 0) return `The term is no lambda-term: column ${column} holds a character that terms do not have.`;
  return `The term is no lambda-term: at column ${column} the reader expected ${expectations[expected]}.`;
}

// Checks set's terms with the engine: "" when every one is a term, or why not.
export async function checkterms(set) {
  const results = await readterms(set.map((d) => d.term));
  const bad = results.findIndex((r) => !r.ok);
  if (bad < 0) return "";
  return `\u201c${set[bad].name}\u201d: ${refusal(results[bad])}`;
}

// --- The set.

export function all() {
  return definitions.map((d) => ({ ...d }));
}

// Adds the definitions of set, those of the same name replaced in their place.
export function merge(set) {
  for (const d of set) {
    const same = definitions.find((old) => old.name === d.name);
    if (same) same.term = d.term;
    else definitions.push({ name: d.name, term: d.term });
  }
  if (definitions.length > countlimit) definitions.length = countlimit;
  store();
  show();
}

function store() {
  try {
    if (definitions.length === 0) localStorage.removeItem(storagekey);
    else localStorage.setItem(storagekey, formatlines());
  } catch {
    // no storage for the page (a private window, storage full): the set lasts the visit
  }
  changed();
}

function load() {
  let text;
  try {
    text = localStorage.getItem(storagekey);
  } catch {
    return;
  }
  if (text === null) return;
  const read = parselines(text);
  if (Array.isArray(read)) definitions = read;
}

// --- The palette's buttons and the form's list.

// A button's tooltip: its term, cut when long.
const tooltip = (term) => (term.length <= 200 ? term : term.slice(0, 200) + "\u2026");

function show() {
  // the engine knows the set too, for saying what a normal form is; a fresh engine is told again
  configure({ op: "define", names: definitions.map((d) => d.name), terms: definitions.map((d) => d.term) });
  userpalette.replaceChildren(...definitions.map((d) => {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "hand";
    button.textContent = d.name;
    button.title = tooltip(d.term);
    button.addEventListener("click", () => form.inserttext(d.term));
    return button;
  }));
  userpalette.hidden = definitions.length === 0;
  list.replaceChildren(...definitions.map((d) => {
    const item = document.createElement("li");
    const text = document.createElement("span");
    text.textContent = `${d.name} = ${tooltip(d.term)}`;
    const edit = document.createElement("button");
    edit.type = "button";
    edit.textContent = "Edit";
    edit.setAttribute("aria-label", `Edit ${d.name}`);
    edit.addEventListener("click", () => startedit(d));
    const remove = document.createElement("button");
    remove.type = "button";
    remove.textContent = "Remove";
    remove.setAttribute("aria-label", `Remove ${d.name}`);
    remove.addEventListener("click", () => removedefinition(d));
    item.append(text, edit, remove);
    return item;
  }));
  control("definesaveb").disabled = definitions.length === 0;
}

function say(text) {
  message.textContent = text;
}

// --- The form.

function startedit(d) {
  editing = d;
  namefield.value = d.name;
  termfield.value = d.term;
  addb.textContent = "Change";
  cancelb.hidden = false;
  say(`Changing \u201c${d.name}\u201d: a new name renames it.`);
  namefield.focus();
  namefield.select();
}

function endedit() {
  editing = null;
  addb.textContent = "Add";
  cancelb.hidden = true;
}

function removedefinition(d) {
  const at = definitions.indexOf(d);
  if (at < 0) return;
  definitions.splice(at, 1);
  if (editing === d) endedit();
  store();
  show();
  say(`\u201c${d.name}\u201d removed.`);
  // the focus stays in the list: on the next item's first button, or the form's name
  const buttons = list.querySelectorAll("li button");
  (buttons[Math.min(2 * at, buttons.length - 2)] ?? namefield).focus();
}

async function submit(event) {
  event.preventDefault();
  const name = namefield.value.trim();
  const term = termfield.value.trim();
  const target = editing;
  let problem = nameproblem(name, target);
  if (problem === "" && term.length === 0) problem = "Give the definition a term.";
  if (problem === "" && term.length > termlimit) problem = "The term is too long for a definition.";
  if (problem === "" && target === null && definitions.length >= countlimit) problem = `At most ${countlimit} definitions.`;
  if (problem !== "") {
    say(problem);
    (problem.includes("term") ? termfield : namefield).focus();
    return;
  }
  addb.disabled = true;
  const [read] = await readterms([term]);
  addb.disabled = false;
  if (!read.ok) {
    say(refusal(read));
    termfield.focus();
    // characters to UTF-16 units, past the blanks that the term was trimmed of
    const at = termfield.value.length - termfield.value.trimStart().length +
               [...term].slice(0, read.column - 1).join("").length;
    termfield.setSelectionRange(at, at);
    return;
  }
  // the set may have changed meanwhile (a link opened): the name is checked again
  const again = nameproblem(name, definitions.includes(target) ? target : null);
  if (again !== "") {
    say(again);
    return;
  }
  if (target !== null && definitions.includes(target)) {
    const old = target.name;
    target.name = name;
    target.term = term;
    say(old === name ? `\u201c${name}\u201d changed.` : `\u201c${old}\u201d is now \u201c${name}\u201d.`);
  } else {
    definitions.push({ name, term });
    say(`\u201c${name}\u201d added to the palette.`);
  }
  endedit();
  store();
  show();
  namefield.value = "";
  termfield.value = "";
  namefield.focus();
}

function toggle() {
  const open = !isvisible(definebox);
  setvisible("definebox", open);
  defineb.setAttribute("aria-expanded", String(open));
  if (!open) return;
  // a term built in the input line with the palette is the likely one to name
  if (termfield.value === "" && editing === null) {
    const line = sedit.value.split(/[\n\u2028\u2029]/, 1)[0];
    if (line.length <= termlimit) termfield.value = line.trim();
  }
  namefield.focus();
}

// --- The file.

function saveClick() {
  const blob = new Blob([formatlines()], { type: "text/plain;charset=utf-8" });
  const address = URL.createObjectURL(blob);
  const anchor = document.createElement("a");
  anchor.href = address;
  anchor.download = "beta-reduction-definitions.txt";
  anchor.click();
  setTimeout(() => URL.revokeObjectURL(address), 1000);
}

// Opens a definitions file: every line must be a definition whose term the engine reads,
// or nothing changes. Its definitions join the set, replacing those of the same names.
export async function opentext(text) {
  const read = parselines(text);
  if (!Array.isArray(read)) {
    say(read.line > 0 ? `Line ${read.line}: ${read.problem} Nothing was opened.` : `${read.problem} Nothing was opened.`);
    return false;
  }
  const problem = await checkterms(read);
  if (problem !== "") {
    say(`${problem} Nothing was opened.`);
    return false;
  }
  merge(read);
  say(read.length === 1 ? "1 definition opened." : `${read.length} definitions opened.`);
  return true;
}

async function fileChosen() {
  const file = fileinput.files[0];
  fileinput.value = "";
  if (file === undefined) return;
  if (file.size > 4 * termlimit * countlimit) {
    say("The file is too large for definitions. Nothing was opened.");
    return;
  }
  await opentext(await file.text());
}

function onkey(event) {
  if (!event.altKey || !event.shiftKey || event.ctrlKey || event.metaKey || event.isComposing) return;
  if (event.code !== "KeyD") return;
  event.preventDefault();
  toggle();
}

// Wires the form and shows the kept definitions; onchange is told of every change.
export function wiredefinitions(onchange = () => {}) {
  load();
  show();
  changed = onchange;
  defineb.addEventListener("click", toggle);
  definebox.addEventListener("submit", submit);
  cancelb.addEventListener("click", () => {
    endedit();
    namefield.value = "";
    termfield.value = "";
    say("");
    namefield.focus();
  });
  definebox.addEventListener("keydown", (event) => {
    if (event.key !== "Escape") return;
    event.preventDefault();
    toggle();
    defineb.focus();
  });
  control("definesaveb").addEventListener("click", saveClick);
  control("defineopenb").addEventListener("click", () => fileinput.click());
  fileinput.addEventListener("change", fileChosen);
  document.addEventListener("keydown", onkey);
}
